/*
 * Numbers, checks and builds bank slips, then turns the finished 44 digits into the typeable line
 * and the bar widths. GeraCodigoBarrasBoleto is the whole path for a new slip: it reads the
 * company on the shop connection, converts the amount to cents, runs ConfereBoleto and only then
 * takes a number and joins the fields in MontaCodigoBarrasBoleto. RefazCodigoBarrasBoleto shares
 * that check and assembly but keeps the old number. The assembly relies on the check having run,
 * since a field of the wrong width would shift everything after it. The one shared state is the
 * counter row in NEXT, changed in its own transaction.
 */
#include "core/ZelkBoleto.h"

#include "core/DataModule.h"
#include "core/Sessao.h"
#include "core/Sql.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QVariant>

#include <cmath>
#include <optional>
#include <vector>

namespace {

// Day 0 of the due-date factor. ConfereBoleto refuses earlier dates, whose day count would be
// negative.
const QDate DataBaseFator(1997, 10, 7);
constexpr int FatorReinicio = 1000; // factor of 22/02/2025, day 10000
constexpr int DiasAteReinicio = 10000;
constexpr int CicloFator = 9000;    // 1000..9999

// True for an empty text as well, so a caller that needs a digit must also check the size. Only
// '0' to '9' pass; digits of other scripts do not.
bool soDigitos(const QString &texto)
{
    for (const QChar c : texto) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// An amount as the slip screens pass it: digits with an optional decimal
// comma ("123,45", "100").
bool leValor(const QString &texto, double *valor)
{
    // "12," and ",5" match; a sign, an empty text or a thousands dot ("1.234,56") does not, so a
    // dot is never taken for the decimal mark.
    static const QRegularExpression formato(QStringLiteral("^(\\d+(,\\d*)?|,\\d+)$"));
    const QString t = texto.trimmed();
    if (!formato.match(t).hasMatch())
        return false;
    QString ponto = t;
    ponto.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    *valor = ponto.toDouble(&ok);
    // A run of digits too long for a double matches the pattern and is refused here.
    return ok && std::isfinite(*valor);
}

// Interleaved 2 of 5: n narrow, w wide, for the digits 0 to 9.
const char *const PadroesI25[10] = {"nnwwn", "wnnnw", "nwnnw", "wwnnn", "nnwnw",
                                     "wnwnn", "nwwnn", "nnnww", "wnnwn", "nwnwn"};

} // namespace

// Example: "18" gives 8 x 2 = 16, counted as 1 + 6 = 7, plus 1 x 1 = 1; the sum 8 gives the digit
// 2.
QString CalculaModulo10(const QString &digitos)
{
    int soma = 0;
    int peso = 2;
    for (qsizetype i = digitos.size() - 1; i >= 0; --i) {
        const int produto = digitos.at(i).digitValue() * peso;
        soma += produto / 10 + produto % 10;
        peso = peso == 2 ? 1 : 2;
    }
    // Remainder 0 is set apart because 10 - 0 would put two characters where the line has room for
    // one.
    const int resto = soma % 10;
    return QString::number(resto == 0 ? 0 : 10 - resto);
}

// Example with weights up to 9: "123" sums 3 x 2 + 2 x 3 + 1 x 4 = 16, remainder 5, so "5" with
// `resto` and 11 - 5 = "6" without. The remainder itself may be "10", two characters, so it serves
// for further arithmetic and not as a digit to print.
QString CalculaModulo11(const QString &digitos, int pesoMaximo, bool resto)
{
    int soma = 0;
    int peso = 2;
    for (qsizetype i = digitos.size() - 1; i >= 0; --i) {
        soma += digitos.at(i).digitValue() * peso;
        ++peso;
        if (peso > pesoMaximo)
            peso = 2;
    }
    const int r = soma % 11;
    if (resto)
        return QString::number(r);
    // Remainders 0 and 1 give 11 and 10, which do not fit one digit and become 0.
    const int digito = 11 - r;
    return QString::number(digito > 9 ? 0 : digito);
}

// 123.45 gives "0000012345". Ten is the least width, not a limit: a larger amount comes out
// longer, and a negative one has its sign in front of the ten digits.
QString FormataValorBoleto(double valor)
{
    const long long centavos = std::llround(static_cast<long double>(valor) * 100.0L);
    if (centavos < 0)
        return QLatin1Char('-') + QStringLiteral("%1").arg(-centavos, 10, 10, QLatin1Char('0'));
    return QStringLiteral("%1").arg(centavos, 10, 10, QLatin1Char('0'));
}

// Day 9999 gives "9999", day 10000 gives 1000 + 0, day 18999 gives 1000 + 8999 = 9999 and day
// 19000 is 1000 again. An invalid date counts as 0 days, so validity has to be checked before the
// call.
QString FatorVencimento(const QDate &vencimento)
{
    const qint64 dias = DataBaseFator.daysTo(vencimento);
    if (dias < DiasAteReinicio)
        return QString::number(dias);
    return QString::number(FatorReinicio + (dias - DiasAteReinicio) % CicloFator);
}

// The counter holds the last number given, not the next one: with 0000000000041 stored, a request
// for 3 stores 0000000000044 and returns 42, 43 and 44, each padded to 13 digits.
QStringList ProximosNossoNumeros(QSqlDatabase db, int quantidade)
{
    if (quantidade < 1)
        return {};
    // The counter that another workstation holds is waited for as any row:
    // at most the lock wait, then RegistroOcupado ("another workstation").
    qlonglong numero = 0;
    // A conflict makes the body run again, so it reads the counter and sets `numero` afresh each
    // time and keeps nothing from the run before.
    try {
        emTransacao(db, [&](Transaction &tx) {
            QSqlQuery q = Sql::executa(tx, QStringLiteral("SELECT NOSSO_NUMERO FROM NEXT"));
            if (!Sql::proxima(q))
                throw BoletoError(QStringLiteral("A tabela NEXT não possui registro."));
            const QVariant atual = q.value(0);
            // The read is ended before the same row is updated; its value is already held in
            // `atual`.
            q.finish();
            const QString texto = atual.toString().trimmed();
            // At most 13 digits also keeps the value well inside a qlonglong. The empty text needs
            // its own test because soDigitos accepts it.
            bool ok = !texto.isEmpty() && texto.size() <= 13 && soDigitos(texto);
            numero = ok ? texto.toLongLong(&ok) : 0;
            if (!ok)
                throw BoletoError(
                    QStringLiteral("'%1' não é um NOSSO_NUMERO válido (tabela NEXT).").arg(atual.toString()));
            // The last number handed out is `numero` + `quantidade`, so that sum may reach
            // 9999999999999 but not pass it.
            if (numero > 9999999999999LL - quantidade)
                throw BoletoError(QStringLiteral("NOSSO_NUMERO chegou ao último número de 13 dígitos (tabela NEXT)."));
            const QString novo = QStringLiteral("%1").arg(numero + quantidade, 13, 10, QLatin1Char('0'));
            // The WHERE repeats the text exactly as read, untrimmed. If the row no longer holds
            // it, no row is changed, and the exception undoes this attempt instead of giving out
            // numbers someone else has.
            if (Sql::executa(tx, QStringLiteral("UPDATE NEXT SET NOSSO_NUMERO = ? WHERE NOSSO_NUMERO = ?"),
                             {novo, atual.toString()})
                    .numRowsAffected()
                != 1)
                throw ConflitoConcorrente(QStringLiteral("NEXT.NOSSO_NUMERO mudou"));
        });
    } catch (const BoletoError &) {
        // BoletoError is itself a DbError, so it must be caught before the general handler or its
        // text would be wrapped in a second one. RegistroOcupado is passed on likewise, so that
        // the caller can still tell a busy counter from a failure.
        throw;
    } catch (const RegistroOcupado &) {
        throw;
    } catch (const DbError &e) {
        throw BoletoError(QStringLiteral("Não foi possível tirar o número do boleto (NEXT.NOSSO_NUMERO): ") + e.text());
    }
    // Reached only after the transaction has ended well, so no number leaves here before the
    // counter has moved past it.
    QStringList numeros;
    for (int i = 1; i <= quantidade; ++i)
        numeros << QStringLiteral("%1").arg(numero + i, 13, 10, QLatin1Char('0'));
    return numeros;
}

std::optional<CedenteBoleto> CedenteDaEmpresa(QSqlDatabase db, int empresa)
{
    QSqlQuery q;
    try {
        q = Sql::consulta(db, QStringLiteral("SELECT CE_NUM_BANCO, CE_COD_EMP_BANCO FROM EMPRESA WHERE CODEMPRESA = ?"),
                          {empresa});
    } catch (const DbError &e) {
        throw BoletoError(e.text());
    }
    if (!q.next())
        return std::nullopt;
    // A null column becomes an empty text; a null bank therefore has no layout, and a null code
    // fails CodigoCedenteValido.
    CedenteBoleto c{q.value(0).toString(), q.value(1).toString()};
    q.finish();
    return c;
}

bool CodigoCedenteValido(const QString &codigo)
{
    return codigo.size() == 6 && soDigitos(codigo);
}

QString MensagemCodigoCedente(const QString &codigo)
{
    return QStringLiteral("O código do cedente (código da empresa no banco) \"%1\" deve ter 6 dígitos, "
                          "completado com zeros à esquerda. Corrija-o no Cadastro de Filiais, página Dados Boleto.")
        .arg(codigo);
}

void ConfereBoleto(const CedenteBoleto &cedente, Dinheiro valor, const QDate &vencimento)
{
    if (!CodigoCedenteValido(cedente.codigoEmpresa))
        throw BoletoError(MensagemCodigoCedente(cedente.codigoEmpresa));
    // 9,999,999,999 cents (99,999,999.99) is the largest amount that fits the ten places of the
    // bar code.
    if (valor.negativo() || valor.centavos() > 9'999'999'999LL)
        throw BoletoError(QStringLiteral("Valor do boleto fora do limite: %1").arg(valor.texto()));
    if (!vencimento.isValid() || vencimento < DataBaseFator)
        throw BoletoError(QStringLiteral("Data de vencimento inválida para o boleto: %1")
                              .arg(vencimento.toString(QStringLiteral("dd/MM/yyyy"))));
}

// Positions, counted from 1: bank 1-3, "9" at 4, check digit 5, factor 6-9, amount 10-19, free
// field 20-44. The free field is 1 + 6 + 5 + 13 = 25 digits, with the company code at 21-26 and
// the slip number in the last 13; RefazCodigoBarrasBoleto reads them back from there, so a change
// here must be made there too.
QString MontaCodigoBarrasBoleto(const CedenteBoleto &cedente, Dinheiro valor, const QDate &vencimento,
                                const QString &nossoNumero)
{
    const QString valorCampo = QStringLiteral("%1").arg(valor.centavos(), 10, 10, QLatin1Char('0'));
    // The factor comes without padding: a date 365 days after the base gives "365" and needs
    // "0365" here.
    const QString fator = QStringLiteral("%1").arg(FatorVencimento(vencimento).toInt(), 4, 10, QLatin1Char('0'));
    const QString campoLivre = QStringLiteral("1") + cedente.codigoEmpresa + QStringLiteral("24000") + nossoNumero;
    const QString corpo = cedente.banco + QStringLiteral("9") + fator + valorCampo + campoLivre;
    // The digit is computed over the 43 others, before it is inserted at position 5. Remainder 3
    // gives 8; remainders 1 and 0 give 10 and 11, which become "1" here, whereas CalculaModulo11
    // without `resto` would make them "0".
    const int digito = 11 - CalculaModulo11(corpo, 9, true).toInt();
    const QString geral = (digito == 0 || digito == 10 || digito == 11) ? QStringLiteral("1") : QString::number(digito);
    return cedente.banco + QStringLiteral("9") + geral + fator + valorCampo + campoLivre;
}

QString RefazCodigoBarrasBoleto(const QString &codigoAntigo, const std::optional<CedenteBoleto> &cedenteAtual,
                                Dinheiro valor, const QDate &vencimento)
{
    const QString antigo = codigoAntigo.trimmed();
    std::optional<CedenteBoleto> cedente;
    // mid(20, 6) counts from 0, so it is positions 21-26. A complete old code wins over
    // `cedenteAtual`, even if the company's data has changed since.
    if (antigo.size() == 44 && soDigitos(antigo))
        cedente = CedenteBoleto{antigo.left(3), antigo.mid(20, 6)};
    else if (cedenteAtual && cedenteAtual->temLeiaute())
        cedente = cedenteAtual;
    if (!cedente)
        throw BoletoError(QStringLiteral("O boleto deste título (código de barras \"%1\") não pode ser refeito: "
                                         "o banco da empresa não tem leiaute de código de barras.")
                              .arg(antigo));
    // right() returns the whole text when it is shorter than 13, which the size test then refuses.
    const QString numero = antigo.right(13);
    if (numero.size() != 13 || !soDigitos(numero))
        throw BoletoError(QStringLiteral("O boleto deste título (código de barras \"%1\") não tem número: "
                                         "não pode ser refeito.")
                              .arg(antigo));
    ConfereBoleto(*cedente, valor, vencimento);
    return MontaCodigoBarrasBoleto(*cedente, valor, vencimento, numero);
}

QString ProximoNossoNumero(QSqlDatabase db)
{
    // constFirst needs a list that is not empty: asking for 1 either returns one number or throws.
    return ProximosNossoNumeros(db, 1).constFirst();
}

QStringList ProximosNossoNumeros(int quantidade)
{
    // The number is taken on the counter connection, in its own short
    // transaction, whatever the caller has pending on the shop connection.
    QString erroConexao;
    QSqlDatabase contador = DM->conexaoContador(&erroConexao);
    if (!contador.isOpen())
        throw BoletoError(erroConexao);
    return ProximosNossoNumeros(contador, quantidade);
}

QString GeraCodigoBarrasBoleto(const QString &valor, const QDate &vencimento)
{
    const std::optional<CedenteBoleto> cedente =
        CedenteDaEmpresa(DM->IBDatabase1(), sessao().EditCoEmpresa.trimmed().toInt());
    // Decided before the amount and date are looked at, so for a company without a layout even an
    // unreadable amount gives an empty text and no error.
    if (!cedente || !cedente->temLeiaute())
        return {};

    double quantia = 0;
    if (!leValor(valor, &quantia))
        throw BoletoError(QStringLiteral("'%1' não é um valor válido para o boleto.").arg(valor));
    const std::optional<Dinheiro> emCentavos = Dinheiro::deReais(quantia, Dinheiro::Arredonda::MeioParaLonge);
    if (!emCentavos)
        throw BoletoError(QStringLiteral("Valor do boleto fora do limite: %1").arg(valor));
    ConfereBoleto(*cedente, *emCentavos, vencimento);

    // The number is taken last, once nothing in the amount, date or company code can refuse the
    // slip.
    return MontaCodigoBarrasBoleto(*cedente, *emCentavos, vencimento, ProximosNossoNumeros(1).constFirst());
}

QString GeraLinhaDigitavel(const QString &codigoBarras)
{
    // Positions are counted from 1 with both ends included, as in the layout: B(20, 24) is five
    // digits.
    auto B = [&](int de, int ate) { return codigoBarras.mid(de - 1, ate - de + 1); };

    // Each of the first three fields ends with its own modulo 10 digit: 9 + 1, 10 + 1 and 10 + 1
    // digits. The general digit (position 5) and the 14 digits of factor and amount follow without
    // one, 47 in all. The code passed in must be a complete one of 44 digits.
    QString campo1 = B(1, 4) + B(20, 24);
    campo1 += CalculaModulo10(campo1);
    QString campo2 = B(25, 34);
    campo2 += CalculaModulo10(campo2);
    QString campo3 = B(35, 44);
    campo3 += CalculaModulo10(campo3);

    return campo1.left(5) + QLatin1Char('.') + campo1.mid(5, 5) + QLatin1Char(' ')
           + campo2.left(5) + QLatin1Char('.') + campo2.mid(5, 6) + QLatin1Char(' ')
           + campo3.left(5) + QLatin1Char('.') + campo3.mid(5, 6) + QLatin1Char(' ')
           + B(5, 5) + QLatin1Char(' ') + B(6, 19);
}

std::vector<bool> ElementosI25(const QString &digitos)
{
    // This also keeps the pattern lookups below within 0 to 9. An empty text passes and gives just
    // the start and stop patterns.
    if (!soDigitos(digitos))
        return {};

    // Elements in order, bar first: true = wide.
    std::vector<bool> elementos = {false, false, false, false}; // start: bar, space, bar, space
    // Digits go in pairs, the first drawn in the bars and the second in the spaces between them.
    // "10" joins wnnnw and nnwwn into wnnnnwnwwn. A 44-digit code gives 4 + 22 x 10 + 3 = 227
    // elements.
    for (qsizetype i = 0; i + 1 < digitos.size(); i += 2) {
        const char *barras = PadroesI25[digitos.at(i).digitValue()];
        const char *espacos = PadroesI25[digitos.at(i + 1).digitValue()];
        for (int k = 0; k < 5; ++k) {
            elementos.push_back(barras[k] == 'w');
            elementos.push_back(espacos[k] == 'w');
        }
    }
    elementos.push_back(true);  // stop: wide bar,
    elementos.push_back(false); // narrow space,
    elementos.push_back(false); // narrow bar

    return elementos;
}
