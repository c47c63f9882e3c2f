/*
 * Validates, writes, deletes and splits the payable titles of a goods-inward note. NovoTitulo
 * prepares an unsaved title from the note as a column-to-value map, Grava checks and stores such a
 * map, and GeraParcelas stores it as the first instalment and then creates the others. Amounts are
 * checked by LeValor when typed and by ValorDoTitulo when they come in a map, and are kept in
 * whole cents. Writing runs in the caller's transaction and is not committed here. New-title
 * defaults read global texts, so preparaTextos has to come before each batch of them.
 */
#include "finance/titles/logic/DuplicatasFornecedor.h"

#include "core/Calculos.h"
#include "core/ColunasTotaisEntrada.h"
#include "core/Mapeamento.h"
#include "core/NovoRegistro.h"
#include "core/Sql.h"
#include "core/TextosPrincipal.h"
#include "finance/titles/logic/Titulos.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>

namespace DuplicatasFornecedor {

namespace {

// The second test is needed because isDigit also accepts digits of other scripts. An empty text
// passes and means that no number was given.
bool soDigitosFornecedor(const QString &t)
{
    for (QChar c : t)
        if (!c.isDigit() || c.unicode() > 127)
            return false;
    return true;
}

// True for an empty text too.
bool zero(const QString &digitos)
{
    for (QChar c : digitos)
        if (c != QLatin1Char('0'))
            return false;
    return true;
}

// The columns a screen edits and an instalment copies.
const QStringList &ColunasTituloFornecedor()
{
    // Grava hands this list to alteraTitulo as the columns of an edit. CONT_SITUACAO and
    // CONT_TIPOCONTA are not in it. GeraParcelas copies from a shorter list of its own.
    static const QStringList c{
        "CONT_CODFORNECEDOR", "CONT_CODENTRADA",  "CONT_TIPODOC",   "CONT_NUMERODOC",   "CONT_DATAEMISSAO",
        "CONT_DATAVENCIMENTO", "CONT_VALOR",      "CONT_CODBANCO",  "CONT_AGENCIA",     "CONT_CONTA_CORR",
        "CONT_NUMCHEQUE",     "CONT_CODBARRAS",   "CONT_CODCOBRANCA", "CONT_ESPECIFICACAO", "CONT_DESCRICAO"};
    return c;
}

const QString RotuloValor = QStringLiteral("Valor Parcela");

QString limite()
{
    // Taken from the constant the checks use, so the message follows if the limit changes.
    return Dinheiro::deCentavos(Dinheiro::MaximoCentavos).texto();
}

// A refusal of the value, shown as a warning.
Recusa recusaValor(const QString &mensagem)
{
    return Recusa{mensagem};
}

// A refusal the screens have always shown as an error.
Recusa recusaErro(const QString &mensagem)
{
    return Recusa{mensagem, QString(), Dialogs::Kind::Error};
}

} // namespace

QString mensagemValorVazio() { return QStringLiteral("Valor principal do Documento não informado"); }

// A strict parse decides whether the text is accepted; the looser parsing after it just picks the
// message for a text already refused. Zero is accepted, while empty and negative are not.
Resultado<Dinheiro> LeValor(const QString &digitado)
{
    const QString t = digitado.trimmed();
    if (t.isEmpty())
        return recusaValor(mensagemValorVazio());
    // The payables screen has always taken a decimal point as well.
    static const QRegularExpression ponto(QStringLiteral("^-?\\d+\\.\\d{1,2}$"));
    // "12.5" becomes "12,5". "1.234" has three digits after the point, does not match, and goes on
    // unchanged to be read in the Brazilian way.
    const QString comVirgula = ponto.match(t).hasMatch() ? QString(t).replace(QLatin1Char('.'), QLatin1Char(',')) : t;
    if (const std::optional<Dinheiro> d = Dinheiro::doTexto(comVirgula, true)) {
        if (d->negativo())
            return recusaValor(QStringLiteral("%1: \"%2\" não pode ser negativo.").arg(RotuloValor, t));
        return *d;
    }
    // Not an amount: a number too large, one with more than two decimals,
    // or no number at all.
    bool ok = false;
    // This double is never returned as the amount. The Brazilian reading goes first, and the C
    // locale is tried when that one fails.
    double v = QLocale(QLocale::Portuguese, QLocale::Brazil).toDouble(t, &ok);
    if (!ok)
        v = QLocale::c().toDouble(t, &ok);
    // Tested before the decimals: the last finite case assumes a number within the limit, so
    // "12,345" ends up with the message about decimals.
    if (ok && std::isfinite(v) && std::fabs(v) > double(Dinheiro::MaximoCentavos) / 100.0)
        return recusaValor(QStringLiteral("%1: \"%2\" passa do limite de %3.").arg(RotuloValor, t, limite()));
    if (ok && std::isfinite(v))
        return recusaValor(QStringLiteral("%1: \"%2\" tem mais de duas casas decimais.").arg(RotuloValor, t));
    return recusaValor(QStringLiteral("%1: \"%2\" não é um valor válido.").arg(RotuloValor, t));
}

// The counterpart of LeValor for a value that is already a number or a database field. It refuses
// excess decimals instead of quietly rounding them away.
Resultado<Dinheiro> ValorDoTitulo(const QVariant &valor)
{
    // NULL is refused as missing, whereas a stored 0 goes through.
    if (!valor.isValid() || valor.isNull())
        return recusaValor(mensagemValorVazio());
    bool ok = false;
    const double v = valor.toDouble(&ok);
    // The shortest exact form lets the message show the decimals being complained about, such as
    // "10,005".
    const QString citado = QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v, 'g', QLocale::FloatingPointShortest);
    if (!ok || !std::isfinite(v))
        return recusaValor(
            QStringLiteral("%1: \"%2\" não é um valor válido.").arg(RotuloValor, ok ? citado : valor.toString()));
    // Tested before rounding, or -0.001 would become zero and pass.
    if (v < 0)
        return recusaValor(QStringLiteral("%1: \"%2\" não pode ser negativo.").arg(RotuloValor, citado));
    const std::optional<Dinheiro> d = Dinheiro::deReais(v, Dinheiro::Arredonda::MeioParaLonge);
    if (!d)
        return recusaValor(QStringLiteral("%1: \"%2\" passa do limite de %3.").arg(RotuloValor, citado, limite()));
    // Binary noise, as in 10.10 * 100, stays far below the tolerance, while 10.005 gives 1000.5
    // and lies half a cent from any whole number of cents.
    if (std::fabs(v * 100.0 - double(d->centavos())) > 1e-6)
        return recusaValor(QStringLiteral("%1: \"%2\" tem mais de duas casas decimais.").arg(RotuloValor, citado));
    return *d;
}

