#pragma once
// What the five vendor layers share: the caller's text buffers, and the
// status bytes and codes each vendor gives for an outcome of the printer.
#include "fiscal/logic/EmuladorEcf.h"

#include <QPair>
#include <QString>
#include <QVector>
#include <functional>
#include <optional>

// In a vendor call of an emulated library: the one-shot result set for the
// call by a fault, if any, is returned before anything else.
#define ECF_FORCADO()                                                   \
    if (auto forcado_ = m_ecf.resultadoForcado(QLatin1String(__func__))) \
        return *forcado_;

// In a status query of an emulated library (a class with consulta()): runs
// `expr` to fill the caller's buffers only when the printer answered (a
// printer in error leaves them as they were).
#define ECF_CONSULTA(expr)                                      \
    ECF_FORCADO();                                              \
    const int r_ = consulta();                                  \
    if (r_ == 1 && m_ecf.ultimaFalha() == Falha::Nenhuma) {     \
        expr;                                                   \
    }                                                           \
    return r_;

// In a vendor call that needs the printer's answer before it goes on: the
// forced result, then the code of a printer that did not answer.
#define ECF_PRONTA()                                                        \
    ECF_FORCADO();                                                          \
    if (const int r_ = consulta(); r_ != 1 || m_ultima != Falha::Nenhuma)   \
        return r_;

namespace Ecf {

struct IntervaloMfd;

// Text arguments arrive as NUL-terminated Windows-1252 strings; a null
// pointer is an empty text.
QString textoDe(const char *p);
// Writes `texto` into the caller's buffer as exactly `largura` characters
// (cut, or padded on the right with `enchimento`) followed by a NUL: the
// buffer must hold largura + 1 bytes, `largura` being the size the callers
// pass (the size beside each call in the vendor headers). A null buffer is
// left alone.
void copiaBuffer(char *destino, const QString &texto, int largura, char enchimento = ' ');
// Digits right-aligned with zeros.
void copiaNumero(char *destino, qint64 numero, int largura);

// ACK and the two status bytes used by the Bematech and Daruma printers,
// plus the extended byte of the printers with fiscal-document memory.
struct BytesStatus {
    int ack = 6;
    int st1 = 0;
    int st2 = 0;
    int st3 = 0;
};
BytesStatus bytesStatus(const EmuladorEcf &ecf, Falha f);

// Bits of the printer's state flags read by "Indicadores" (Dataregis) and
// Elgin_LeIndicadores.
namespace Indicador {
constexpr int DocumentoAberto = 0x02;
constexpr int Erro = 0x10;
constexpr int DiaEncerrado = 0x20;
constexpr int PoucoPapel = 0x40;
constexpr int ZPendente = 0x80;
constexpr int SemPapel = 0x100;
} // namespace Indicador
int indicadores(EmuladorEcf &ecf);

// A number right-aligned with zeros in `largura` characters.
QString zeros(qint64 numero, int largura);
// A data block of `tamanho` zeros with each field written at its position
// (counted from 1).
QString bloco(int tamanho, const QVector<QPair<int, QString>> &campos);

// A date as the libraries take it: "dd/mm/yy", "dd/mm/yyyy", "ddmmyy" or
// "ddmmyyyy" (two-digit years are 20yy). Invalid when it is none of them.
QDate dataDe(const QString &texto);

// The codes the Daruma and Elgin libraries give alike: 1 done, 0 no answer
// (off or busy), -2 an invalid parameter, -3 a rate not programmed;
// `outra` for any other outcome.
int codigoFramework(Falha f, int outra);

// A vendor-neutral number for an outcome (the Daruma extended error, the
// Elgin error number, the Dataregis error code): its place in Falha.
inline int numeroFalha(Falha f) { return int(f); }

// What the emulated vendor libraries do alike: each keeps the outcome of its
// last call and gives its own code for it, and runs the printer's commands
// from the texts its callers pass. A vendor call starts with ECF_FORCADO (or
// ECF_PRONTA), so that a forced result is looked up under its own name, and
// then hands its arguments to these.
class FachadaEmulada {
protected:
    explicit FachadaEmulada(EmuladorEcf &ecf) : m_ecf(ecf) {}
    ~FachadaEmulada() = default;

    // The vendor's code for an outcome.
    virtual int codigo(Falha f) const = 0;
    // Keeps the outcome as the last one and gives its code.
    int resultado(Falha f)
    {
        m_ultima = f;
        return codigo(f);
    }
    // Asks the printer whether it answers.
    virtual int consulta() { return resultado(m_ecf.consulta()); }

    // ACK and the status bytes of the last outcome.
    void status(int &ack, int &st1, int &st2, int *st3 = nullptr) const;
    // A command that takes an amount: an invalid parameter when the text is
    // no amount.
    int comValor(const char *valor, const std::function<Falha(const Dinheiro &)> &comando);
    int cancelaItem(const char *numeroItem);
    // The open coupon's total in 14 digits; out of sequence when no coupon
    // is open.
    int subTotal(char *subtotal);
    // The discount ("D") or increase ("A") of the subtotal before the
    // payments: `tipo` "$" for an amount, or "%" for a percentage of the
    // subtotal where the vendor takes one. `porcentoSemValor` is the
    // vendor's outcome for a percentage that gives no amount; none for a
    // vendor that takes amounts only.
    int descontoSubtotal(const char *acrescimoDesconto, const char *tipo, const char *valor,
                         std::optional<Falha> porcentoSemValor);
    // The printer's date (ddMMyy) and time (hhmmss) in buffers of `largura`.
    void dataHora(char *data, char *hora, int largura) const;

    // Two dates in order (the first not after the second).
    static bool periodo(const char *inicial, const char *final, QDate &de, QDate &ate);
    // Two whole numbers.
    static bool numeros(const char *inicial, const char *final, int &de, int &ate);
    // An MFD interval: two dates in order, or (porCoo) two COOs from 1 in
    // order.
    static bool intervalo(bool porCoo, const char *inicial, const char *final, IntervaloMfd &i);

    EmuladorEcf &m_ecf;
    Falha m_ultima = Falha::Nenhuma;
};

} // namespace Ecf
