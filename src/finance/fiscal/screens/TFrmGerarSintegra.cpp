/*
 * Shows the screen that generates the Sintegra file of a period and saves it to disk. The dates
 * and the purpose go through `Sintegra::leDados`, which reads the database, then
 * `Sintegra::geraRegistros`, which turns the data into records. The records are kept in
 * `m_registros`, the state shared by generating and saving: generating fills it only after a run
 * without errors, and saving refuses to work while it is empty. A successful generation goes
 * straight on to saving, which can be repeated from its own button without reading the database
 * again.
 */
#include "finance/fiscal/screens/TFrmGerarSintegra.h"

#include "finance/fiscal/logic/Sintegra.h"

#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/EscolhaArquivo.h"
#include "core/GravacaoArquivo.h"
#include "core/Sessao.h"
#include "core/Transaction.h"
#include "ui/Tela.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>

namespace {

// A date still partly typed, or one that doesn't exist such as 31/02/2024, comes back as an
// invalid QDate, so callers must test `isValid()`.
QDate dataDe(const QLineEdit *e)
{
    return QDate::fromString(e->text(), QStringLiteral("dd/MM/yyyy"));
}

} // namespace

// Builds the input part of the screen into `layout` and hands back the widgets for the caller to
// keep. Qt's parent chain from `tela` owns them, so the returned pointers must not be deleted or
// used after the dialog is gone.
CamposSintegra montaCamposSintegra(QDialog *tela, QVBoxLayout *layout, const QString &rotuloInicial,
                                   const QString &rotuloFinal)
{
    CamposSintegra c;
    auto *topo = new QHBoxLayout;
    auto *datas = new QFormLayout;
    auto campoData = [tela](const char *nome) {
        auto *e = new QLineEdit(tela);
        e->setObjectName(QLatin1String(nome));
        e->setInputMask(QStringLiteral("99/99/9999;_"));
        e->setStyleSheet(QStringLiteral("QLineEdit { background: yellow; }"));
        e->setMaximumWidth(120);
        // The key presses of both dates go to the `eventFilter` of `tela`, so the dialog passed in
        // decides what Enter does.
        e->installEventFilter(tela);
        return e;
    };
    c.dataInicial = campoData("DataInicial");
    c.dataFinal = campoData("DataFinal");
    datas->addRow(rotuloInicial, c.dataInicial);
    datas->addRow(rotuloFinal, c.dataFinal);
    topo->addLayout(datas);

    auto *grupo = new QGroupBox(QStringLiteral("Tabela Registro 10 - Finalidades"), tela);
    grupo->setObjectName(QStringLiteral("GroupBox4"));
    auto *radios = new QVBoxLayout(grupo);
    // The position in these arrays is the meaning of each button: `BitBtn1Click` maps index 1, 2
    // and 3 to a purpose. Names, texts and that mapping must change together.
    const char *nomes[4] = {"RB10_Normal", "RB10_RetTotal", "RB10_RetAdtiva", "RB10_Desfaz"};
    const char *textos[4] = {"Normal", "Retificação Total", "Retificação Adtiva", "Desfazimento"};
    for (int i = 0; i < 4; ++i) {
        // Sharing `grupo` as parent makes the four buttons exclude one another.
        c.finalidade[i] = new QRadioButton(QString::fromUtf8(textos[i]), grupo);
        c.finalidade[i]->setObjectName(QLatin1String(nomes[i]));
        radios->addWidget(c.finalidade[i]);
    }
    topo->addWidget(grupo);
    topo->addStretch();
    layout->addLayout(topo);

    c.memo = new QPlainTextEdit(tela);
    c.memo->setObjectName(QStringLiteral("Memo1"));
    c.memo->setReadOnly(true);
    c.memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont fixa(QStringLiteral("Monospace"));
    fixa.setStyleHint(QFont::TypeWriter);
    c.memo->setFont(fixa);
    layout->addWidget(c.memo, 1);

    c.progresso = new QProgressBar(tela);
    c.progresso->setObjectName(QStringLiteral("ProgressBar1"));
    c.progresso->setValue(0);
    layout->addWidget(c.progresso);
    return c;
}