void preparaTextos()
{
    // The client module sets the same global fields to its own values, so these are set again
    // before each use of NovoRegistro::Padroes.
    TextosPrincipal &t = textosPrincipal();
    t.CodTipoConta = QStringLiteral("1");
    t.CodEspecieConta = QStringLiteral("1");
    t.SituacaoConta = QStringLiteral("Nao Paga");
    t.VinculacaoConta = QStringLiteral("Fornecedor");
}

namespace {

// What a supplier title takes from its goods-inward note.
struct CabecalhoNota {
    // Optional, so that a note without a supplier gives a NULL column and not code 0; the same
    // holds for the plan.
    std::optional<int> fornecedor;
    QString numero;
    QDate entrada;
    QDate primeiraParcela;
    QString status;
    std::optional<int> plano;
};

// NovoTitulo looks columns up here by name and dereferences the result unchecked, so a name given
// to daNota must be in this table.
const Mapeamento::Coluna<CabecalhoNota> ColunasCabecalho[] = {
    {"CODFORNCEC", &CabecalhoNota::fornecedor},   {"NUM_DOC", &CabecalhoNota::numero},
    {"ENTRADA_SAIDA", &CabecalhoNota::entrada},   {"DTPRIPARCELA", &CabecalhoNota::primeiraParcela},
    {"STATUS", &CabecalhoNota::status},           {"CODVENDA", &CabecalhoNota::plano},
};

// The note the screen was opened for, or why not: another workstation
// deleted it.
Resultado<QSqlQuery> leNota(QSqlDatabase db, int codEntrada, const QStringList &colunas)
{
    // The column names are joined into the SQL because they cannot be bound; they come from the
    // tables in code, and the key is a parameter.
    QSqlQuery q = Sql::consulta(
        db, QStringLiteral("SELECT %1 FROM ENTRADAMERCADORIA WHERE CODENTRADA = ?").arg(colunas.join(QStringLiteral(", "))),
        {codEntrada});
    if (!q.next())
        return recusaErro(QStringLiteral("Entrada de mercadoria %1 não encontrada.").arg(codEntrada));
    // The query is returned standing on its row; callers read it directly, and another next()
    // would lose it.
    return q;
}

} // namespace

