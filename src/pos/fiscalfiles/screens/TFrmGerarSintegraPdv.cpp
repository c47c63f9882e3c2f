/*
 * Makes the till's Sintegra file for a typed period and drives the Daruma printer's part in it.
 * Generating reads the till's data, builds the records, shows them in the memo and goes straight
 * on to saving; the records stay in m_registros, so the save button can write them again without
 * another read. For a Daruma printer, one button has its library write a Sintegra file and another
 * imports that file into the database, in that order. These actions check the dates with periodo()
 * first and lock the buttons with ocupado() while they work. The SPED screen is opened by name
 * through the screen registry.
 */
#include "pos/fiscalfiles/screens/TFrmGerarSintegraPdv.h"

#include "core/Clock.h"
#include "core/Config.h"
#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/RotinasRegistro.h"
#include "core/Sessao.h"
#include "core/Transaction.h"
#include "core/ZelkLib.h"
#include "finance/fiscal/screens/TFrmGerarSintegra.h"
#include "fiscal/logic/DarumaApi.h"
#include "pos/fiscalfiles/logic/Sintegra60Pdv.h"
#include "pos/fiscalfiles/logic/SintegraPdv.h"
#include "pos/fiscalmenu/logic/LeiturasMfd.h"
#include "pos/sale/logic/ImpressoraCaixa.h"
#include "ui/program/RegistroTelas.h"
#include "ui/Tela.h"

#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlRecord>
#include <QVBoxLayout>
#include <optional>

namespace {

const QString TelaSped = QStringLiteral("TFrmSped");
// The import reads this path after Config::localPath(). The button caption and the messages of
// BTNMENU_FISCALClick() spell the same path out as text, so a change here has to be made there
// too.
const QString ArquivoDaruma = QStringLiteral("C:\\SINTEGRA.TXT");

// Gives an invalid QDate for text that is not a real date in this format, such as "31/02/2014";
// periodo() relies on that to refuse it.
QDate dataDe(const QLineEdit *e)
{
    return QDate::fromString(e->text(), QStringLiteral("dd/MM/yyyy"));
}

} // namespace

