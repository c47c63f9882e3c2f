// The fiscal menu's PAF files: the movement file, the stock and product
// tables, and the payment-means report.
#include "pos/fiscalfiles/screens/TFrmSelecionaProdutoEstoque.h"
#include "pos/fiscalmenu/screens/TFrmVendralPed.h"

#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Sessao.h"
#include "core/Transaction.h"
#include "core/ZelkLib.h"
#include "fiscal/logic/BematechApi.h"
#include "fiscal/logic/DarumaApi.h"
#include "fiscal/logic/Portas.h"
#include "pos/day/logic/LeituraXPdv.h"
#include "pos/fiscalfiles/logic/EstoquePaf.h"
#include "pos/fiscalfiles/logic/MeiosPagamentoPaf.h"
#include "pos/fiscalfiles/logic/MovimentoEcfPaf.h"
#include "pos/fiscalfiles/logic/Sintegra60Pdv.h"
#include "pos/fiscalmenu/logic/MenuFiscal.h"
#include "pos/sale/logic/EstadoPdv.h"
#include "pos/sale/logic/ImpressoraCaixa.h"
#include "pos/sale/logic/RetornoBematech.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// The digits of a masked date edit ("" when nothing was typed).
bool dataVazia(const QLineEdit *e)
{
    // A masked edit keeps its separators when nothing was typed, so the text itself is not empty.
    // Digits decide: "  /  /    " counts as empty, while "1 /  /    " does not and is left to the
    // date parsing.
    for (QChar c : e->text())
        if (c.isDigit())
            return false;
    return true;
}

// Gives an empty string while there is no data module. tabelaPaf hands the same value to the
// selection dialog and to produtosSelecionados, so both work on one register.
QString caixaDoPdv()
{
    return DM ? DM->parametro(QStringLiteral("INDICE")).toString().trimmed() : QString();
}

} // namespace

// Looks the buttons up by object name and wires them from one table. Run it once per form: connect
// adds a connection at each call, so a second run would make one click start its action twice.
void TFrmVendralPed::criaBotoesArquivosPaf()
{
    struct Botao {
        const char *nome;
        const char *dica;
        void (TFrmVendralPed::*acao)();
    };
    const Botao botoes[] = {
        {"BitBtn1", "Registro do TIPO [R] - Anexo VI do Ato Cotepe/ICMS 06/08.", &TFrmVendralPed::BitBtn1Click},
        {"Button15", nullptr, &TFrmVendralPed::Button15Click},
        {"Button19", nullptr, &TFrmVendralPed::Button19Click},
        {"Button16", nullptr, &TFrmVendralPed::Button16Click},
        {"Button17", "Meios de Pagemento ATO COTEPE Relatório Gerencial", &TFrmVendralPed::Button17Click},
    };
    for (const Botao &b : botoes) {
        auto *botao = findChild<QPushButton *>(QString::fromLatin1(b.nome));
        // A form without this button is accepted; the other entries are still wired.
        if (!botao)
            continue;
        botao->setEnabled(true);
        botao->setToolTip(b.dica ? QString::fromUtf8(b.dica) : QString());
        connect(botao, &QPushButton::clicked, this, b.acao);
    }
}

// Goes through the edits so that the button's own checks apply. An invalid QDate formats to an
// empty text, which BitBtn1Click then refuses as an empty interval.
void TFrmVendralPed::movimentoPorEcf(const QDate &de, const QDate &ate)
{
    V_DataInicial->setText(de.toString(QStringLiteral("dd/MM/yyyy")));
    V_DataFinal->setText(ate.toString(QStringLiteral("dd/MM/yyyy")));
    BitBtn1Click();
}