// Selects and maps with the same column table, so the two cannot drift apart. The total comes back
// unrounded.
Resultado<double> TotalDaNota(QSqlDatabase db, int codEntrada)
{
    const Resultado<QSqlQuery> q =
        leNota(db, codEntrada, Mapeamento::nomes(Calculos::ColunasTotaisEntrada()));
    if (!q)
        return q.recusa();
    return Calculos::ValorTotalEntrada(Mapeamento::daLinha(Calculos::ColunasTotaisEntrada(), *q));
}

// Writes nothing: the result is a filled-in form that Grava or GeraParcelas stores later. The note
// is read twice, once for its header and once for its total.
Resultado<QVariantMap> NovoTitulo(QSqlDatabase db, int codEntrada)
{
    const Resultado<QSqlQuery> q = leNota(db, codEntrada, Mapeamento::nomes<CabecalhoNota>(ColunasCabecalho));
    if (!q)
        return q.recusa();
    const CabecalhoNota nota = Mapeamento::daLinha<CabecalhoNota>(ColunasCabecalho, *q);
    const Resultado<double> total = TotalDaNota(db, codEntrada);
    if (!total)
        return total.recusa();
    // A total of zero is accepted here; one that is negative or does not fit an amount is refused,
    // since it could not be stored as a title.
    const std::optional<Dinheiro> valor = Dinheiro::deReais(*total, Dinheiro::Arredonda::MeioParaLonge);
    if (!valor || valor->negativo())
        return recusaErro(
            QStringLiteral("O total da entrada de mercadoria %1 não é um valor válido para a conta: %2.")
                .arg(codEntrada)
                .arg(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(*total, 'g', QLocale::FloatingPointShortest)));
    // Has to precede Padroes, which takes the account type, kind and situation from these texts.
    preparaTextos();
    QVariantMap t = NovoRegistro::Padroes(QStringLiteral("CONTA"));
    t.insert(QStringLiteral("CONT_CODENTRADA"), codEntrada);
    // The note's values as stored (NULL stays NULL).
    const auto daNota = [&nota](const char *coluna) {
        return Mapeamento::valor(nota, *Mapeamento::coluna<CabecalhoNota>(ColunasCabecalho, QString::fromLatin1(coluna)));
    };
    t.insert(QStringLiteral("CONT_CODFORNECEDOR"), daNota("CODFORNCEC"));
    // Cut to the 15 characters of the column, as the status below is cut to 3.
    t.insert(QStringLiteral("CONT_NUMERODOC"), nota.numero.left(15));
    t.insert(QStringLiteral("CONT_DATAEMISSAO"), daNota("ENTRADA_SAIDA"));
    t.insert(QStringLiteral("CONT_DATAVENCIMENTO"), daNota("DTPRIPARCELA"));
    t.insert(QStringLiteral("CONT_TIPODOC"), nota.status.trimmed().left(3));
    t.insert(QStringLiteral("CONT_CODCOBRANCA"), daNota("CODVENDA"));
    t.insert(QStringLiteral("CONT_VALOR"), valor->paraBanco());
    return t;
}

// A title with a NULL account type is treated as type 1 and therefore listed. GeraParcelas counts
// with the same condition, so what this shows is what blocks a split.
QList<QVariantMap> TitulosDaNota(QSqlDatabase db, int codEntrada)
{
    QSqlQuery q = Sql::consulta(db, // A receivable keeps its sale's key in the same column: not a note's.
                                QStringLiteral("SELECT * FROM CONTA WHERE CONT_CODENTRADA = ? "
                                               "AND COALESCE(CONT_TIPOCONTA, 1) <> 2 ORDER BY CONT_CODIGO"),
                                {codEntrada});
    QList<QVariantMap> l;
    while (q.next()) {
        const QSqlRecord r = q.record();
        QVariantMap t;
        // Keyed by column name, the form that Titulos::doRegistro and the screens' edits work
        // with.
        for (int i = 0; i < r.count(); ++i)
            t.insert(r.fieldName(i), q.value(i));
        l << t;
    }
    return l;
}

