#pragma once
// The till's side of the card-payment manager's file exchange. There is one
// manager installation per group of card networks, each reached through a
// pair of folders ("Confp.ini" section TEF): a request "INTPOS.001" is put
// into its request folder; the manager acknowledges it with "INTPOS.STS"
// and answers with "INTPOS.001", both in its response folder. Every line is
// "fff-sss = value" and every line of a request ends with CR LF.
//
// Requests are first written to the working folder, then copied into the
// request folder under a temporary name and renamed, so that the manager
// never reads half a file. Every pause goes through pausaTef(), which tests
// turn into a step of the stand-in manager; the wait for an acknowledged
// answer has a limit, after which the cashier may wait again or give up.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTime>

#include <functional>
#include <optional>

namespace Tef {

// The four manager installations, in the order of "Confp.ini".
enum class Rede { TefDial = 0, CrediShop = 1, Hiper = 2, Tecban = 3 };
inline constexpr Rede Redes[] = {Rede::TefDial, Rede::CrediShop, Rede::Hiper, Rede::Tecban};

// A manager's pair of folders (local paths ending with "/").
struct Par {
    QString req, resp;
};

// The pair of `r` from the eight folder texts of "Confp.ini" (Windows paths
// are mapped under their drive's base folder); missing texts give "C:\".
Par parDe(const QStringList &pastasTef, Rede r);

// The keys of "Confp.ini" section TEF that name the request and response
// folders of `r` ("TEF_DIAL_REQ", "TEF_DIAL_RESP"...).
QString chaveReq(Rede r);
QString chaveResp(Rede r);
// A manager whose request and response folders are one folder cannot be
// spoken to: its answer would be read back as the till's request and the
// till's request taken for its answer. The refusal naming the two keys, or
// empty when the folders differ.
QString recusaPastasIguais(const QStringList &pastasTef, Rede r);

// The network dialog's codes: up to 3 the TEF_DIAL manager, 4 Hiper, 5 Cred
// Shop, 6 TECBAN; anything else (0: nothing chosen) none.
std::optional<Rede> redeDoDialogo(int codigo);
// The operator code a sale stores for a dialog choice when the answer names
// no network of its table: REDECARD 1, CSHOP 3, HCard 4, TECBAN 6.
int operadoraDaRede(Rede r);
// The operator code of a network name of the answer's field 010 (REDECARD 1,
// VISANET 2, CSHOP 3, HCard 4, AMEX 5, TECBAN and TRIBANCO 6; compared
// without regard to case); `atual` for any other name.
int operadoraDoNome(const QString &nome, int atual);

// The five requests' bytes.
QByteArray pedidoAtv(QTime agora);
QByteArray pedidoAdm(QTime agora);
// `cupom` as read from the printer (six characters), `valor` the amount
// shown with two decimals: only its digits go ("0" when it has none).
QByteArray pedidoCrt(QTime hora, const QString &cupom, const QString &valor);
// CNF and NCN from an answer: the first line, then the answer's lines of
// fields 001, 002, 010, 012 and 027 in answer order, then its 999 line.
// NCN takes each of those fields once.
QByteArray pedidoCnf(const QByteArray &resposta);
QByteArray pedidoNcn(const QByteArray &resposta);

// The answer's lines (CR LF or LF), as single-byte text.
QStringList linhasResposta(const QByteArray &resposta);
// A line's field ("010") and value (from the eleventh character).
QString campoLinha(const QString &linha);
QString valorLinha(const QString &linha);

// The fixed pauses and polls of the exchange; by default the clock's pause.
std::function<void(int ms)> &pausaTef();
// How long an acknowledged request's answer is waited for before the
// cashier is asked (in ms of pauses).
int &limiteRespostaMs();

// What a card request came to.
struct RespostaCrt {
    int resultado = -1;   // 1 approved, 0 not approved, -1 no answer
    QString mensagem;     // field 030 (MensagemTEF)
    QString rede;         // field 010; empty when absent
    QString parcelas;     // field 018; empty when absent
    QStringList comprovante; // the receipt lines (field 029, without quotes)
    QString painel;       // what the sale screen's panel shows last
    bool desistiu = false;   // the cashier stopped waiting for the answer
};

// What an administrative request came to.
struct RespostaAdm {
    bool respondeu = false;
    QString pedido;        // field 000: the request answered
    QString identificacao; // field 001: the answered request's id
    QString situacao;      // field 009: the status ("0" done); empty when absent
    QString mensagem;
    QStringList relatorio; // receipt lines: the management report
    // Why the file is no answer of the exchange (a line not "fff-sss =
    // value", control bytes); empty when it is one.
    QString defeito;
};

// One manager installation's exchange, with the program's working folder.
class Troca {
public:
    Troca(Par par, QString pastaTrabalho);

    const Par &par() const { return m_par; }
    QString arquivoTrabalho(const QString &nome) const;
    QString arquivoReq(const QString &nome) const { return m_par.req + nome; }
    QString arquivoResp(const QString &nome) const { return m_par.resp + nome; }
    // The panel texts are handed to `painel` as they change.
    std::function<void(const QString &)> painel;
    // Asked at every poll of an answer: true stops the wait (the cashier
    // left); the request stays with the manager.
    std::function<bool()> desiste;

    // ATV: the manager's acknowledgement looked for seven times after
    // `pausaMs`. Empty `erro` unless a file could not be written.
    bool verificaGerenciador(int pausaMs, QString *erro = nullptr);
    // CRT for the open coupon; "IMPRIME.TXT" in the working folder holds the
    // receipt of an approved answer.
    RespostaCrt enviaCartao(const QString &cupom, const QString &valor, QTime hora, QString *erro = nullptr);
    // ADM after a pause of 2000 ms; the answer is waited for (with the same
    // limit) and read, and stays in the response folder.
    RespostaAdm enviaAdministrativo(QTime agora, QString *erro = nullptr);
    // The administrative answer in the response folder, read; `respondeu`
    // false when there is none.
    RespostaAdm leRespostaAdm(QString *erro = nullptr);
    // CNF from the response folder's answer, then the answer files removed.
    bool confirma(QString *erro = nullptr);
    // NCN from the response folder's answer, then the answer files removed.
    bool naoConfirma(QString *erro = nullptr);
    // Removes the response folder's "INTPOS.STS" and "INTPOS.001".
    void apagaResposta();
    bool temResposta() const;
    // The response folder's answer is a card sale's (its field 000 "CRT").
    bool respostaDeCartao() const;

private:
    // A confirmation or cancellation still in the request folder is never
    // replaced: the manager is given a few seconds to take it first, and a
    // request that would replace it is not sent.
    bool envia(const QByteArray &pedido, QString *erro);
    bool esperaResposta(bool *desistiu);

    Par m_par;
    QString m_trabalho;
};

// Writes `dados` to `caminho` under a temporary name and renames it.
bool gravaArquivo(const QString &caminho, const QByteArray &dados, QString *erro);

// The pending transaction at start: the pair whose response folder holds an
// answer, the last of TEF_DIAL, CREDI_SHOP, HIPER, TECBAN that does.
std::optional<Rede> redePendente(const QStringList &pastasTef);

// The data of a cancelled transaction as the notice shows them.
struct TransacaoCancelada {
    QString rede, documento, valor; // valor "#,##0.00"
};
// The notice's data from the left-over answer (defaults: VENDRAL, zeros).
TransacaoCancelada dadosCancelada(const QByteArray &resposta);
QString textoCancelada(const TransacaoCancelada &t);

} // namespace Tef