TFrmGerarSintegraPdv::TFrmGerarSintegraPdv(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmGerarSintegra"));
    setWindowTitle(QStringLiteral("Gerar Arquivo pro Sintegra"));
    resize(900, 600);

    auto *layout = new QVBoxLayout(this);
    const CamposSintegra campos =
        montaCamposSintegra(this, layout, QStringLiteral("Data &Inicial"), QStringLiteral("Data Fi&nal"));
    DataInicial = campos.dataInicial;
    DataFinal = campos.dataFinal;
    // The purposes are taken by position, so this order must match the one in which
    // montaCamposSintegra() fills `finalidade`; BitBtn1Click() turns the checked button into the
    // purpose of the file.
    RB10_Normal = campos.finalidade[0];
    RB10_RetTotal = campos.finalidade[1];
    RB10_RetAdtiva = campos.finalidade[2];
    RB10_Desfaz = campos.finalidade[3];
    for (QRadioButton *r : campos.finalidade)
        r->installEventFilter(this);
    Memo1 = campos.memo;
    // Lets Tab leave the memo instead of being typed into it.
    Memo1->setTabChangesFocus(true);
    ProgressBar1 = campos.progresso;

    auto botao = [this](QPushButton *&b, const char *nome, const QString &texto) {
        b = new QPushButton(texto, this);
        b->setObjectName(QLatin1String(nome));
        // QDialog makes its push buttons auto-default, so Enter in a field could click one of
        // them; eventFilter() uses Enter to move the focus instead.
        b->setAutoDefault(false);
        b->installEventFilter(this);
    };
    botao(Btn_Daruma, "Btn_Daruma", QStringLiteral("DARUMA - &Gravar dados do sintegra no banco de dados do Vendral"));
    Btn_Daruma->setToolTip(QStringLiteral("É necessário Gerar primeiro o SINTEGRA diretor da Impressora Fiscal Daruma"));
    botao(BTNMENU_FISCAL, "BTNMENU_FISCAL", QStringLiteral("&Daruma - Gera relatorio Sintegra C:\\SINTEGRA.TXT"));
    auto *daruma = new QHBoxLayout;
    daruma->addWidget(BTNMENU_FISCAL);
    daruma->addWidget(Btn_Daruma);
    daruma->addStretch();
    layout->addLayout(daruma);

    botao(BitBtn1, "BitBtn1", QStringLiteral("&Confirmar Sintegra"));
    botao(BitBtn3, "BitBtn3", QStringLiteral("&Salvar Arquivo Sintegra"));
    botao(Btn_Sped_Fiscal, "Btn_Sped_Fiscal", QStringLiteral("SPED FISCAL"));
    Btn_Sped_Fiscal->setToolTip(QStringLiteral("SPED ATO COTEPE ICMS N° 9, DE 18 DE ABRIL 2008."));
    botao(BitBtn2, "BitBtn2", QStringLiteral("&Fechar"));
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(BitBtn1);
    botoes->addWidget(BitBtn3);
    botoes->addWidget(Btn_Sped_Fiscal);
    botoes->addStretch();
    botoes->addWidget(BitBtn2);
    layout->addLayout(botoes);

    connect(BitBtn1, &QPushButton::clicked, this, &TFrmGerarSintegraPdv::BitBtn1Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFrmGerarSintegraPdv::BitBtn3Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(Btn_Daruma, &QPushButton::clicked, this, &TFrmGerarSintegraPdv::Btn_DarumaClick);
    connect(BTNMENU_FISCAL, &QPushButton::clicked, this, &TFrmGerarSintegraPdv::BTNMENU_FISCALClick);
    connect(Btn_Sped_Fiscal, &QPushButton::clicked, this, &TFrmGerarSintegraPdv::Btn_Sped_FiscalClick);
}

// Each show puts the period back to the current month and the purpose back to normal, dropping
// what was typed before. On 15/02/2014 the start is 01/02/2014 and the end is 01/03/2014 less one
// day, 28/02/2014, so month length and leap years need no table.
void TFrmGerarSintegraPdv::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    const QDate hoje = Clock::today();
    const QDate primeiro(hoje.year(), hoje.month(), 1);
    DataInicial->setText(primeiro.toString(QStringLiteral("dd/MM/yyyy")));
    DataFinal->setText(primeiro.addMonths(1).addDays(-1).toString(QStringLiteral("dd/MM/yyyy")));
    RB10_Normal->setChecked(true);
    // The two Daruma buttons appear only when the configured printer type is Daruma; without a
    // data module they stay hidden.
    const bool daruma = DM && DM->parametro(QStringLiteral("TIPOIMPRES")).toInt() == Pdv::ImpressoraDaruma;
    Btn_Daruma->setVisible(daruma);
    BTNMENU_FISCAL->setVisible(daruma);
    Btn_Sped_Fiscal->setEnabled(RegistroTelas::registrada(TelaSped));
    DataInicial->setFocus();
}

bool TFrmGerarSintegraPdv::eventFilter(QObject *objeto, QEvent *evento)
{
    // Enter moves to the next control, as Tab does (from the end date to
    // "&Confirmar Sintegra"); a purpose that takes the focus is chosen.
    if (evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(evento)->key();
        if ((tecla == Qt::Key_Return || tecla == Qt::Key_Enter)
            && (objeto == DataInicial || objeto == DataFinal || qobject_cast<QRadioButton *>(objeto))) {
            if (objeto == DataFinal)
                BitBtn1->setFocus();
            else
                focusNextChild();
            // Consumed, so the key reaches neither the control nor the dialog's own handling of
            // Enter.
            return true;
        }
    } else if (evento->type() == QEvent::FocusIn) {
        // Not consumed: the event goes on to the base class, so the radio button still handles its
        // own focus.
        if (auto *r = qobject_cast<QRadioButton *>(objeto))
            r->setChecked(true);
    }
    return QDialog::eventFilter(objeto, evento);
}

// Reads both dates and refuses the period with a message, putting the focus on the field to
// correct: the start date first when both are invalid. The outputs are written even when it
// returns false, so callers must test the result before using them. A single day, with start and
// end equal, is accepted.
bool TFrmGerarSintegraPdv::periodo(QDate *inicio, QDate *fim)
{
    *inicio = dataDe(DataInicial);
    *fim = dataDe(DataFinal);
    if (!inicio->isValid() || !fim->isValid()) {
        Dialogs::show(QStringLiteral("Mensagem da Função !\n\nData Invalida"), QString(), this);
        (inicio->isValid() ? DataFinal : DataInicial)->setFocus();
        return false;
    }
    if (*fim < *inicio) {
        Dialogs::warning(QStringLiteral("A data final é anterior à data inicial."), QString(), this);
        DataFinal->setFocus();
        return false;
    }
    return true;
}