// Returns the code of the stored title, whether new or edited, so that callers can find it again.
Resultado<int> Grava(Transaction &tx, const QVariantMap &entrada, bool novo)
{
    // The value as handed in is checked first (and stored in whole cents);
    // the title is typed after.
    const Resultado<Dinheiro> valor = ValorDoTitulo(entrada.value(QStringLiteral("CONT_VALOR")));
    if (!valor)
        return valor.recusa();
    // Changes a copy; the caller's map keeps the value as it was handed in.
    QVariantMap conferido = entrada;
    conferido.insert(QStringLiteral("CONT_VALOR"), valor->paraBanco());
    const Titulos::Titulo titulo = Titulos::doRegistro(conferido);
    if (novo)
        return Titulos::gravaTitulo(tx, titulo, true);
    const int codigo = titulo.codigo;
    // Zero stands for "give it the next free code" on new titles, so it cannot name an existing
    // one.
    if (codigo == 0)
        return recusaErro(QStringLiteral("O título 0 não pode ser alterado."));
    const Resultado<bool> r = Titulos::alteraTitulo(tx, titulo, ColunasTituloFornecedor());
    // Rebuilt with the same message so that it shows as an error and not as a warning.
    if (!r)
        return recusaErro(r.recusa().mensagem);
    if (!r.valor()) // another workstation deleted it
        return recusaErro(QStringLiteral("O título %1 não existe mais.").arg(codigo));
    return codigo;
}

QString mensagemExcluiPaga()
{
    return QStringLiteral("Esta conta já está paga e não pode ser excluída.\nEstorne a baixa antes de excluí-la.");
}

// Deleting a title that is already gone counts as success, because the wanted state has been
// reached.
Resultado<> Exclui(Transaction &tx, int codigo)
{
    // COALESCE keeps two cases apart: an existing title with a NULL situation gives an empty text,
    // and only a missing title gives an invalid variant.
    const QVariant situacao =
        Sql::valor(tx, QStringLiteral("SELECT COALESCE(CONT_SITUACAO, '') FROM CONTA WHERE CONT_CODIGO = ?"), {codigo});
    if (!situacao.isValid())
        return {};
    if (situacao.toString().trimmed() == QLatin1String("Paga"))
        return recusaErro(mensagemExcluiPaga());
    Titulos::excluiTitulo(tx, codigo, {QString(), {QStringLiteral("Paga")}});
    return {};
}

QString mensagemQuantidadeVazia() { return QStringLiteral("Quantidade de parcelas NÃO informada!!"); }
QString mensagemQuantidadeZero() { return QStringLiteral("O usuário não pode informar valor = 0 [ZERO] !"); }
QString mensagemJaParcelado()
{
    return QStringLiteral("Já foi lançado as parcelas só pode gerar por base de uma é nescessário excluir as parcelas!!");
}
QString mensagemCheque() { return QStringLiteral("Cheque dever conter apenas números."); }
QString mensagemCodBarras() { return QStringLiteral("Código de barras dever conter apenas números."); }
QString mensagemSucesso() { return QStringLiteral("Lançamento Efetuado com Sucesso!!"); }

// Adds i to a number held as text and keeps its leading zeros. The text must consist of digits,
// which callers check first.
QString numera(const QString &digitos, int i)
{
    // Empty or nothing but zeros means there is no number to count from; the caller then leaves
    // the column out.
    if (digitos.isEmpty() || zero(digitos))
        return QString();
    // Decimal addition on the text, so that bar codes far beyond an
    // integer's range are numbered whole.
    QString r = digitos;
    // The carry starts as the whole of i and is used up from the right. "0998" plus 5: 8+5 writes
    // 3 and carries 1, the two nines turn to 0, and the first 0 becomes 1, giving "1003".
    int vaiUm = i;
    for (int k = r.size() - 1; k >= 0 && vaiUm > 0; --k) {
        const int s = r.at(k).digitValue() + vaiUm % 10;
        vaiUm = vaiUm / 10 + s / 10;
        r[k] = QChar(u'0' + s % 10);
    }
    // A carry left over lengthens the number: "99" plus 1 gives "100".
    if (vaiUm > 0)
        r.prepend(QString::number(vaiUm));
    return r;
}

