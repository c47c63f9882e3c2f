/*
 * Backs up a database to a file or restores one from it, each on its own tab, with a shared memo
 * for the service's lines. The backup tab hands everything to executaBackup. Restoring has two
 * paths: over the database the program has open, it must disconnect, restore and connect again;
 * over another one, it only needs consent before replacing. Both go through restaura, and done
 * refuses to close the screen while m_rodando is set.
 */
#include "admin/screens/TFrmBeckupRestore.h"

#include "admin/logic/ServicoFirebird.h"
#include "admin/screens/ServicoBancoTela.h"
#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/EscolhaArquivo.h"
#include "core/Permissoes.h"
#include "core/Transaction.h"
#include "ui/program/JanelaPrincipal.h"
#include "ui/Tela.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <array>
#include <tuple>

namespace {
// Pairs of label and patterns separated by "|", with ";" between patterns. Both "..." buttons use
// it, so a database or a backup can be picked on either tab.
const QString FiltroArquivos = QStringLiteral(
    "Interbase (*.gdb), Firebird (*.fdb)|*.gdb;*.fdb|Backup (*.gbk)|*.gbk");

QPushButton *botaoBackup(QWidget *parent, const QString &nome, const QString &texto)
{
    auto *b = new QPushButton(texto, parent);
    b->setObjectName(nome);
    // Without this, Enter in a file name could press one of these buttons and start a service.
    b->setAutoDefault(false);
    return b;
}

QLineEdit *edit(QWidget *parent, const QString &nome)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(nome);
    return e;
}

// A page of `abas` with two file names, the first looked for with its "..."
// button, and the button that runs the service below them; `nomes` are the
// object names of the first name, its button, the second name and the
// service's button.
std::tuple<QLineEdit *, QPushButton *, QLineEdit *, QPushButton *>
paginaArquivos(QTabWidget *abas, const QString &nome, const QString &titulo, const QString &rotulo1,
               const QString &rotulo2, const std::array<const char *, 4> &nomes)
{
    // Created without a parent because addTab below hands the page to the tab widget, which then
    // owns it and its controls.
    auto *pagina = new QWidget;
    pagina->setObjectName(nome);
    QLineEdit *edit1 = edit(pagina, QLatin1String(nomes[0]));
    QPushButton *procura = botaoBackup(pagina, QLatin1String(nomes[1]), QStringLiteral("..."));
    QLineEdit *edit2 = edit(pagina, QLatin1String(nomes[2]));
    QPushButton *executa = botaoBackup(pagina, QLatin1String(nomes[3]), titulo);
    procura->setFixedWidth(32);
    auto *g = new QGridLayout(pagina);
    g->addWidget(new QLabel(rotulo1, pagina), 0, 0);
    g->addWidget(edit1, 0, 1);
    g->addWidget(procura, 0, 2);
    g->addWidget(new QLabel(rotulo2, pagina), 1, 0);
    g->addWidget(edit2, 1, 1);
    g->addWidget(executa, 2, 1, 1, 2, Qt::AlignRight);
    g->setColumnStretch(1, 1);
    g->setRowStretch(3, 1);
    abas->addTab(pagina, titulo);
    // The order here must match the std::tie calls in the constructor: the two edits share a type
    // and so do the two buttons, so a swap would still compile.
    return {edit1, procura, edit2, executa};
}
} // namespace