// Calls are not counted: one ocupado(false) ends the busy state however many calls began it, so
// each way out of a long action must reach one.
void TFrmGerarSintegraPdv::ocupado(bool sim)
{
    for (QPushButton *b : {BitBtn1, BitBtn2, BitBtn3, Btn_Daruma, BTNMENU_FISCAL})
        b->setEnabled(!sim);
    // The registry is asked again, so that the end of a run does not enable the button for a
    // screen that showEvent() found unregistered.
    Btn_Sped_Fiscal->setEnabled(!sim && RegistroTelas::registrada(TelaSped));
    if (sim)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
}

void TFrmGerarSintegraPdv::BitBtn1Click()
{
    QDate inicio, fim;
    if (!periodo(&inicio, &fim))
        return;
    // Stays normal when none of the other three purposes is checked.
    Sintegra::Finalidade finalidade = Sintegra::Finalidade::Normal;
    if (RB10_RetTotal->isChecked())
        finalidade = Sintegra::Finalidade::RetificacaoTotal;
    else if (RB10_RetAdtiva->isChecked())
        finalidade = Sintegra::Finalidade::RetificacaoAditiva;
    else if (RB10_Desfaz->isChecked())
        finalidade = Sintegra::Finalidade::Desfazimento;

    // The old records go before the read, so a run that fails or is refused leaves nothing for the
    // save button to write under the new period.
    m_registros.clear();
    Memo1->clear();
    ocupado(true);
    Sintegra::Dados d;
    Sintegra::Resultado r;
    try {
        // The leading "::" picks the global Resultado template, which holds either the data or a
        // refusal, and not Sintegra::Resultado, the type of `r`.
        const ::Resultado<Sintegra::Dados> lidos =
            Sintegra::leDadosCaixa(DM->IBDatabase1(), inicio, fim, sessao().EditCoEmpresa.toInt(), finalidade,
                                   [this](int feito, int total) {
                                       ProgressBar1->setMaximum(total);
                                       ProgressBar1->setValue(feito);
                                       // The read runs inside this click handler, without
                                       // returning to the event loop, so the bar is painted at
                                       // once instead of waiting for a later paint event.
                                       ProgressBar1->repaint();
                                       return true;
                                   });
        if (!lidos) {
            // The busy state ends before the message, so the dialog does not come up over a locked
            // screen with a wait cursor.
            ocupado(false);
            ProgressBar1->reset();
            return Tela::mostra(lidos.recusa(), this);
        }
        d = *lidos;
        r = Sintegra::geraRegistros(d);
    } catch (const DbError &e) {
        ocupado(false);
        ProgressBar1->reset();
        Dialogs::error(e.text(), QString(), this);
        return;
    }
    ocupado(false);
    ProgressBar1->reset();
    // One error is enough to stop the run: m_registros was emptied above and is filled only
    // further down, so no partial file can be saved.
    if (!r.erros.isEmpty()) {
        Dialogs::error(QStringLiteral("O arquivo não foi gerado; corrija os registros abaixo:\n\n")
                           + r.erros.join(QLatin1Char('\n')),
                       QString(), this);
        return;
    }
    // Documents left out are a warning and the run goes on. It comes before the empty test, so a
    // period whose documents were all left out still gets them named.
    if (!d.deixados.isEmpty())
        Dialogs::warning(QStringLiteral("Estes documentos ficaram fora do arquivo:\n\n") + d.deixados.join(QLatin1Char('\n')),
                         QString(), this);
    if (r.vazio()) {
        Dialogs::show(Sintegra::NadaNoPeriodo, QString(), this);
        return;
    }
    m_registros = r.registros;
    Memo1->setPlainText(m_registros.join(QLatin1Char('\n')));
    Dialogs::show(Sintegra::ProcessoRealizado, QString(), this);
    // Saves at once; if that fails, the records remain and the save button can try again.
    BitBtn3Click();
}

