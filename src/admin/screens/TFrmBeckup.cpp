/*
 * Runs a backup of the shop database and then shuts the program down. Showing the screen fills the
 * edits from the parameters; Iniciar passes them to executaBackup, and a run that took place leads
 * through accept to done. Since done is where the program is ended, closing the window without a
 * backup ends it too. While the service runs, m_rodando keeps the screen open.
 */
#include "admin/screens/TFrmBeckup.h"

#include "admin/screens/ServicoBancoTela.h"
#include "core/Clock.h"
#include "core/Config.h"
#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/EscolhaArquivo.h"
#include "ui/program/JanelaPrincipal.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
} // namespace

TFrmBeckup::TFrmBeckup(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmBeckup"));
    setWindowTitle(QStringLiteral("Backup ativo"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);

    auto *layout = new QVBoxLayout(this);

    auto *origem = new QGroupBox(QStringLiteral("Origem dos dados"), this);
    auto *origemLayout = new QHBoxLayout(origem);
    Edit1 = new QLineEdit(origem);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    SpeedButton1 = new QToolButton(origem);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("..."));
    origemLayout->addWidget(Edit1, 1);
    origemLayout->addWidget(SpeedButton1);
    layout->addWidget(origem);

    auto *destino = new QGroupBox(this);
    auto *destinoLayout = new QGridLayout(destino);
    destinoLayout->addWidget(new QLabel(QStringLiteral("Digite o local e o nome do arquivo a ser criado com a extensão gbk"),
                                        destino), 0, 0, 1, 2);
    destinoLayout->addWidget(new QLabel(QStringLiteral("Exemplo:  C:\\Nome.gbk"), destino), 1, 0, 1, 2);
    Edit2 = new QLineEdit(destino);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    SpeedButton2 = new QToolButton(destino);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setText(QStringLiteral("..."));
    destinoLayout->addWidget(Edit2, 2, 0);
    destinoLayout->addWidget(SpeedButton2, 2, 1);
    destinoLayout->setColumnStretch(0, 1);
    layout->addWidget(destino);

    // The administrator's account: kept hidden; the service takes the
    // password from the workstation settings, never from this edit.
    auto *conta = new QWidget(this);
    auto *contaLayout = new QHBoxLayout(conta);
    contaLayout->setContentsMargins(0, 0, 0, 0);
    contaLayout->addWidget(new QLabel(QStringLiteral("Usuário"), conta));
    Edit3 = new QLineEdit(conta);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    contaLayout->addWidget(Edit3);
    contaLayout->addWidget(new QLabel(QStringLiteral("Senha"), conta));
    Edit4 = new QLineEdit(conta);
    Edit4->setObjectName(QStringLiteral("Edit4"));
    Edit4->setEchoMode(QLineEdit::Password);
    contaLayout->addWidget(Edit4);
    conta->hide();
    layout->addWidget(conta);

    MemoServico = memoServico(this);
    layout->addWidget(MemoServico, 1);

    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    Button1 = new QPushButton(QStringLiteral("Iniciar"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    // Keeps Enter in one of the edits from starting the backup.
    Button1->setAutoDefault(false);
    botoes->addWidget(Button1);
    layout->addLayout(botoes);

    connect(SpeedButton1, &QToolButton::clicked, this, &TFrmBeckup::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TFrmBeckup::SpeedButton2Click);
    connect(Button1, &QPushButton::clicked, this, &TFrmBeckup::Button1Click);

    resize(620, 420);
}

QString TFrmBeckup::nomeBackupProposto(const QString &localRestore)
{
    // The prefix is joined as it stands, so it must end with its own folder separator. With
    // "C:\Copias\", the 5th of March at 14:07:09 gives "C:\Copias\0503", the year, then
    // "140709.FDB". Hours run from 00 to 23, so morning and afternoon names differ.
    const QDate dia = Clock::today();
    const QTime hora = Clock::time();
    return localRestore + dia.toString(QStringLiteral("ddMMyyyy")) + hora.toString(QStringLiteral("hhmmss"))
           + QStringLiteral(".FDB");
}

void TFrmBeckup::carregaParametros()
{
    // DM must exist by the time the screen is shown. LOCALBEKUP fills in the database to read,
    // while LOCALRESTORE is only the start of the new file's name.
    Edit1->setText(DM->parametro(QStringLiteral("LOCALBEKUP")).toString());
    Edit2->setText(nomeBackupProposto(DM->parametro(QStringLiteral("LOCALRESTORE")).toString()));
    Edit3->setText(Config::dbUser());
}

void TFrmBeckup::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    carregaParametros();
}

void TFrmBeckup::SpeedButton1Click()
{
    const QString arquivo = EscolhaArquivo::abrir(this, QStringLiteral("Arquivo SQL|*.SQL|Arquivo GDB|*.gdb"),
                                                  Config::localPath(QStringLiteral("c:\\")));
    // An empty name coming back leaves the typed path as it was.
    if (!arquivo.isEmpty())
        Edit1->setText(arquivo);
}

void TFrmBeckup::SpeedButton2Click()
{
    // If the file chosen here already exists, executaBackup asks before replacing it.
    const QString arquivo = EscolhaArquivo::abrir(this, QStringLiteral("Arquivo Beckup|*.gbk"));
    if (!arquivo.isEmpty())
        Edit2->setText(arquivo);
}

void TFrmBeckup::Button1Click()
{
    ServicoFirebird::OpcoesBackup opcoes;
    opcoes.ignoraLimbo = true;
    opcoes.naoTransportavel = true;
    // False (a missing name, a refused replacement, a run in progress) keeps the screen open for
    // another try. By the time accept is called, executaBackup has cleared m_rodando; otherwise
    // done would ignore the call.
    if (executaBackup(this, Edit1->text(), Edit2->text(), opcoes, MemoServico, m_rodando, {Button1}))
        accept(); // the program ends after a backup, whatever its outcome
}

void TFrmBeckup::done(int result)
{
    // The progress callback processes events during the service, so a close request can arrive
    // here; obeying it would end the program in the middle of the backup.
    if (m_rodando)
        return;
    QDialog::done(result);
    if (m_encerrado)
        return;
    // Set before ending the program, so that if closing it brings control back to done, the
    // shutdown is not started twice.
    m_encerrado = true;
    if (JanelaPrincipal *janela = janelaPrincipal())
        janela->encerra();
    else
        QCoreApplication::exit(0);
}
