#pragma once
// The till's fiscal day on the printer of PARAMETROS.TIPOIMPRES: the
// opening with its X reading (and, on Bematech and Daruma, the opening cash
// printed as a supply), withdrawals and supplies printed as non-fiscal
// documents, and the closing: a coupon the printer cancelled that a stop
// left unrecorded recorded first (gravaCuponsCancelados), the closing cash
// printed as a withdrawal, the pre-sales left open from earlier days
// printed and cancelled, the Z reduction. Also the pending Z found when the
// cash manager opens (a Bematech still holding an earlier day's movement)
// and the closing row of a Z that the till did not live to record.
//
// The printer and the cash book never disagree:
// - every question answered No changes nothing, on paper or in the tables;
// - a row is written only after its printer step succeeded; a refused print
//   writes nothing (a withdrawal printed before a Z that then failed is kept
//   as a withdrawal row, since the paper has it);
// - the closing row is written only after a successful Z, in one transaction
//   with the left-over pre-sales it cancels; the day flag "Z" and the post-Z
//   step follow. A program ended between the Z and that transaction finds,
//   at the next opening of the cash screens, a Z of today's movement without
//   a closing row, and writes it then (recuperaFechamento), once.
//
// No widgets: questions and messages go through core/Dialogs, pauses through
// Ecf::Delay, the status lines of the entry form through `status`.
#include "core/Recusa.h"
#include "finance/cash/logic/Caixa.h"

#include <QDate>
#include <QString>
#include <functional>

class Transaction;

namespace Ecf {
class Delay;
}

namespace Pdv {

// What runs after a successful Z reduction (the day's fiscal data taken from
// the printer), with the reduction's movement date. By default nothing.
using PosReducaoZ = std::function<Resultado<>(QDate dataReducao)>;
void definePosReducaoZ(PosReducaoZ passo);

// Messages of the day.
inline const QString MensagemZJaEmitida = QStringLiteral("[VENDRAL] -> ATENÇÃO_:  Informações da Impressora Fiscal  ! \n"
                                                         "Redução Z Já emitida, CAIXA ENCERRADO !!! ");
// The entry form's message box while the left-over pre-sales are printed
// and cancelled on a Bematech, and while they are written cancelled.
inline const QString CancelandoPreVendasEmAberto = QStringLiteral("Aguarde - Cancelando Pré-Vendas em Aberto ");
inline const QString VerificandoPreVendas = QStringLiteral("Verificando Pre Vendas");
// The entry form's message box while the Z's type-60 rows are written.
inline const QString GravandoSintegra60 = QStringLiteral("Gravando dados para o SINTEGRA 60M e 60A");
inline const QString PerguntaAbertura = QStringLiteral("Tem certeza de que deseja realizar abrir o Caixa ?");
inline const QString TituloAbertura = QStringLiteral("[Vendral] Abertura de Caixa ");
// The opening of a day whose fiscal files would have no till number.
inline const QString SemNumeroCaixa =
    QStringLiteral("O número do caixa no PAF (R1_NUM_CAIXA) não está gravado e a impressora fiscal não o informou: "
                   "sem ele o Movimento por ECF do dia não será gerado.\n"
                   "Grave-o em Vendas: (PAF/ECF/TEF) > PDV > \"Configura Impressora Fiscal\", com a impressora ligada.");
inline const QString PerguntaReducaoZ =
    QStringLiteral("A Redução Z impossibilitará novas impressões \nde Cupons Fiscais!\n\nContinua ?");
inline const QString PerguntaReducaoZDataregis =
    QStringLiteral("A Redução Z impossibilitará impressões de novos Cupons, \n portanto, fechará o movimento do dia "
                   "da impressora fiscal Dataregis !\n\nContinua ?");
inline const QString PerguntaReducaoZElgin =
    QStringLiteral("A Redução Z impossibilitará impressões de novos Cupons, \n portanto, fechará o movimento do dia "
                   "da impressora fiscal ELGIN!\n\nContinua ?");
inline const QString AvisoAbrirCaixa =
    QStringLiteral("       * * *       A T E N Ç Ã O     * * *         \nO usuário deve proceder agora a abertura do "
                   "caixa, \natravés do gerenciador do Caixa.");
inline const QString AvisoPreVendas =
    QStringLiteral("Existe pendencias de pre-venda \n Se ultrapassar 1(um) dia as Mesmas Serão Fechadas e canceladas "
                   "automaticamente !!!");

class DiaFiscalPdv {
public:
    // `espera` null: the clock's pauses.
    explicit DiaFiscalPdv(Ecf::Delay *espera = nullptr);