// The title passed in carries the full value and itself becomes the first instalment, with its
// value reduced. The code returned is that title's.
Resultado<int> GeraParcelas(Transaction &tx, const QVariantMap &titulo, bool novo, int n)
{
    if (n <= 0)
        return recusaValor(mensagemQuantidadeZero());
    const int nota = titulo.value(QStringLiteral("CONT_CODENTRADA")).toInt();
    // A new title has no code yet, so 0 excludes nothing and any payable of the note counts. An
    // edited title must not count itself.
    const int codigo = novo ? 0 : titulo.value(QStringLiteral("CONT_CODIGO")).toInt();
    // Titles of the note besides this one: a split was made already.
    const int outros = Sql::valor(tx,
                                  QStringLiteral("SELECT COUNT(*) FROM CONTA WHERE CONT_CODENTRADA = ? AND CONT_CODIGO <> ? "
                                                 "AND COALESCE(CONT_TIPOCONTA, 1) <> 2"),
                                  {nota, codigo})
                           .toInt();
    // A title can therefore be split just while it is the note's only payable.
    if (outros >= 1)
        return recusaValor(mensagemJaParcelado());
    const QString cheque = titulo.value(QStringLiteral("CONT_NUMCHEQUE")).toString().trimmed();
    const QString barras = titulo.value(QStringLiteral("CONT_CODBARRAS")).toString().trimmed();
    // Must hold before numera is called; an empty text is fine and leaves the instalments without
    // a number.
    if (!soDigitosFornecedor(cheque))
        return recusaValor(mensagemCheque());
    if (!soDigitosFornecedor(barras))
        return recusaValor(mensagemCodBarras());

    // Whole cents that add up to the title's value, the cents left over on
    // the last instalment.
    const Resultado<Dinheiro> valor = ValorDoTitulo(titulo.value(QStringLiteral("CONT_VALOR")));
    if (!valor)
        return valor.recusa();
    // n is at least 1 here, so the first element exists. 100,00 in three gives 33,33, 33,33 and
    // 33,34.
    const QVector<Dinheiro> parcelas = valor->divide(n);
    QVariantMap primeiro = titulo;
    primeiro.insert(QStringLiteral("CONT_VALOR"), parcelas.at(0).paraBanco());
    const Resultado<int> cod = Grava(tx, primeiro, novo);
    // A refusal of the first instalment leaves before any of the others is written.
    if (!cod)
        return cod.recusa();

    // Set again here because a title being edited may not have come through NovoTitulo.
    preparaTextos();
    const QDate vencimento = titulo.value(QStringLiteral("CONT_DATAVENCIMENTO")).toDate();
    // Starts at 1, as instalment 0 is the title stored above.
    for (int i = 1; i < n; ++i) {
        // Each instalment begins from new defaults and receives just the columns named below. The
        // issue date is not among them, so it is whatever the defaults give.
        QVariantMap t = NovoRegistro::Padroes(QStringLiteral("CONTA"));
        // The document number is copied unchanged, so the instalments of a note share it and
        // differ by due date and code.
        for (const char *c : {"CONT_CODENTRADA", "CONT_CODFORNECEDOR", "CONT_CODBANCO", "CONT_AGENCIA",
                              "CONT_CONTA_CORR", "CONT_CODCOBRANCA", "CONT_TIPODOC", "CONT_NUMERODOC",
                              "CONT_ESPECIFICACAO", "CONT_DESCRICAO"}) {
            const QString col = QString::fromLatin1(c);
            t.insert(col, titulo.value(col));
        }
        const QString c = numera(cheque, i), b = numera(barras, i);
        // Left out when empty, so the column keeps its default instead of receiving an empty text.
        if (!c.isEmpty())
            t.insert(QStringLiteral("CONT_NUMCHEQUE"), c);
        if (!b.isEmpty())
            t.insert(QStringLiteral("CONT_CODBARRAS"), b);
        // Counted from the original due date and not from the previous instalment: 31/01 gives
        // 28/02 and then 31/03. Without a first date the others have none either.
        t.insert(QStringLiteral("CONT_DATAVENCIMENTO"), vencimento.isValid() ? QVariant(vencimento.addMonths(i)) : QVariant());
        t.insert(QStringLiteral("CONT_VALOR"), parcelas.at(i).paraBanco());
        t.insert(QStringLiteral("CONT_CODIGO"), 0); // the next free code inside this transaction
        Titulos::gravaTitulo(tx, Titulos::doRegistro(t), true);
    }
    return cod;
}

} // namespace DuplicatasFornecedor