void TFrmVendralPed::BitBtn1Click()
{
    if (!prologoAcao())
        return;
    limpaListagem();
    if (dataVazia(V_DataInicial) || dataVazia(V_DataFinal)) {
        Dialogs::show(QStringLiteral("Campo de intervalos Não Pode Ser Vazio"), QString(), this);
        Label5->setText(TextoRepouso);
        V_DataInicial->setFocus();
        return;
    }
    // A menu made without being shown takes the last 60M's day.
    if (V_DataFinal->text() == QLatin1String("01/07/2010") && !Pdv::DataMovimento60M().isEmpty()) {
        // Both ends get the same day, so the period becomes that single day whatever initial date
        // stood there.
        V_DataInicial->setText(Pdv::DataMovimento60M());
        V_DataFinal->setText(Pdv::DataMovimento60M());
    }
    // Parsed only after the possible replacement above. An incomplete or impossible date, such as
    // 31/02, gives an invalid QDate and is caught by the next test; equal dates pass as a one-day
    // period.
    const QDate de = QDate::fromString(V_DataInicial->text(), QStringLiteral("dd/MM/yyyy"));
    const QDate ate = QDate::fromString(V_DataFinal->text(), QStringLiteral("dd/MM/yyyy"));
    if (!de.isValid() || !ate.isValid() || ate < de) {
        Dialogs::show(QStringLiteral("Informe o período do movimento (data inicial e data final, dd/mm/aaaa)."),
                      QString(), this);
        (de.isValid() ? V_DataFinal : V_DataInicial)->setFocus();
        return;
    }
    Label5->setText(TextoAguarde + QLatin1Char('\''));
    // The work below blocks the event loop, so the waiting text has to be painted now or it would
    // not be seen until the end.
    repaint();
    Resultado<QStringList> registros = QStringList();
    QString serie;
    try {
        // Trouble comes back in two ways: a database failure is thrown as DbError, a refusal
        // arrives inside the Resultado. Both paths must put Label5 back to rest.
        registros = Pdv::registrosMovimentoEcf(DM->IBDatabase1(), DM->IBDatabaseParametro(), de, ate);
        serie = DM->parametro(QStringLiteral("R1_NUMERO_FABRICACAO")).toString().trimmed();
    } catch (const DbError &e) {
        Label5->setText(TextoRepouso);
        Dialogs::error(e.text(), QString(), this);
        return;
    }
    if (!registros) {
        Label5->setText(TextoRepouso);
        Dialogs::error(registros.recusa().mensagem, QString(), this);
        return;
    }
    for (const QString &r : *registros)
        Memo1->appendPlainText(r);
    // The name is built from the serial and today's date, not from the period asked for.
    const QString nome = Pdv::nomeArquivoMovimento(serie, Clock::today());
    // Shared state, set only once the records exist: a refused or failed run does not reach this
    // assignment.
    Pdv::ArquivoEAD() = nome;
    mostraGravado(nome, *registros);
}

void TFrmVendralPed::Button15Click()
{
    tabelaPaf(int(Pdv::TabelaPaf::EstoqueTotal));
}

void TFrmVendralPed::Button19Click()
{
    tabelaPaf(int(Pdv::TabelaPaf::EstoqueParcial));
}

void TFrmVendralPed::Button16Click()
{
    tabelaPaf(int(Pdv::TabelaPaf::Produtos));
}

// Common path of the three table buttons; qual is a Pdv::TabelaPaf passed as int. The file name is
// settled before the data is read, so a refused Edit3 or Edit4 costs no query and opens no
// selection dialog.
void TFrmVendralPed::tabelaPaf(int qual)
{
    const auto tabela = static_cast<Pdv::TabelaPaf>(qual);
    if (!prologoAcao())
        return;
    limpaListagem();
    const QString serie = DM->parametro(QStringLiteral("R1_NUMERO_FABRICACAO")).toString().trimmed();
    const Resultado<QString> nome = Pdv::nomeArquivoTabelaPaf(tabela, serie, Edit3->text(), Edit4->text());
    if (!nome) {
        Dialogs::show(nome.recusa().mensagem, QString(), this);
        (nome.recusa().campo == QLatin1String("Edit4") ? Edit4 : Edit3)->setFocus();
        return;
    }
    const QString caixa = caixaDoPdv();
    if (tabela == Pdv::TabelaPaf::EstoqueParcial) {
        // Modal, and its result code is not consulted: the choice is read back through
        // produtosSelecionados(caixa) below, after the dialog has closed. It therefore has to run
        // before registrosTabelaPaf.
        TFrmSelecionaProdutoEstoque selecao(caixa, this);
        selecao.exec();
    }
    Resultado<Pdv::ArquivoTabelaPaf> arquivo = Pdv::ArquivoTabelaPaf();
    try {
        // toInt gives 0 when the company code is blank or not a number.
        arquivo = Pdv::registrosTabelaPaf(DM->IBDatabase1(), sessao().EditCoEmpresa.trimmed().toInt(), tabela,
                                          Pdv::produtosSelecionados(caixa));
    } catch (const DbError &e) {
        Dialogs::error(e.text(), QString(), this);
        return;
    }
    if (!arquivo) {
        // An empty table is shown as a plain message, other refusals as errors. The two are told
        // apart by the message text, so the refusal must carry exactly this constant.
        if (arquivo.recusa().mensagem == Pdv::MensagemTabelaVazia)
            Dialogs::show(arquivo.recusa().mensagem, QString(), this);
        else
            Dialogs::error(arquivo.recusa().mensagem, QString(), this);
        return;
    }
    Memo1->clear();
    Label5->setText(TextoAguarde + QLatin1Char('\''));
    repaint();
    // Said once, however many products differ.
    if (const QString aviso = Pdv::avisoDiferencas(arquivo->diferencas); !aviso.isEmpty())
        Dialogs::show(aviso, QString(), this);
    for (const QString &r : arquivo->registros)
        Memo1->appendPlainText(r);
    Pdv::ArquivoEAD() = *nome;
    mostraGravado(*nome, arquivo->registros);
}