    // The entry form's status lines (Label8, Label10) while the steps run.
    std::function<void(const QString &label8, const QString &label10)> status;
    // The entry form's message box (GroupBox2Mensagem with LabelMesagem_Z):
    // shown with a text during a long step, hidden with an empty one.
    std::function<void(const QString &texto)> mensagem;
    // The title of that box while the pending Z runs (empty: its own).
    std::function<void(const QString &titulo)> tituloMensagem;
    // Called between a successful Z of the closing and the transaction that
    // records it (the restart tests stop the program there).
    std::function<void()> reducaoImpressa;

    // "Incluir" of the cash entry form for the day operation `op` of row `l`
    // (description, date and account heading already checked by the form):
    // the checks of the amounts and of the day, the printer's steps, then the
    // row. Returns the row's key, or why nothing was written (an empty
    // message: the operator said No, or a message was shown already).
    Resultado<int> confirma(Caixa::Operacao op, const Caixa::Lancamento &l);

    // The pending-Z procedure of the main window's cash button: the closing
    // row of a Z the till did not record, then, on a Bematech printer, a
    // coupon left open cancelled and an earlier day's movement reduced,
    // followed by the new day's X reading, the left-over pre-sales and the
    // notice to open the till.
    void reducaoZPendente();

    // A Z of today's movement on the printer, today's opening row and no
    // closing row: writes the closing row (the day's balance as its debit)
    // and cancels the left-over pre-sales; then the flag and the post-Z
    // step. Whether it wrote.
    bool recuperaFechamento();

    // At the start and in the pending-Z procedure: the reductions of this
    // printer whose post-Z steps (type-60 rows, SPED rows, movement file) a
    // stop left unfinished are completed, each once (the steps replace what
    // an earlier run wrote), or the operator is told what is missing and how
    // to produce it; temporary files of signed saves are removed.
    void concluiReducoesPendentes();

    // "ECF_: " + R1_NUM_CAIXA + "  [" + R1_DATA_FIM_ARQ + "]".
    static QString informacaoZ();

private:
    struct Contexto;
    Resultado<int> abertura(const Contexto &c, const Caixa::Lancamento &l);
    Resultado<int> movimento(const Contexto &c, Caixa::Operacao op, const Caixa::Lancamento &l);
    Resultado<int> fechamento(const Contexto &c, const Caixa::Lancamento &l);
    Resultado<int> grava(const Contexto &c, Caixa::Operacao op, const Caixa::Lancamento &l, bool cancelaPreVendas,
                         const QDate &reducao);
    bool imprimeSangriaSuprimento(const Caixa::Lancamento &l);
    bool reducaoZBematech();
    void imprimePreVendasBematech();
    void aposReducao(const QDate &movimento);
    void aposReducao(const QDate &movimento, int crz);
    void mostraStatus(const QString &label8, const QString &label10);
    void mostraMensagem(const QString &texto);
    // The open pre-sales dated before `antesDe` written cancelled, each told
    // in the message box.
    void cancelaPreVendasRemanescentes(Transaction &tx, const QDate &antesDe);

    Ecf::Delay &m_espera;
    QString m_label10; // the second status line as last shown
};

} // namespace Pdv