TFrmGerarSintegra::TFrmGerarSintegra(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmGerarSintegra"));
    setWindowTitle(QStringLiteral("Gerar Arquivo pro Sintegra"));
    setProperty("Tag", 62);
    resize(900, 600);

    auto *layout = new QVBoxLayout(this);
    const CamposSintegra campos =
        montaCamposSintegra(this, layout, QStringLiteral("Data Inicial"), QStringLiteral("Data Final"));
    m_inicio = campos.dataInicial;
    m_fim = campos.dataFinal;
    std::copy(std::begin(campos.finalidade), std::end(campos.finalidade), std::begin(m_finalidade));
    m_memo = campos.memo;
    m_progresso = campos.progresso;

    auto *botoes = new QHBoxLayout;
    m_confirmar = new QPushButton(QStringLiteral("&Confirmar"), this);
    m_confirmar->setObjectName(QStringLiteral("BitBtn1"));
    m_salvar = new QPushButton(QStringLiteral("Salvar Arquivo Sintegra"), this);
    m_salvar->setObjectName(QStringLiteral("BitBtn3"));
    auto *fechar = new QPushButton(QStringLiteral("&Fechar"), this);
    fechar->setObjectName(QStringLiteral("BitBtn2"));
    for (QPushButton *b : {m_confirmar, m_salvar, fechar}) {
        // Push buttons in a QDialog are auto-default, so Enter in another widget could otherwise
        // click one of them.
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    // Index 2 puts the stretch after the first two buttons, which pushes "&Fechar" to the right
    // edge.
    botoes->insertStretch(2);
    layout->addLayout(botoes);

    connect(m_confirmar, &QPushButton::clicked, this, &TFrmGerarSintegra::BitBtn1Click);
    connect(m_salvar, &QPushButton::clicked, this, &TFrmGerarSintegra::BitBtn3Click);
    connect(fechar, &QPushButton::clicked, this, &QDialog::reject);
}

// Puts the current month and the normal purpose back at each show event, replacing what was typed
// before.
void TFrmGerarSintegra::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    const QDate hoje = Clock::today();
    const QDate primeiro(hoje.year(), hoje.month(), 1);
    m_inicio->setText(primeiro.toString(QStringLiteral("dd/MM/yyyy")));
    // The last day comes from the next month's first day less one: 01/02/2024 becomes 01/03/2024,
    // then 29/02/2024. Month lengths and leap years need no table.
    m_fim->setText(primeiro.addMonths(1).addDays(-1).toString(QStringLiteral("dd/MM/yyyy")));
    m_finalidade[0]->setChecked(true);
    m_inicio->setFocus();
}