TFrmBeckupRestore::TFrmBeckupRestore(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmBeckupRestore"));
    setWindowTitle(QStringLiteral("Restaura Backup do Banco de Dados"));
    setTag(this, 26);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);

    auto *layout = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    const QString banco = QStringLiteral("Local Banco"), backup = QStringLiteral("Local Backup");
    // The labels trade places between the tabs: Edit1 and Edit4 name the database, Edit2 and Edit3
    // the backup file. The "..." button of the first tab is Button2 and that of the second is
    // Button1.
    std::tie(Edit1, Button2, Edit2, BitBtn1) = paginaArquivos(PageControl1, QStringLiteral("TabSheet1"),
                                                              QStringLiteral("Backup"), banco, backup,
                                                              {"Edit1", "Button2", "Edit2", "BitBtn1"});
    std::tie(Edit3, Button1, Edit4, BitBtn2) = paginaArquivos(PageControl1, QStringLiteral("TabSheet2"),
                                                              QStringLiteral("Restore"), backup, banco,
                                                              {"Edit3", "Button1", "Edit4", "BitBtn2"});

    layout->addWidget(PageControl1);

    MemoServico = memoServico(this);
    layout->addWidget(MemoServico, 1);

    connect(PageControl1, &QTabWidget::currentChanged, this, &TFrmBeckupRestore::PageControl1Change);
    connect(Button1, &QPushButton::clicked, this, &TFrmBeckupRestore::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFrmBeckupRestore::Button2Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmBeckupRestore::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFrmBeckupRestore::BitBtn2Click);

    resize(620, 420);
}

void TFrmBeckupRestore::carregaParametros()
{
    // Only the backup tab is filled here. LOCALRESTORE is shown as stored, where TFrmBeckup adds a
    // time stamp and extension to it.
    Edit1->setText(DM->parametro(QStringLiteral("LOCALBEKUP")).toString());
    Edit2->setText(DM->parametro(QStringLiteral("LOCALRESTORE")).toString());
}

void TFrmBeckupRestore::PageControl1Change(int index)
{
    // Entering the restore tab copies the names crosswise, replacing what was typed there: Edit1
    // "C:\Loja.fdb" and Edit2 "C:\Loja.gbk" give Edit3 "C:\Loja.gbk" and Edit4 "C:\Loja.fdb".
    if (index == 1) {
        Edit3->setText(Edit2->text());
        Edit4->setText(Edit1->text());
    }
}

void TFrmBeckupRestore::Button1Click()
{
    const QString arquivo = EscolhaArquivo::abrir(this, FiltroArquivos);
    if (!arquivo.isEmpty())
        Edit3->setText(arquivo);
}

void TFrmBeckupRestore::Button2Click()
{
    const QString arquivo = EscolhaArquivo::abrir(this, FiltroArquivos);
    if (!arquivo.isEmpty())
        Edit1->setText(arquivo);
}

ServicoFirebird::Resultado TFrmBeckupRestore::restaura(const QString &arquivo, const QString &banco, bool substitui)
{
    // Lives until the result has been produced, so the buttons and cursor are restored before
    // BitBtn2Click shows a message or asks again. Each call also clears the memo of the earlier
    // attempt.
    const ServicoRodando servico(m_rodando, MemoServico, {BitBtn1, BitBtn2});
    return ServicoFirebird::restore(arquivo, banco, substitui, progressoNoMemo(MemoServico));
}

void TFrmBeckupRestore::BitBtn1Click()
{
    // The return value is not needed: this screen stays open whether or not a backup ran.
    executaBackup(this, Edit1->text(), Edit2->text(), {}, MemoServico, m_rodando, {BitBtn1, BitBtn2});
}

