/*
 * Supplies the receipt screen with its texts, queries and amount checks. A client row becomes the
 * payer text, typed search text becomes a parameterised query, and typed digits become a rounded
 * amount that is checked against a range and put into words. The print options then decide which
 * of these texts reach the paper. Nothing is kept between calls, and input that can't be used
 * comes back as an empty optional, a message inside the query or a refusal, so the caller decides
 * what to show.
 */
#include "sales/receipts/logic/Recibos.h"

#include "core/Mapeamento.h"
#include "core/Sql.h"
#include "core/ZelkLib.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QVariant>
#include <cmath>
#include <limits>

namespace Recibos {
namespace {

// Pairs column names with members. A new field needs an entry here and its column in the SELECT of
// LeCliente.
const Mapeamento::Coluna<Cliente> CamposPagador[] = {
    {"NOME_CLI", &Cliente::nome},
    {"CPF", &Cliente::cpf},
    {"IDENTIDADE", &Cliente::identidade},
    {"RUA", &Cliente::rua},
    {"BAIRRO", &Cliente::bairro},
    {"CEP", &Cliente::cep},
    {"CIDADE", &Cliente::cidade},
    {"UF", &Cliente::uf},
};

} // namespace

std::optional<Cliente> LeCliente(QSqlDatabase db, int codigo)
{
    QSqlQuery q = Sql::consulta(db,
                                QStringLiteral("SELECT NOME_CLI, CPF, IDENTIDADE, RUA, BAIRRO, CEP, CIDADE, UF "
                                               "FROM CLIENTE WHERE COD_CLI = ?"),
                                {codigo});
    if (!Sql::proxima(q))
        return std::nullopt;
    return Mapeamento::daLinhaAparada<Cliente>(CamposPagador, q);
}

QString TextoPagador(const Cliente &c)
{
    QString t = c.nome;
    // Each caption carries its own separator, so a skipped field leaves no stray comma: nome
    // "Ana", cpf "123" and cidade "Recife" give "Ana CPF/ CNPJ : 123 Cidade : Recife".
    const std::pair<const char *, const QString *> partes[] = {
        {" CPF/ CNPJ : ", &c.cpf}, {" RG/ I. Est. : ", &c.identidade}, {",  ", &c.rua},  {" Bairro : ", &c.bairro},
        {" CEP : ", &c.cep},       {" Cidade : ", &c.cidade},           {" UF : ", &c.uf},
    };
    for (const auto &[rotulo, valor] : partes)
        if (!valor->isEmpty())
            t += QString::fromUtf8(rotulo) + *valor;
    return t;
}

const QStringList &ChavesPesquisa()
{
    // ConsultaPesquisa compares against these same spellings, accents included; a key changed here
    // alone would end in MsgSemChave.
    static const QStringList chaves{QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Identidade"),
                                    QStringLiteral("CPF")};
    return chaves;
}

Clientes::Consulta ConsultaPesquisa(const QString &chave, const QString &texto)
{
    const QString t = texto.trimmed();
    const QString base = QStringLiteral("SELECT COD_CLI, NOME_CLI FROM CLIENTE WHERE ");
    if (chave == QStringLiteral("Código")) {
        bool ok = false;
        const qlonglong n = t.toLongLong(&ok);
        // Parsed wide and then range-checked: "3000000000" fits a qlonglong but not an int, so it
        // gets the message instead of being cut to another client's code. Empty text fails the
        // parse and gets it too.
        if (!ok || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
            return {{}, {}, Clientes::MsgCodigoNumerico};
        return {base + QStringLiteral("COD_CLI = ?"), {int(n)}, {}};
    }
    // STARTING WITH takes no wildcards, so a typed % is an ordinary character.
    if (chave == QLatin1String("Nome"))
        return {base + QStringLiteral("NOME_CLI STARTING WITH ? ORDER BY NOME_CLI"), {t}, {}};
    if (chave == QLatin1String("Identidade"))
        return {base + QStringLiteral("IDENTIDADE = ?"), {t}, {}};
    // Text without a digit is searched as typed, not as an empty CPF.
    if (chave == QLatin1String("CPF")) {
        // Kept as digits: "123.456.789-09" finds "12345678909".
        const QString digitos = SoNumeros(t).isEmpty() ? t : SoNumeros(t);
        return {base + QStringLiteral("CPF = ?"), {digitos}, {}};
    }
    return {{}, {}, Clientes::MsgSemChave};
}

std::optional<Dinheiro> ValorDigitado(const QString &texto)
{
    if (auto d = Dinheiro::doTexto(texto))
        return d;
    // A decimal point, as a calculator's keypad types it: "1250.50".
    static const QRegularExpression ponto(QStringLiteral("^\\s*\\d+\\.\\d+\\s*$"));
    // Reached only when doTexto refuses the text. Digits are required on both sides of a single
    // point, so "-5.00", ".5" and "1e5" are turned away.
    if (!ponto.match(texto).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double v = QLocale::c().toDouble(texto.trimmed(), &ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    // A half cent goes up: 1.1250 is 112.5 cents and becomes 1,13.
    return Dinheiro::deReais(v, Dinheiro::Arredonda::MeioParaLonge);
}

QString Extenso(Dinheiro valor)
{
    return ValorPorExtenso(valor.reais());
}

Resultado<> ConfereValor(const std::optional<Dinheiro> &valor)
{
    // The empty case is tested first because the comparison dereferences the optional.
    if (!valor || *valor <= Dinheiro())
        return Recusa{QStringLiteral("O valor do recibo deve ser maior que zero."), QString(), Dialogs::Kind::Info};
    // The limit itself passes: 999.999,99 is accepted and 1.000.000,00 is refused.
    if (*valor > ValorMaximo)
        return Recusa{
            QStringLiteral("O valor do recibo não pode passar de R$ %1: a importância por extenso não o escreve.")
                .arg(ValorMaximo.texto()),
            QString(), Dialogs::Kind::Info};
    return {};
}

Textos TextosImpressao(const Opcoes &opcoes, const Conteudo &c)
{
    // The bare captions are set first, so an option turned off still prints its caption with
    // nothing after it; the value and the date parts stay empty instead.
    Textos t;
    t.recebemos = QStringLiteral("Recebemos de :");
    t.importancia = QStringLiteral("A importância de :");
    t.referente = QStringLiteral("Referente :");
    if (opcoes.valor && c.valor)
        t.valor = QStringLiteral("R$ ") + c.valor->textoSemMilhar();
    if (opcoes.dadosCliente)
        t.recebemos = QStringLiteral("Recebemos de : ") + c.recebemos;
    if (opcoes.importancia)
        t.importancia = QStringLiteral("A importância de : ") + c.extenso;
    if (opcoes.referencia)
        t.referente = QStringLiteral("Referente a : ") + c.referente;
    if (opcoes.data && c.data.isValid()) {
        // The month name comes from the Brazilian locale whatever the system's language: 5 March
        // 2026 gives "05", "março" and "2026".
        const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
        t.dia = c.data.toString(QStringLiteral("dd"));
        t.mes = brasil.monthName(c.data.month(), QLocale::LongFormat);
        t.ano = c.data.toString(QStringLiteral("yyyy"));
    }
    return t;
}

} // namespace Recibos