bool TFrmGerarSintegra::eventFilter(QObject *objeto, QEvent *evento)
{
    // Enter in a date moves to the next field, as Tab does; from the end
    // date to "&Confirmar".
    if (evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(evento)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            if (objeto == m_fim)
                m_confirmar->setFocus();
            else
                focusNextChild();
            // Returning true consumes the key, so neither the field nor the dialog handles Enter a
            // second time.
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

// Checks the period, reads it, makes the records and offers to save them. Each early return after
// the clearing below leaves `m_registros` empty.
void TFrmGerarSintegra::BitBtn1Click()
{
    const QDate inicio = dataDe(m_inicio);
    const QDate fim = dataDe(m_fim);
    // Equal dates pass, giving a period of one day. For a reversed period the focus goes to the
    // end date, since the start is valid by itself.
    if (!inicio.isValid() || !fim.isValid() || fim < inicio) {
        Dialogs::warning(QStringLiteral("Informe um período válido."), QString(), this);
        (inicio.isValid() ? m_fim : m_inicio)->setFocus();
        return;
    }
    Sintegra::Finalidade finalidade = Sintegra::Finalidade::Normal;
    if (m_finalidade[1]->isChecked())
        finalidade = Sintegra::Finalidade::RetificacaoTotal;
    else if (m_finalidade[2]->isChecked())
        finalidade = Sintegra::Finalidade::RetificacaoAditiva;
    else if (m_finalidade[3]->isChecked())
        finalidade = Sintegra::Finalidade::Desfazimento;

    // Cleared before reading, so a cancelled or failed run can't leave the previous period's
    // records ready to be saved.
    m_registros.clear();
    m_memo->clear();
    const int empresa = sessao().EditCoEmpresa.toInt();
    QProgressDialog progresso(QStringLiteral("Lendo o período..."), QStringLiteral("Cancelar"), 0, 1, this);
    progresso.setObjectName(QStringLiteral("ProgressoSintegra"));
    progresso.setWindowModality(Qt::WindowModal);
    progresso.setMinimumDuration(500);
    Sintegra::Resultado r;
    try {
        // The callback updates both progress displays and runs the event loop, without which a
        // click on "Cancelar" would not be noticed during the reading. Returning false makes
        // `leDados` throw `Cancelado`, caught below without a message.
        const ::Resultado<Sintegra::Dados> d = Sintegra::leDados(DM->IBDatabase1(), inicio, fim, empresa, finalidade,
                                                    [&](int feito, int total) {
                                                        progresso.setMaximum(total);
                                                        progresso.setValue(feito);
                                                        m_progresso->setMaximum(total);
                                                        m_progresso->setValue(feito);
                                                        QApplication::processEvents();
                                                        return !progresso.wasCanceled();
                                                    });
        // A refusal carries no data, so this test must come before `*d` is used.
        if (!d) {
            m_progresso->reset();
            return Tela::mostra(d.recusa(), this);
        }
        r = Sintegra::geraRegistros(*d);
    } catch (const Sintegra::Cancelado &) {
        m_progresso->reset();
        return;
    } catch (const DbError &e) {
        m_progresso->reset();
        Dialogs::error(e.text(), QString(), this);
        return;
    }
    progresso.reset();
    m_progresso->reset();
    // Tested before `vazio()`, because a result with errors can also have no records and would
    // then be reported as an empty period.
    if (!r.erros.isEmpty()) {
        Dialogs::error(QStringLiteral("O arquivo não foi gerado; corrija os registros abaixo:\n\n") + r.erros.join(QLatin1Char('\n')),
                       QString(), this);
        return;
    }
    if (r.vazio()) {
        Dialogs::show(Sintegra::NadaNoPeriodo, QString(), this);
        return;
    }
    m_registros = r.registros;
    m_periodo = inicio.toString(QStringLiteral("MMyy"));
    // The memo is only a view; the file is made from `m_registros`, not from this text.
    m_memo->setPlainText(m_registros.join(QLatin1Char('\n')));
    Dialogs::show(Sintegra::ProcessoRealizado, QString(), this);
    // If the user gives up here, the records stay in memory and the save button still works.
    BitBtn3Click();
}

void TFrmGerarSintegra::BitBtn3Click()
{
    if (m_registros.isEmpty()) {
        Dialogs::warning(QStringLiteral("Gere o arquivo antes de salvá-lo."), QString(), this);
        return;
    }
    const QString pasta = Sintegra::pastaPadrao();
    // Created before the file choice so that the proposed path points to an existing folder;
    // `mkpath` also succeeds when it is already there.
    QDir().mkpath(pasta);
    const QDate inicio = dataDe(m_inicio);
    // The name carries the month and year of the start date: 01/03/2024 gives an ending of
    // "_0324.TXT". Today stands in when the field no longer holds a valid date.
    const QString proposto = QDir(pasta).filePath(
        Sintegra::nomePadrao(sessao().EditCoEmpresa.toInt(), inicio.isValid() ? inicio : Clock::today()));
    const QString arquivo = EscolhaArquivo::salvar(this, QStringLiteral("Arquivo texto|*.txt;*.TXT"), proposto);
    if (arquivo.isEmpty())
        return;
    if (QFileInfo::exists(arquivo)
        && !Dialogs::ask(QStringLiteral("O arquivo %1 já existe. Substituir?").arg(QDir::toNativeSeparators(arquivo)),
                         QString(), false, this))
        return;
    const QByteArray bytes = Sintegra::bytes(m_registros);
    QString causa;
    if (!GravacaoArquivo::gravaArquivo(arquivo, bytes, &causa)) {
        Dialogs::error(
            QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(QDir::toNativeSeparators(arquivo), causa),
            QString(), this);
        return;
    }
    // Set only after the write succeeded, so a failure keeps the path of the last file saved.
    m_salvo = arquivo;
    Dialogs::show(QStringLiteral("Arquivo gravado: %1").arg(QDir::toNativeSeparators(arquivo)), QString(), this);
}