void TFrmBeckupRestore::BitBtn2Click()
{
    if (m_rodando)
        return;
    const QString arquivo = Edit3->text();
    const QString banco = Edit4->text();
    if (arquivo.trimmed().isEmpty() || banco.trimmed().isEmpty()) {
        Dialogs::warning(QStringLiteral("Informe o arquivo de backup e o banco de dados."), QString(), this);
        return;
    }
    const ServicoFirebird::Destino destino = ServicoFirebird::destino(banco);

    // The database that the program itself has open, under whatever name
    // (its plain path when the program works through a server on this
    // machine, a linked folder): it lets go of it, restores it under its
    // own name (on a server, the server replaces it), and connects again;
    // other users must leave first.
    if (DM && DM->principalConectado() && ServicoFirebird::mesmoBanco(banco, DM->caminhoPrincipal())) {
        QString erro;
        const int outras = DM->outrasConexoesPrincipal(&erro);
        // Zero is the only answer that lets the restore go on: a positive number counts the other
        // connections, and a negative one means the count failed, with the reason in erro.
        if (outras != 0) {
            Dialogs::warning(outras < 0 ? QStringLiteral("Não foi possível saber quem está usando o banco de dados "
                                                         "%1:\n%2").arg(banco.trimmed(), erro)
                                        : QStringLiteral("O banco de dados %1 está sendo usado por outras estações "
                                                         "ou programas (%2 conexão(ões)).\nPeça que saiam do sistema "
                                                         "antes de restaurar o backup sobre ele.")
                                              .arg(banco.trimmed())
                                              .arg(outras),
                             QString(), this);
            return;
        }
        if (!Dialogs::ask(QStringLiteral("O banco de dados %1 é o que o sistema está usando agora.\n"
                                         "Para restaurar o backup sobre ele, o sistema se desconecta, restaura o "
                                         "backup, confere o banco restaurado e se conecta de novo.\n"
                                         "Deseja continuar?").arg(banco.trimmed()),
                          QString(), false, this))
            return;
        // Copied before disconnecting, because both the restore and the reconnection need it after
        // DM has let go of the database.
        const QString conectado = DM->caminhoPrincipal();
        DM->desconectaPrincipal();
        const ServicoFirebird::Resultado r = restaura(arquivo, conectado, true);
        QString erroConexao;
        // Tried even when the restore failed, so that the program is not left without its database
        // if it can still be opened.
        const bool reconectou = DM->conectaPrincipal(conectado, &erroConexao);
        if (reconectou) {
            if (JanelaPrincipal *janela = janelaPrincipal()) {
                Tela::executa(this, [&] {
                    janela->MontaMenuEspecieConta();
                });
            }
        }
        const QString conexao = reconectou
                                    ? QStringLiteral("O sistema foi reconectado ao banco de dados.")
                                    : QStringLiteral("O sistema não conseguiu se reconectar ao banco de dados:\n%1")
                                          .arg(erroConexao);
        // Restore and reconnection can fail independently, so the message carries both outcomes; a
        // good restore without a connection is still shown as an error.
        if (r.ok && reconectou)
            Dialogs::show(QStringLiteral("Restore realizado com sucesso.\n") + conexao, QString(), this);
        else if (r.ok)
            Dialogs::error(QStringLiteral("Restore realizado com sucesso.\n") + conexao, QString(), this);
        else
            Dialogs::error(r.erro + QLatin1Char('\n') + conexao, QString(), this);
        return;
    }

    const QString pergunta = QStringLiteral("O banco de dados %1 já existe e será substituído pelo backup.\n"
                                            "Deseja continuar?").arg(banco.trimmed());
    // A local file is checked before; a server's file only the server can
    // see, so the restore itself tells first whether it exists.
    bool substitui = false;
    // substitui turns true only after a yes. For a remote or a missing file it stays false, so the
    // first restore runs without permission to replace.
    if (!destino.remoto && QFileInfo::exists(destino.caminho)) {
        if (!Dialogs::ask(pergunta, QString(), false, this))
            return;
        substitui = true;
    }
    ServicoFirebird::Resultado r = restaura(arquivo, banco, substitui);
    // Reached when the restore reports an existing database that the check above did not find. A
    // user who already agreed is not asked again, and a no ends here without a second attempt.
    if (!r.ok && r.bancoExiste && !substitui) {
        if (!Dialogs::ask(pergunta, QString(), false, this))
            return;
        r = restaura(arquivo, banco, true);
    }
    if (r.ok)
        Dialogs::show(QStringLiteral("Restore realizado com sucesso"), QString(), this);
    else
        Dialogs::error(r.erro, QString(), this);
}

void TFrmBeckupRestore::done(int result)
{
    // A close request can arrive while the progress callback processes events; ignoring it keeps
    // the screen up until the service returns. Unlike in TFrmBeckup, closing does not end the
    // program.
    if (m_rodando)
        return;
    QDialog::done(result);
}
