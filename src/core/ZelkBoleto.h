#pragma once
// Bank slips (boletos) in the FEBRABAN layout: the 44-digit bar code, its
// 47-digit typeable line, the Interleaved 2 of 5 drawing, the modulo 10 and
// modulo 11 check digits, and the slip number taken from NEXT.NOSSO_NUMERO.
#include "core/Dinheiro.h"
#include "core/Transaction.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>


// A slip that cannot be numbered or built (an amount or due date that is not
// valid, a NOSSO_NUMERO that is not a number, the database refusing). The
// text is ready to show. A DbError, so that callers that already catch
// database errors around their transaction catch it too.
class BoletoError : public DbError {
public:
    using DbError::DbError;
};

// Modulo 10 check digit: weights 2, 1, 2, 1... from the right, the digits of
// the products summed; 10 - (sum mod 10), 0 when the sum is a multiple of 10.
QString CalculaModulo10(const QString &digitos);

// Modulo 11: weights 2, 3... up to `pesoMaximo` from the right, then again
// from 2. With `resto` the remainder of the sum by 11; otherwise the check
// digit 11 - remainder, or 0 when that is above 9.
QString CalculaModulo11(const QString &digitos, int pesoMaximo, bool resto);

// Ten digits of the amount in cents (rounded to the cent).
QString FormataValorBoleto(double valor);

// Due-date factor, as text without padding: the days from 07/10/1997 up to
// 21/02/2025 (9999); from 22/02/2025 on the count starts again at 1000, and
// again every 9000 days, so the factor always has four digits.
QString FatorVencimento(const QDate &vencimento);

// The 44-digit bar code of a slip of `valor` (an amount typed with a decimal
// comma, "123,45") due on `vencimento`, for the session company's bank.
// An empty text when the company's bank (EMPRESA.CE_NUM_BANCO) is not "104";
// otherwise takes the next NOSSO_NUMERO (one number per call) on the counter
// connection, committed at once: the number stays taken even when the
// caller's transaction on IBDatabase1 (where EMPRESA is read) rolls back.
// Throws BoletoError when the slip cannot be built; then no number is taken
// unless the database failed after taking it.
QString GeraCodigoBarrasBoleto(const QString &valor, const QDate &vencimento);

// The company's data a slip is built with: its bank (EMPRESA.CE_NUM_BANCO)
// and its code at that bank (CE_COD_EMP_BANCO). Only bank "104" has a
// bar-code layout here.
struct CedenteBoleto {
    QString banco;
    QString codigoEmpresa;
    bool temLeiaute() const { return banco == QLatin1String("104"); }
};

// The slip data of company `empresa`, read on `db` (nullopt when the company
// does not exist). Throws BoletoError when it cannot be read.
std::optional<CedenteBoleto> CedenteDaEmpresa(QSqlDatabase db, int empresa);

// The company's code at the bank fills six places of the bar code: exactly
// six digits (a shorter code is typed with zeros on the left).
bool CodigoCedenteValido(const QString &codigo);
QString MensagemCodigoCedente(const QString &codigo);

// Checks what a slip of `valor` due on `vencimento` needs before its number
// is taken: a company code of six digits, an amount of at most ten digits in
// cents, not negative, and a due date from 07/10/1997 on. Throws BoletoError
// with the reason.
void ConfereBoleto(const CedenteBoleto &cedente, Dinheiro valor, const QDate &vencimento);

// The bar code of a slip checked by ConfereBoleto, numbered `nossoNumero`
// (13 digits, from ProximoNossoNumero). Takes nothing from the database.
QString MontaCodigoBarrasBoleto(const CedenteBoleto &cedente, Dinheiro valor, const QDate &vencimento,
                                const QString &nossoNumero);

// The bar code of a slip already made (`codigoAntigo`), made again for a new
// value or due date: the same bank, company code and slip number, so the
// bank collects what the title now says. A code that is not a 44-digit one
// takes the bank and code of `cedenteAtual` (the title's company) and keeps
// its last 13 digits as the number. Throws BoletoError when the slip cannot
// be built (ConfereBoleto) or there is no bar-code layout to build it with.
QString RefazCodigoBarrasBoleto(const QString &codigoAntigo, const std::optional<CedenteBoleto> &cedenteAtual,
                                Dinheiro valor, const QDate &vencimento);

// The typeable line of a bar code: five fields separated by blanks,
// "AAAAA.AAAAA BBBBB.BBBBBB CCCCC.CCCCCC D EEEEEEEEEEEEEE".
QString GeraLinhaDigitavel(const QString &codigoBarras);

// The elements of `digitos` in Interleaved 2 of 5, bar first, true for a wide
// one: the start pattern, one group per pair of digits (an odd last digit is
// left out) and the stop pattern. Empty when the text holds anything but
// digits. reports/CodigoBarras.h draws them.
std::vector<bool> ElementosI25(const QString &digitos);

// Increases NEXT.NOSSO_NUMERO by one in its own short transaction on `db`
// and returns it (13 digits). A conflict with another workstation taking a
// number at the same moment is retried, so no number is given twice; a
// counter held by another workstation longer than the lock wait gives
// RegistroOcupado (core/Transaction.h). Throws BoletoError when the counter
// cannot be taken.
QString ProximoNossoNumero(QSqlDatabase db);
// `quantidade` numbers at once (NEXT.NOSSO_NUMERO increased by that many in
// one short transaction), in order.
QStringList ProximosNossoNumeros(QSqlDatabase db, int quantidade);
// The same on the data module's counter connection (DM->conexaoContador()).
QStringList ProximosNossoNumeros(int quantidade);