void TFrmGerarSintegraPdv::BitBtn3Click()
{
    if (m_registros.isEmpty()) {
        Dialogs::warning(QStringLiteral("Gere o arquivo antes de salvá-lo."), QString(), this);
        BitBtn1->setFocus();
        return;
    }
    // The file is saved with the printer's serial number and today's date, not the dates of the
    // period.
    const QString serie = DM->parametro(QStringLiteral("R1_NUMERO_FABRICACAO")).toString();
    QString caminho;
    // `caminho` is filled by the call and used only on success; otherwise m_salvo keeps the path
    // of the last file saved.
    if (!Pdv::salvaArquivoSintegra(m_registros, serie, Clock::today(), &caminho))
        return;
    m_salvo = caminho;
    Dialogs::show(QDir::toNativeSeparators(caminho), QString(), this);
}

void TFrmGerarSintegraPdv::Btn_DarumaClick()
{
    QDate inicio, fim;
    if (!periodo(&inicio, &fim))
        return;
    ocupado(true);
    // Empty until the import returns its result inside the lambda, since there is no result to
    // hold before that.
    std::optional<Resultado<int>> r;
    const bool feito = Tela::executa(this, [&] {
        r = Pdv::importaSintegraDaruma(DM->IBDatabase1(), Config::localPath(ArquivoDaruma), inicio, fim);
    });
    ocupado(false);
    // The order of the tests matters: `r` is dereferenced only when executa() reports that the
    // lambda ran through, as otherwise it may still be empty.
    if (!feito || !Tela::confere(*r, this))
        return;
    Dialogs::show(QStringLiteral("FIM DO PROCESSAMENTO !!! "), QString(), this);
}

void TFrmGerarSintegraPdv::BTNMENU_FISCALClick()
{
    QDate inicio, fim;
    if (!periodo(&inicio, &fim))
        return;
    // The library is looked up before anything is read or locked, so a missing printer ends here
    // with a message.
    Ecf::DarumaApi *api = Pdv::darumaLeituras();
    if (!api) {
        Dialogs::warning(QStringLiteral("A impressora fiscal Daruma não está disponível."), QString(), this);
        return;
    }
    const QSqlRecord empresa = LocalizaEmpresaAtual();
    // Company fields are trimmed and turned into Windows-1252 bytes for the library.
    auto campo = [&](const char *nome) { return TextoWindows1252(empresa.value(QLatin1String(nome)).toString().trimmed()); };
    // The library gets the dates as digits without separators: 01/03/2014 goes as "01032014".
    const QByteArray de = inicio.toString(QStringLiteral("ddMMyyyy")).toLatin1();
    const QByteArray ate = fim.toString(QStringLiteral("ddMMyyyy")).toLatin1();
    // The byte arrays are named variables because the call below takes bare pointers into them,
    // which must stay valid until it returns.
    const QByteArray municipio = campo("NOME_MUNICIPIO"), telefone = campo("TELEFONE"), endereco = campo("ENDERECO"),
                     numero = campo("NUMERO"), complemento = campo("COMPLEMENTO"), bairro = campo("BAIRRO"),
                     cep = campo("CODIGO_CEP");
    // The contact's name comes from the till's parameters, not from the company record. No phone
    // is read for the contact, so the company's is passed again after the name.
    const QByteArray contato = TextoWindows1252(DM->parametro(QStringLiteral("RESPONSAVEL")).toString().trimmed());
    Ecf::AcessoDaruma daruma(*api);
    ocupado(true);
    daruma.RetornoDaruma = api->Daruma_Sintegra_GerarRegistrosArq(
        de.constData(), ate.constData(), municipio.constData(), telefone.constData(), "3", "3", "1",
        endereco.constData(), numero.constData(), complemento.constData(), bairro.constData(), cep.constData(),
        contato.constData(), telefone.constData());
    ocupado(false);
    // Takes no argument: the return code was stored in the same object by the call above, and the
    // tests below read it from there too.
    daruma.DarumaAnalisaRetorno();
    // Only a file the library made is announced as made.
    if (daruma.RetornoDaruma == 1)
        Dialogs::show(QStringLiteral("Arquivo Gerado C:\\SINTEGRA.TXT !!! "), QString(), this);
    else if (daruma.RetornoDaruma < 1)
        Dialogs::error(QStringLiteral("A impressora não gerou o arquivo C:\\SINTEGRA.TXT (retorno %1).")
                           .arg(daruma.RetornoDaruma),
                       QString(), this);
}

void TFrmGerarSintegraPdv::Btn_Sped_FiscalClick()
{
    // Opening by registered name spares this screen a dependency on the SPED screen's class; the
    // button is enabled only while that name is registered.
    RegistroTelas::abre(TelaSped, this);
}