void TFrmVendralPed::Button17Click()
{
    if (!prologoAcao())
        return;
    limpaListagem();
    // Only presence is tested here. Other refusals come from relatorioMeiosPagamento, which names
    // the edit at fault so that the focus can go there.
    if (Edit3->text().trimmed().isEmpty() || Edit4->text().trimmed().isEmpty()) {
        Dialogs::show(QStringLiteral("Campo de intervalos Não Pode Ser Vazio"), QString(), this);
        Label5->setText(TextoRepouso);
        Edit3->setFocus();
        return;
    }
    const int tipo = DM->parametro(QStringLiteral("TIPOIMPRES")).toInt();
    // A closed day (or another printer) prints nothing.
    if (diaFechadoNaBematech(tipo))
        return;
    Resultado<Pdv::RelatorioMeiosPagamento> relatorio = Pdv::RelatorioMeiosPagamento();
    try {
        relatorio = Pdv::relatorioMeiosPagamento(DM->IBDatabase1(), Edit3->text(), Edit4->text(),
                                                 DM->parametro(QStringLiteral("R1_NUM_CAIXA")).toString(),
                                                 sessao().EditCoEmpresa.trimmed().toInt());
    } catch (const DbError &e) {
        Dialogs::error(e.text(), QString(), this);
        return;
    }
    if (!relatorio) {
        Dialogs::show(relatorio.recusa().mensagem, QString(), this);
        (relatorio.recusa().campo == QLatin1String("Edit4") ? Edit4 : Edit3)->setFocus();
        return;
    }
    Memo1->clear();
    Label5->setText(TextoAguarde + QLatin1Char('\''));
    const bool imprime = tipo == Pdv::ImpressoraBematech || tipo == Pdv::ImpressoraDaruma;
    // The first soImpressas lines are meant for paper only. With 10 lines and soImpressas at 3, a
    // printer listed above gets all 10, and any other setup shows the 7 from index 3 on.
    const QStringList linhas = imprime ? relatorio->linhas : relatorio->linhas.mid(relatorio->soImpressas);
    for (const QString &l : linhas)
        Memo1->appendPlainText(l);
    // Fits a line to the report width with blanks and turns it into Windows-1252 bytes. The result
    // is a temporary that lives until the end of the calling statement, so its constData() may be
    // used inside that call but not stored.
    auto impressa = [](const QString &l) {
        return TextoWindows1252(CompletaTexto(l, Pdv::LarguraRelatorioGerencial, QStringLiteral(" ")));
    };
    if (tipo == Pdv::ImpressoraBematech) {
        Ecf::BematechApi *api = Pdv::bematech();
        // The memo is already filled at this point, so the listing stays on screen even when the
        // printer cannot be reached.
        if (!api) {
            Dialogs::error(QStringLiteral("Erro de comunicação!"), QStringLiteral("ERRO"), this);
            return;
        }
        for (const QString &l : linhas)
            api->Bematech_FI_RelatorioGerencial(impressa(l).constData());
        // The close ends the report begun by the lines above; its return is the one handed to the
        // check.
        Pdv::VerificaRetornoBematech(api->Bematech_FI_FechaRelatorioGerencial());
    } else if (tipo == Pdv::ImpressoraDaruma) {
        Ecf::DarumaApi *api = Pdv::impressoraCaixa().daruma();
        if (!api) {
            Dialogs::error(QStringLiteral("Erro de comunicação!"), QStringLiteral("ERRO"), this);
            return;
        }
        Ecf::AcessoDaruma daruma(*api);
        for (const QString &l : linhas)
            daruma.RetornoDaruma = api->Daruma_FI_RelatorioGerencial(impressa(l).constData());
        // RetornoDaruma is overwritten by each call, so the analysis below, which takes no
        // argument, finds the return of the close.
        daruma.RetornoDaruma = api->Daruma_FI_FechaRelatorioGerencial();
        daruma.DarumaAnalisaRetorno();
    }
}
