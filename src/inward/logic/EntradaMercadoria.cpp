/*
 * Records goods-received notes: creates and checks their header, adds and removes items, keeps the
 * stock in step and builds the searches the screens run. Typed text becomes numbers through the Le
 * functions, and the Confere functions then hold those numbers to their limits before anything is
 * written. The stock effect comes from the note's transaction type: "ENTRADA" adds, "SAIDA"
 * subtracts and other values leave the stock alone. Undoing an item relies on the company and
 * effect stored with the note, so a header with items may not change either. Functions taking a
 * Transaction leave the commit to their caller.
 */
#include "inward/logic/EntradaMercadoria.h"

#include "core/Calculos.h"
#include "core/ColunasTotaisEntrada.h"
#include "core/Chaves.h"
#include "core/Clock.h"
#include "core/Dinheiro.h"
#include "core/Mapeamento.h"
#include "core/Numero.h"
#include "core/Sql.h"
#include "core/Transaction.h"
#include "finance/titles/logic/Titulos.h"
#include "registers/stock/logic/Estoque.h"

#include <QLocale>
#include <QSqlQuery>
#include <cmath>

namespace EntradaMercadoria {

namespace {

const QString Tabela = QStringLiteral("ENTRADAMERCADORIA");
const QString TabelaItens = QStringLiteral("ITENS_ENTRADA");

// SqlTransacao takes its column names from this table and transacaoDe fills from it, so a column
// added here reaches both the SELECT and the struct.
const Mapeamento::Coluna<Transacao> ColunasTransacao[] = {
    {"CODIGO", &Transacao::codigo},   {"DESCRICAO", &Transacao::descricao}, {"EMITENTE", &Transacao::emitente},
    {"ESTOQUE", &Transacao::estoque}, {"PRECO", &Transacao::preco},         {"TIPO_NOTA", &Transacao::tipoNota},
};

const Mapeamento::Coluna<Fornecedor> ColunasFornecedor[] = {
    {"CONTROLE", &Fornecedor::controle},
    {"EMPRESA", &Fornecedor::nome},
    {"ESTADO", &Fornecedor::estado},
};

// Shared by both LeTransacao overloads; it takes the first row and gives none when the code has no
// row.
std::optional<Transacao> transacaoDe(QSqlQuery &q)
{
    if (!q.next())
        return std::nullopt;
    Transacao t;
    Mapeamento::preenche<Transacao>(t, ColunasTransacao, q, 0);
    // Padding is stripped because these texts are compared exactly with words such as "ENTRADA"; a
    // trailing space would make a note move no stock.
    for (QString *c : {&t.emitente, &t.estoque, &t.preco, &t.tipoNota})
        *c = c->trimmed();
    return t;
}

const QString SqlTransacao = QStringLiteral("SELECT %1 FROM TIPODOCUMENTO WHERE CODIGO = ?")
                                 .arg(Mapeamento::nomes<Transacao>(ColunasTransacao).join(QStringLiteral(", ")));

// The product's columns an item typed is filled from.
struct ProdutoDoItem {
    int produto = 0;
    QString codBarras, descricao, unidade, serie;
    double precoCompra = 0, precoCusto = 0;
    // Optional, so that a product without a percentage stays apart from one whose percentage is
    // zero: the first leaves the item's field blank, the second writes "0".
    std::optional<double> icms, ipi;
};

const Mapeamento::Coluna<ProdutoDoItem> ColunasProdutoDoItem[] = {
    {"CODPRODUTO", &ProdutoDoItem::produto},     {"CODBARRAS", &ProdutoDoItem::codBarras},
    {"DESCRICAO", &ProdutoDoItem::descricao},    {"UNIDADE", &ProdutoDoItem::unidade},
    {"SERIE", &ProdutoDoItem::serie},            {"PRECOCOMPRA", &ProdutoDoItem::precoCompra},
    {"PRECOCUSTO", &ProdutoDoItem::precoCusto},  {"CREDITO_ICMS", &ProdutoDoItem::icms},
    {"IPI_S_PRECOCOMPRA", &ProdutoDoItem::ipi},
};

const QString SqlProdutoDoItem =
    QStringLiteral("SELECT %1 FROM PRODUTOS WHERE CODBARRAS = ?")
        .arg(Mapeamento::nomes<ProdutoDoItem>(ColunasProdutoDoItem).join(QStringLiteral(", ")));

// The stored note's company and stock effect.
struct NotaGravada {
    int empresa = 0;
    QString estoque;
};

// The SELECT in leNota is written by hand and lists these same two columns in this order; change
// the two together.
const Mapeamento::Coluna<NotaGravada> ColunasNotaGravada[] = {
    {"CODEMPRESA", &NotaGravada::empresa},
    {"ESTOQUE", &NotaGravada::estoque},
};

// The note the screen has open, or why not: another workstation deleted it.
Resultado<NotaGravada> leNota(Transaction &tx, int codEntrada)
{
    // The LEFT JOIN keeps a note whose CODDOCUMENTO matches no transaction type, such as the 0
    // that padroesNovaNota writes when no type has that code. Such a note is found, but its stock
    // effect is neither "ENTRADA" nor "SAIDA". With an inner join it would be refused as not
    // found.
    QSqlQuery q = Sql::executa(tx,
                               QStringLiteral("SELECT E.CODEMPRESA, T.ESTOQUE FROM ENTRADAMERCADORIA E "
                                              "LEFT JOIN TIPODOCUMENTO T ON T.CODIGO = E.CODDOCUMENTO "
                                              "WHERE E.CODENTRADA = ?"),
                               {codEntrada});
    if (!q.next())
        return Recusa{QStringLiteral("Entrada de mercadoria %1 não encontrada.").arg(codEntrada)};
    NotaGravada n;
    Mapeamento::preenche<NotaGravada>(n, ColunasNotaGravada, q, 0);
    n.estoque = n.estoque.trimmed();
    return n;
}

// Reverses one item's move: "ENTRADA" subtracts, "SAIDA" adds back.
Resultado<> desfazMovimento(Transaction &tx, const NotaGravada &nota, int produto, double quantidade,
                            Estoque::Carimbo carimboEntrada, Estoque::Carimbo carimboSaida)
{
    // A note whose effect is neither word moved nothing when its items were entered, so there is
    // nothing to reverse and the call succeeds. The two stamps let the caller choose how the
    // reversal is marked: ExcluiItem passes the same one for both directions, ExcluiNota a
    // different one for each.
    const bool entrada = nota.estoque == QLatin1String("ENTRADA");
    if (!entrada && nota.estoque != QLatin1String("SAIDA"))
        return {};
    // The sign is the opposite of the one LancaItem used: an item of 10 on an "ENTRADA" note went
    // in as +10 and is moved here as -10, on the company stored with the note.
    const Resultado<double> r = Estoque::movimenta(tx, produto, nota.empresa, entrada ? -quantidade : quantidade,
                                                   {entrada ? carimboEntrada : carimboSaida, Clock::today()});
    if (!r)
        return r.recusa();
    return {};
}

// MIN and MAX over no rows still return one row holding NULL, and toInt would turn that into 0,
// which reads like a real key. Both a NULL and an absent row become "none" here.
std::optional<int> inteiro(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toInt();
}

const QLocale &brasil()
{
    static const QLocale l(QLocale::Portuguese, QLocale::Brazil);
    return l;
}

const QString RotuloQuantidade = QStringLiteral("Quant.");

// What the message quotes: the text typed, or the number handed in as the
// shop writes it ("120.000.000.000.000", "0,125"; "1E+308" when huge).
QString citado(double valor, const QString &digitado)
{
    const QString t = digitado.trimmed();
    if (!t.isEmpty())
        return t;
    // Fixed notation would write a number such as 1E+308 with hundreds of digits, so from 1e21
    // upwards, and for infinity and NaN, the message uses the short form.
    const bool grande = !std::isfinite(valor) || std::fabs(valor) >= 1e21;
    return brasil().toString(valor, grande ? 'g' : 'f', QLocale::FloatingPointShortest);
}

QString naoNumero(const QString &rotulo, const QString &citado)
{
    // Both texts go into a single arg call, which replaces the markers in one pass; with chained
    // calls a "%2" typed by the user would itself be replaced.
    return QStringLiteral("%1: \"%2\" não é um número válido.").arg(rotulo, citado);
}

// The one range check behind ConfereValor and LeTaxa, which differ only in the maximum. Zero and
// the maximum itself are accepted.
Resultado<> confereValor(double valor, double maximo, const QString &rotulo, const QString &digitado)
{
    // Has to come first: comparisons with NaN are false, so a NaN would slip past both tests below
    // and be accepted.
    if (!std::isfinite(valor))
        return Recusa{naoNumero(rotulo, citado(valor, digitado))};
    if (valor < 0)
        return Recusa{QStringLiteral("%1: \"%2\" não pode ser negativo.").arg(rotulo, citado(valor, digitado))};
    if (valor > maximo)
        return Recusa{QStringLiteral("%1: \"%2\" passa do limite de %3.")
                          .arg(rotulo, citado(valor, digitado), brasil().toString(maximo, 'f', 0))};
    return {};
}

// The text as a number: the shop's way ("1.234,56"), else with a decimal
// point ("1234.56").
std::optional<double> numeroDigitado(const QString &texto)
{
    bool ok = false;
    // The Brazilian reading wins when both are possible, so "1.234" is one thousand two hundred
    // and thirty-four. "2.5" is no valid grouping there, fails, and is read with a decimal point
    // on the second try.
    double v = brasil().toDouble(texto, &ok);
    if (!ok)
        v = QLocale::c().toDouble(texto, &ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

// The header's amounts and percentages with the captions of their fields.
const QList<std::pair<QString, QString>> &ValoresCabecalho()
{
    // ConfereValores walks this list, so a header amount added to the document is checked only
    // once it is listed here as well. The percentage PORCEN_FRETE is held to the limit of the
    // amounts, not to that of the item rates.
    static const QList<std::pair<QString, QString>> v{
        {QStringLiteral("VALORINICIAL"), QStringLiteral("Total dos Produtos")},
        {QStringLiteral("DESCONTO"), QStringLiteral("Desconto")},
        {QStringLiteral("VALORFRETE"), QStringLiteral("Valor Frete")},
        {QStringLiteral("DESPESAS"), QStringLiteral("Despesas Acessórios")},
        {QStringLiteral("TOTAL_ICMS"), QStringLiteral("Valor do ICMS")},
        {QStringLiteral("TOTAL_IPI"), QStringLiteral("Total do IPI")},
        {QStringLiteral("PORCEN_FRETE"), QStringLiteral("Indice Frete Compra %")},
        {QStringLiteral("SEGURO"), QStringLiteral("Seguro")},
        {QStringLiteral("VAL_TROCO"), QStringLiteral("Valor ICMS Substituição")}};
    return v;
}

} // namespace

// The one answer to a quantity that is blank, unreadable, zero or negative; LeQuantidade and
// ConfereQuantidade both give it.
const QString SemQuantidade = QStringLiteral("Você deve informar a quantidade");

Documento::Definicao definicao()
{
    Documento::Definicao d;
    d.tabela = Tabela;
    d.chave = QStringLiteral("CODENTRADA");
    d.colunas = {QStringLiteral("CODENTRADA"),     QStringLiteral("DATA"),          QStringLiteral("VALORINICIAL"),
                 QStringLiteral("DESCONTO"),       QStringLiteral("CODVENDA"),      QStringLiteral("CODDOCUMENTO"),
                 QStringLiteral("DTPRIPARCELA"),   QStringLiteral("STATUS"),        QStringLiteral("CODEMPRESA"),
                 QStringLiteral("NUM_DOC"),        QStringLiteral("CODFORNCEC"),    QStringLiteral("ENTRADA_SAIDA"),
                 QStringLiteral("CFOP"),           QStringLiteral("CODTRANSPORT"),  QStringLiteral("VALORFRETE"),
                 QStringLiteral("DESPESAS"),       QStringLiteral("TOTAL_ICMS"),    QStringLiteral("TOTAL_IPI"),
                 QStringLiteral("PORCEN_FRETE"),   QStringLiteral("OBS"),           QStringLiteral("SEGURO"),
                 QStringLiteral("VAL_TROCO"),      QStringLiteral("EM_CHAVEACESSO_NF"), QStringLiteral("EM_SERIE_NF"),
                 QStringLiteral("EM_MODELO_NF")};
    d.tabelaLinhas = TabelaItens;
    // COD_ITE_EN holds the note's CODENTRADA. In the same rows COD_ITEM is the product's code, so
    // one product can appear on several lines, and COD_ID is the number that tells those lines
    // apart.
    d.ligacao = QStringLiteral("COD_ITE_EN");
    d.chavesLinha = {QStringLiteral("COD_ITEM"), QStringLiteral("COD_ID")};
    d.idLinha = QStringLiteral("COD_ID");
    // Names such as CODEMRPRESA here and CODFORNCEC in the header are the spelling the SQL
    // statements below use too; correcting one in a single place would break the match.
    d.colunasLinhas = {QStringLiteral("COD_ITEM"),  QStringLiteral("COD_ID"),     QStringLiteral("CODBARRAS"),
                       QStringLiteral("QUANTIDADE"), QStringLiteral("DESCRICAO"), QStringLiteral("UNIDADE"),
                       QStringLiteral("PRECO_UNI"), QStringLiteral("IPI"),        QStringLiteral("ICMS"),
                       QStringLiteral("VALOR_TOTAL"), QStringLiteral("SERIE"),    QStringLiteral("CODEMRPRESA")};
    d.ordem = QStringLiteral("COD_ID");
    // A refused amount is the save's refusal, shown as the save's refusals
    // are, as an error (the screen checks before it saves).
    d.gravaJunto = [](Transaction &, const Documento &nota) -> Resultado<> {
        if (const Resultado<> r = ConfereValores(nota); !r)
            return Recusa{r.recusa().mensagem, QString(), Dialogs::Kind::Error};
        return {};
    };
    return d;
}

double Nota::total() const
{
    return Calculos::ValorTotalEntrada(*this);
}

namespace {

// The header's columns besides its totals.
const Mapeamento::Coluna<Nota> ColunasNota[] = {
    {"CODENTRADA", &Nota::codigo},
    {"DATA", &Nota::data},
    {"ENTRADA_SAIDA", &Nota::entradaSaida},
    {"DTPRIPARCELA", &Nota::dtPriParcela},
    {"NUM_DOC", &Nota::numDoc},
    {"STATUS", &Nota::status},
    {"CFOP", &Nota::cfop},
    {"OBS", &Nota::obs},
    {"EM_CHAVEACESSO_NF", &Nota::chaveAcesso},
    {"EM_SERIE_NF", &Nota::serieNf},
    {"EM_MODELO_NF", &Nota::modeloNf},
    {"CODEMPRESA", &Nota::empresa},
    {"CODFORNCEC", &Nota::fornecedor},
    {"CODDOCUMENTO", &Nota::transacao},
    {"CODVENDA", &Nota::plano},
    {"TOTAL_ICMS", &Nota::totalIcms},
    {"PORCEN_FRETE", &Nota::porcenFrete},
};

} // namespace

Nota notaDe(const Documento &documento)
{
    Nota n;
    // Two passes fill one note: the totals that the base struct holds go in first, then the filled
    // note is handed to the second pass as its starting value, so that the header's own columns
    // are added to those totals instead of replacing them.
    static_cast<Calculos::TotaisEntrada &>(n) =
        Mapeamento::doRegistro(Calculos::ColunasTotaisEntrada(), documento.cabecalho());
    n = Mapeamento::doRegistro<Nota>(ColunasNota, documento.cabecalho(), std::move(n));
    n.status = n.status.trimmed();
    n.cfop = n.cfop.trimmed();
    return n;
}

// What a new note holds before anyone types. The first instalment falls thirty days on, not one
// calendar month: a note opened on 10 January gets 9 February. NovaNota writes these values as
// they stand and adds only the key.
QVariantMap padroesNovaNota(const QDate &hoje, int empresa)
{
    return {{QStringLiteral("DATA"), hoje},
            {QStringLiteral("ENTRADA_SAIDA"), hoje},
            {QStringLiteral("DTPRIPARCELA"), hoje.addDays(30)},
            {QStringLiteral("STATUS"), QStringLiteral("ENTRADA")},
            {QStringLiteral("CODEMPRESA"), empresa},
            {QStringLiteral("CODDOCUMENTO"), 0},
            {QStringLiteral("CODVENDA"), 1},
            {QStringLiteral("CFOP"), QStringLiteral("1102")},
            {QStringLiteral("EM_SERIE_NF"), QStringLiteral("1 ")},
            {QStringLiteral("EM_MODELO_NF"), QStringLiteral("55")}};
}

// The row is inserted at once, before the screen has any content for it, so a note that is then
// abandoned remains as an empty header until DescartaNotaVazia removes it. The caller commits.
int NovaNota(Transaction &tx, const QDate &hoje, int empresa)
{
    const int codigo =
        int(Chaves::ProximoCodigoNext(tx, QStringLiteral("CODENTRADA"), QStringLiteral("CODENTRADA"), Tabela));
    QVariantMap v = padroesNovaNota(hoje, empresa);
    v.insert(QStringLiteral("CODENTRADA"), codigo);
    QStringList colunas = v.keys();
    QVariantList valores;
    // The values are collected by walking the same key list that names the columns, which keeps
    // each one level with its placeholder; a new default needs no change to the INSERT.
    for (const QString &c : colunas)
        valores << v.value(c);
    Sql::executa(tx,
                 QStringLiteral("INSERT INTO ENTRADAMERCADORIA (%1) VALUES (%2)")
                     .arg(colunas.join(QStringLiteral(", ")),
                          QStringList(colunas.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
                 valores);
    return codigo;
}

std::optional<Transacao> LeTransacao(QSqlDatabase db, int codigo)
{
    QSqlQuery q = Sql::consulta(db, SqlTransacao, {codigo});
    return transacaoDe(q);
}

// The same query inside the caller's transaction, used by the checks and by the item entry, which
// must see what that transaction has already written.
std::optional<Transacao> LeTransacao(Transaction &tx, int codigo)
{
    QSqlQuery q = Sql::executa(tx, SqlTransacao, {codigo});
    return transacaoDe(q);
}

// Prepares an item from the product with this bar code, without writing anything; none when no
// product has it. The caller's current price stays unless the price base is "COMPRA" or "CUSTO",
// which take the product's purchase or cost price.
std::optional<Item> ItemDoProduto(QSqlDatabase db, const QString &codBarras, const QString &basePreco,
                                  double precoAtual)
{
    QSqlQuery q = Sql::consulta(db, SqlProdutoDoItem, {codBarras});
    if (!q.next())
        return std::nullopt;
    ProdutoDoItem p;
    Mapeamento::preenche<ProdutoDoItem>(p, ColunasProdutoDoItem, q, 0);
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    // A missing percentage gives a null string rather than "0". LancaItem stores a null string as
    // NULL, so the absence survives into the item's row if the field is left alone.
    auto percentual = [&](const std::optional<double> &v) {
        return v ? br.toString(*v, 'g', QLocale::FloatingPointShortest) : QString();
    };
    Item i;
    i.produto = p.produto;
    i.codBarras = p.codBarras;
    i.descricao = p.descricao;
    i.unidade = p.unidade;
    i.serie = p.serie.trimmed();
    i.precoUnitario = precoAtual;
    if (basePreco == QLatin1String("COMPRA"))
        i.precoUnitario = p.precoCompra;
    else if (basePreco == QLatin1String("CUSTO"))
        i.precoUnitario = p.precoCusto;
    // LeTaxa refuses more than four characters, so the text is kept to that length. It is cut, not
    // rounded: 17.5 fits whole as "17,5", while 12.75 becomes "12,7".
    i.icms = percentual(p.icms).left(4);
    i.ipi = percentual(p.ipi).left(4);
    i.valorTotal = i.quantidade * i.precoUnitario;
    return i;
}

// Text of 13 characters or more passes as typed, without a test for digits. Anything shorter must
// be a whole number and is filled with zeros on the left: "7891" becomes "0000000007891". Blank
// text is not a number, so it is refused.
Resultado<QString> CompletaCodigoBarras(const QString &digitado)
{
    const QString t = digitado.trimmed();
    if (t.size() >= 13)
        return t;
    bool ok = false;
    const qlonglong n = t.toLongLong(&ok);
    if (!ok || n < 0)
        return Recusa{QStringLiteral("Código de barras inválido: \"%1\".").arg(digitado)};
    return QStringLiteral("%1").arg(n, 13, 10, QLatin1Char('0'));
}

double MaximoValor()
{
    // The largest amount Dinheiro holds, turned from cents into reais. It bounds quantities as
    // well as prices and totals.
    return double(Dinheiro::MaximoCentavos) / 100.0;
}

Resultado<> ConfereValor(double valor, const QString &rotulo, const QString &digitado)
{
    return confereValor(valor, MaximoValor(), rotulo, digitado);
}

// A blank field counts as zero here, unlike in LeTaxa, where blank means that no rate was given.
// The refusals quote the trimmed text.
Resultado<double> LeValor(const QString &digitado, const QString &rotulo)
{
    const QString t = digitado.trimmed();
    if (t.isEmpty())
        return 0.0;
    const std::optional<double> v = numeroDigitado(t);
    if (!v)
        return Recusa{naoNumero(rotulo, t)};
    if (auto r = ConfereValor(*v, rotulo, t); !r)
        return r.recusa();
    return *v;
}

// Success has two forms: a number, or an empty optional for a blank field. Callers must test the
// result for a refusal first and then the optional inside it, as LancaItem does before it touches
// the product's ICMS difference.
Resultado<std::optional<double>> LeTaxa(const QString &digitado, const QString &rotulo)
{
    const QString t = digitado.trimmed();
    if (t.isEmpty())
        return std::optional<double>();
    // The length is tested before the number is read, so "12,75" is refused for its five
    // characters although it is a valid number, while "18,5" passes.
    if (t.size() > 4)
        return Recusa{QStringLiteral("%1: no máximo 4 caracteres.").arg(rotulo)};
    const std::optional<double> v = numeroDigitado(t);
    if (!v)
        return Recusa{naoNumero(rotulo, t)};
    if (auto r = confereValor(*v, MaximoTaxa, rotulo, t); !r)
        return r.recusa();
    return v;
}

// Spaces around the unit and its case do not matter, so " kg" counts as "KG". A unit that is not
// listed, blank included, is counted whole.
bool UnidadeFracionada(const QString &unidade)
{
    static const QStringList fracionadas{QStringLiteral("KG"), QStringLiteral("G"),  QStringLiteral("GR"),
                                         QStringLiteral("MG"), QStringLiteral("L"),  QStringLiteral("LT"),
                                         QStringLiteral("ML"), QStringLiteral("M"),  QStringLiteral("MT"),
                                         QStringLiteral("CM"), QStringLiteral("M2"), QStringLiteral("M3"),
                                         QStringLiteral("TON")};
    return fracionadas.contains(unidade.trimmed().toUpper());
}

// The tests run from the general to the particular: a finite number, above zero, within the limit,
// and last whether a fraction is allowed. A quantity of 2,5 passes for "KG", but is refused for
// "UN", and also for "KG" when the product is controlled by serial number, since each serial
// stands for one whole piece.
Resultado<> ConfereQuantidade(double q, const QString &unidade, bool serial, const QString &digitado)
{
    if (!std::isfinite(q))
        return Recusa{naoNumero(RotuloQuantidade, citado(q, digitado))};
    if (!(q > 0))
        return Recusa{SemQuantidade};
    if (auto r = ConfereValor(q, RotuloQuantidade, digitado); !r)
        return r;
    if (q != std::floor(q) && (serial || !UnidadeFracionada(unidade))) {
        // In the sale screen's words for a unit counted whole.
        Numero::Regra inteira = Numero::quantidade(RotuloQuantidade, true);
        // The size was tested above against this same limit. Giving it to the rule as well keeps
        // the refusal about the fraction, not about some other maximum.
        inteira.maximo = MaximoValor();
        return Recusa{Numero::recusa(q, inteira, digitado)};
    }
    return {};
}

Resultado<double> LeQuantidade(const QString &digitado, const QString &unidade, bool serial)
{
    const QString t = digitado.trimmed();
    if (t.isEmpty())
        return Recusa{SemQuantidade};
    // Read as the field reads it: "2.5" is two and a half, as "2,5" is.
    const std::optional<double> q = numeroDigitado(t);
    // Unreadable text gets the same message as a blank field, where LeValor would quote the text
    // as an invalid number.
    if (!q)
        return Recusa{SemQuantidade};
    if (auto r = ConfereQuantidade(*q, unidade, serial, t); !r)
        return r.recusa();
    return *q;
}

// Repeats the checks on the finished item, whatever the screen tested before, because LancaItem
// writes from the struct and not from the typed text. With no typed text to pass on, refusals
// about quantity and amounts quote the number itself.
Resultado<> ConfereItem(const Item &item)
{
    if (auto r = ConfereQuantidade(item.quantidade, item.unidade, item.serie.trimmed() == QLatin1String("SIM")); !r)
        return r;
    if (auto r = ConfereValor(item.precoUnitario, QStringLiteral("Preço Compra")); !r)
        return r;
    // Tested separately because a quantity and a price that each keep within the limit can still
    // multiply to a total beyond it.
    if (auto r = ConfereValor(item.quantidade * item.precoUnitario, QStringLiteral("Valor Total")); !r)
        return r;
    if (auto r = LeTaxa(item.ipi, QStringLiteral("I.P.I.")); !r)
        return r.recusa();
    if (auto r = LeTaxa(item.icms, QStringLiteral("ICMS")); !r)
        return r.recusa();
    return {};
}

Resultado<> ConfereValores(const Documento &nota)
{
    for (const auto &[coluna, rotulo] : ValoresCabecalho()) {
        const QVariant v = nota.valor(coluna);
        // A column that is absent or NULL was not filled in, which is allowed; only a value that
        // is present has to be a number within the limits.
        if (!v.isValid() || v.isNull())
            continue;
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok)
            return Recusa{naoNumero(rotulo, v.toString())};
        if (auto r = ConfereValor(d, rotulo); !r)
            return r;
    }
    return {};
}

// Adds an item to a stored note and returns its COD_ID. The checks and the reading of the note
// come before the first write. A refusal by the stock move comes after the item's INSERT, so the
// caller must not commit once this returns a refusal.
Resultado<int> LancaItem(Transaction &tx, int codEntrada, const Item &item, int empresaSessao)
{
    if (item.produto <= 0)
        return Recusa{QStringLiteral("Produto não encontrado!")};
    if (auto r = ConfereItem(item); !r)
        return r.recusa();
    const Resultado<NotaGravada> lida = leNota(tx, codEntrada);
    if (!lida)
        return lida.recusa();
    const NotaGravada &nota = *lida;
    // The largest COD_ID plus one (0 for the first item of all), read through
    // the descending index on COD_ID.
    const int codId = Chaves::ProximaChaveOuZero(tx, TabelaItens, QStringLiteral("COD_ID"));
    // A null string is bound as a typed null and stored as NULL, whereas an empty one is stored as
    // empty text.
    auto texto = [](const QString &s) { return s.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s); };
    // The total is worked out again from quantity and price, so item.valorTotal has no say in what
    // is stored. The row carries the session's company, while the stock below moves in the note's
    // company; the two may differ.
    Sql::executa(tx,
                 QStringLiteral("INSERT INTO ITENS_ENTRADA (COD_ITE_EN, COD_ITEM, COD_ID, PRECO_UNI, VALOR_TOTAL, "
                                "CODEMRPRESA, CODBARRAS, QUANTIDADE, IPI, ICMS, DESCRICAO, UNIDADE, SERIE) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {codEntrada, item.produto, codId, item.precoUnitario, item.quantidade * item.precoUnitario,
                  empresaSessao, texto(item.codBarras), item.quantidade, texto(item.ipi), texto(item.icms),
                  texto(item.descricao), texto(item.unidade), texto(item.serie)});
    // Empty means that the transaction does not move stock; otherwise it holds the answer of the
    // move. The test after the two branches therefore asks first whether there was a move at all.
    std::optional<Resultado<double>> movido;
    if (nota.estoque == QLatin1String("ENTRADA"))
        movido = Estoque::movimenta(tx, item.produto, nota.empresa, item.quantidade,
                                    {Estoque::Carimbo::Entrada, Clock::today()});
    else if (nota.estoque == QLatin1String("SAIDA"))
        movido = Estoque::movimenta(tx, item.produto, nota.empresa, -item.quantidade,
                                    {Estoque::Carimbo::Venda, Clock::today()});
    if (movido && !*movido)
        return movido->recusa();

    // The ICMS difference of the product (debit minus the credit typed,
    // checked above).
    if (const std::optional<double> credito = LeTaxa(item.icms, QStringLiteral("ICMS")).valor())
        Sql::executa(tx,
                     QStringLiteral("UPDATE PRODUTOS SET DESCONTO_S_PRECOCOMPRA = DEBITO_ICMS - ? "
                                    "WHERE CODPRODUTO = ? AND DEBITO_ICMS > 0"),
                     {*credito, item.produto});
    // Gets only the note's key, so it has to run after the INSERT for the new item to be part of
    // the stored total.
    Calculos::AtualizaValorInicialEntrada(tx, codEntrada);
    return codId;
}

// Removes one item in one of two ways. With devolveEstoque the stock move is reversed and the
// item's serial numbers go with it. Without it the stock stays as it is, and an item that still
// has serial numbers is refused.
Resultado<> ExcluiItem(Transaction &tx, int codEntrada, int codId, bool devolveEstoque)
{
    // Both keys are in the condition, so an item of another note is refused as absent. Product and
    // quantity are read now because the reversal needs them and the row is deleted further down.
    QSqlQuery q = Sql::executa(tx,
                               QStringLiteral("SELECT COD_ITEM, QUANTIDADE FROM ITENS_ENTRADA "
                                              "WHERE COD_ITE_EN = ? AND COD_ID = ?"),
                               {codEntrada, codId});
    if (!q.next())
        return Recusa{QStringLiteral("Não existe nenhum produto lançado!! ")};
    const int produto = q.value(0).toInt();
    const double quantidade = q.value(1).toDouble();
    const bool temSeries =
        Sql::valor(tx, QStringLiteral("SELECT FIRST 1 1 FROM SERIE WHERE SE_CODITEM_ID = ?"), {codId}).isValid();
    if (devolveEstoque) {
        const Resultado<NotaGravada> nota = leNota(tx, codEntrada);
        if (!nota)
            return nota.recusa();
        if (Resultado<> r = desfazMovimento(tx, *nota, produto, quantidade, Estoque::Carimbo::Devolucao,
                                            Estoque::Carimbo::Devolucao);
            !r)
            return r;
        Sql::executa(tx, QStringLiteral("DELETE FROM SERIE WHERE SE_CODITEM_ID = ? AND SE_CODPRODUTO = ?"),
                     {codId, produto});
    } else if (temSeries) {
        // Deleting the item here would leave serial numbers pointing to a COD_ID that no longer
        // exists, so they have to be removed first.
        return Recusa{QStringLiteral("Exite série(s) registrada(s) para este PRODUTO \n"
                                     "é nescessário (Excluir primeiro série(s))!!")};
    }
    Sql::executa(tx, QStringLiteral("DELETE FROM ITENS_ENTRADA WHERE COD_ITE_EN = ? AND COD_ID = ?"),
                 {codEntrada, codId});
    Calculos::AtualizaValorInicialEntrada(tx, codEntrada);
    return {};
}

// Guards a header about to be saved against the stored one. Reversals use the stored company and
// effect: if 10 pieces entered company 1 and the note then moved to company 2, deleting it would
// take the 10 from company 2. A note without items has moved nothing and may change freely.
Resultado<> ConfereCabecalho(Transaction &tx, int codEntrada, int codDocumento, int empresa)
{
    if (QuantidadeItens(tx, codEntrada) == 0)
        return {};
    const Resultado<NotaGravada> nota = leNota(tx, codEntrada);
    if (!nota)
        return nota.recusa();
    const auto t = LeTransacao(tx, codDocumento);
    const QString estoque = t ? t->estoque : QString();
    // Effects other than the two that move stock all count as the same empty one, so a note may
    // switch between two transactions that leave the stock alone. Going from "ENTRADA" to "SAIDA",
    // or from either to none, is refused.
    auto move = [](const QString &e) {
        return e == QLatin1String("ENTRADA") || e == QLatin1String("SAIDA") ? e : QString();
    };
    if (empresa != nota->empresa || move(estoque) != move(nota->estoque))
        return Recusa{QStringLiteral("Esta nota já tem itens lançados: a empresa e o efeito da transação no "
                                     "estoque não podem mudar. Exclua os itens antes.")};
    return {};
}

// A count returns a row even for a note that does not exist, so the answer is then 0 and not a
// failure.
int QuantidadeItens(Transaction &tx, int codEntrada)
{
    return Sql::valor(tx, QStringLiteral("SELECT COUNT(*) FROM ITENS_ENTRADA WHERE COD_ITE_EN = ?"), {codEntrada})
        .toInt();
}

// A receivable keeps its sale's key in CONT_CODENTRADA, the column that
// names a payable's note: a note's titles are the ones that are not
// receivables.
const QString SoPagar = QStringLiteral("COALESCE(CONT_TIPOCONTA, 1) <> 2");

// Deletes a note with all that hangs on it, or refuses and leaves the commit out. The paid-title
// test comes before any write. The stock is reversed while the items still exist, because their
// sums say how much to move, and the header goes last.
Resultado<> ExcluiNota(Transaction &tx, int codEntrada)
{
    const Resultado<NotaGravada> nota = leNota(tx, codEntrada);
    if (!nota)
        return nota.recusa();
    if (Sql::valor(tx,
                   QStringLiteral("SELECT FIRST 1 1 FROM CONTA WHERE CONT_CODENTRADA = ? AND CONT_SITUACAO = 'Paga' AND ") +
                       SoPagar,
                   {codEntrada})
            .isValid())
        return Recusa{QStringLiteral("Esta entrada tem conta a pagar já paga: não pode ser excluída.")};

    // One move per product and company: the sum of its items.
    QSqlQuery q = Sql::executa(tx,
                               QStringLiteral("SELECT COD_ITEM, SUM(QUANTIDADE) FROM ITENS_ENTRADA "
                                              "WHERE COD_ITE_EN = ? GROUP BY COD_ITEM"),
                               {codEntrada});
    // The sums are read into a list before the first move, so the query is no longer being walked
    // while the stock statements run in the same transaction. Two lines of 3 and 4 of one product
    // become a single move of 7.
    QList<std::pair<int, double>> produtos;
    while (q.next())
        produtos.append({q.value(0).toInt(), q.value(1).toDouble()});
    for (const auto &[produto, quantidade] : produtos)
        if (Resultado<> r =
                desfazMovimento(tx, *nota, produto, quantidade, Estoque::Carimbo::Entrada, Estoque::Carimbo::Venda);
            !r)
            return r;

    // Finds the serial numbers through the note's items, so it must run before the items are
    // deleted. The next statement takes those tied to the note itself.
    Sql::executa(tx,
                 QStringLiteral("DELETE FROM SERIE WHERE SE_CODITEM_ID IN "
                                "(SELECT COD_ID FROM ITENS_ENTRADA WHERE COD_ITE_EN = ?)"),
                 {codEntrada});
    Sql::executa(tx, QStringLiteral("DELETE FROM SERIE WHERE SE_CODENTRADA = ?"), {codEntrada});
    Sql::executa(tx, QStringLiteral("DELETE FROM ITENS_ENTRADA WHERE COD_ITE_EN = ?"), {codEntrada});
    Titulos::excluiTitulosDaEntrada(tx, codEntrada);
    Sql::executa(tx, QStringLiteral("DELETE FROM ENTRADAMERCADORIA WHERE CODENTRADA = ?"), {codEntrada});
    return {};
}

std::optional<Fornecedor> LeFornecedor(QSqlDatabase db, int controle)
{
    QSqlQuery q = Sql::consulta(db, QStringLiteral("SELECT CONTROLE, EMPRESA, ESTADO FROM TBFORNECEDOR WHERE CONTROLE = ?"),
                                {controle});
    if (!q.next())
        return std::nullopt;
    Fornecedor f;
    Mapeamento::preenche<Fornecedor>(f, ColunasFornecedor, q, 0);
    f.estado = f.estado.trimmed();
    return f;
}

// The city parameter wins when it is not blank; otherwise the state comes from the company's row.
// The result is empty when neither has one.
QString EstadoDaLoja(QSqlDatabase db, const QString &parametroCidade, int empresa)
{
    const QString uf = parametroCidade.trimmed();
    if (!uf.isEmpty())
        return uf;
    return Sql::valor(db, QStringLiteral("SELECT SIGLA_UF FROM EMPRESA WHERE CODEMPRESA = ?"), {empresa})
        .toString()
        .trimmed();
}

// Number, supplier and type must all match. When several notes do, MIN picks the one with the
// lowest code; when none does, it yields NULL and the answer is none.
std::optional<int> LocalizaNota(QSqlDatabase db, const QString &numDoc, int fornecedor, const QString &tipo)
{
    return inteiro(Sql::valor(db,
                              QStringLiteral("SELECT MIN(CODENTRADA) FROM ENTRADAMERCADORIA "
                                             "WHERE NUM_DOC = ? AND CODFORNCEC = ? AND STATUS = ?"),
                              {numDoc, fornecedor, tipo}));
}

std::optional<int> LocalizaNotaPorCodigo(QSqlDatabase db, int codEntrada)
{
    return inteiro(Sql::valor(db, QStringLiteral("SELECT CODENTRADA FROM ENTRADAMERCADORIA WHERE CODENTRADA = ?"),
                              {codEntrada}));
}

std::optional<int> PrimeiraNota(QSqlDatabase db)
{
    return inteiro(Sql::valor(db, QStringLiteral("SELECT MIN(CODENTRADA) FROM ENTRADAMERCADORIA")));
}

std::optional<int> UltimaNota(QSqlDatabase db)
{
    return inteiro(Sql::valor(db, QStringLiteral("SELECT MAX(CODENTRADA) FROM ENTRADAMERCADORIA")));
}

// Steps to the nearest lower code that exists, so gaps left by deleted notes are skipped, and the
// given code need not exist itself. Before the first note the answer is none; ProximaNota works
// the same way upwards.
std::optional<int> NotaAnterior(QSqlDatabase db, int codEntrada)
{
    return inteiro(
        Sql::valor(db, QStringLiteral("SELECT MAX(CODENTRADA) FROM ENTRADAMERCADORIA WHERE CODENTRADA < ?"), {codEntrada}));
}

std::optional<int> ProximaNota(QSqlDatabase db, int codEntrada)
{
    return inteiro(
        Sql::valor(db, QStringLiteral("SELECT MIN(CODENTRADA) FROM ENTRADAMERCADORIA WHERE CODENTRADA > ?"), {codEntrada}));
}

// Turns a search key and the typed text into a query with bound values; the key must match one of
// the captions exactly, accents included, and any other gives none. The name keys match from the
// beginning, the "por Trecho" keys anywhere in the name.
std::optional<Consulta> ConsultaFornecedor(const QString &chave, const QString &texto)
{
    const QString base = QStringLiteral("SELECT * FROM TBFORNECEDOR WHERE ");
    const QString like = QStringLiteral(" LIKE ? ESCAPE '\\'");
    QString escapado = texto;
    // The backslash is doubled first; done last, it would double the ones just added before "%"
    // and "_". A typed "50%" becomes "50\%" and matches a literal percent sign.
    escapado.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('%'), QStringLiteral("\\%"))
        .replace(QLatin1Char('_'), QStringLiteral("\\_"));
    if (chave == QStringLiteral("Código")) {
        bool ok = false;
        const int n = texto.trimmed().toInt(&ok);
        // Text that is not a whole number searches for supplier -1 instead of being refused.
        return Consulta{base + QStringLiteral("CONTROLE = ?"), {ok ? n : -1}};
    }
    if (chave == QStringLiteral("Razão Social") || chave == QStringLiteral("Nome"))
        return Consulta{base + QStringLiteral("EMPRESA") + like, {escapado + QLatin1Char('%')}};
    if (chave == QStringLiteral("TELEFONE"))
        return Consulta{base + QStringLiteral("TELEFONE = ?"), {texto}};
    if (chave == QStringLiteral("CIDADE"))
        return Consulta{base + QStringLiteral("CIDADE = ?"), {texto}};
    if (chave == QStringLiteral("UF"))
        return Consulta{base + QStringLiteral("ESTADO = ?"), {texto}};
    if (chave == QStringLiteral("CPF/CNPJ"))
        return Consulta{base + QStringLiteral("CGC = ?"), {texto}};
    if (chave == QStringLiteral("Razão Social por Trecho"))
        return Consulta{base + QStringLiteral("EMPRESA") + like, {QLatin1Char('%') + escapado + QLatin1Char('%')}};
    if (chave == QStringLiteral("Fantasia por Trecho"))
        return Consulta{base + QStringLiteral("FANTASIA") + like, {QLatin1Char('%') + escapado + QLatin1Char('%')}};
    return std::nullopt;
}

std::optional<Consulta> ConsultaCompras(const QString &chave, const QString &texto)
{
    // The inner JOIN leaves out notes whose CODFORNCEC has no supplier row, so such a note does
    // not show up under any of these keys.
    const QString base = QStringLiteral("SELECT E.CODENTRADA, E.NUM_DOC, F.EMPRESA, F.FANTASIA, E.DATA, "
                                        "E.VALORINICIAL FROM ENTRADAMERCADORIA E JOIN TBFORNECEDOR F "
                                        "ON F.CONTROLE = E.CODFORNCEC WHERE ");
    if (chave == QStringLiteral("Por Código Fornecedor")) {
        bool ok = false;
        const int n = texto.trimmed().toInt(&ok);
        return Consulta{base + QStringLiteral("F.CONTROLE = ? ORDER BY E.CODENTRADA"), {ok ? n : -1}};
    }
    // The three spaces belong to the caption and must stay equal to what the caller passes. The
    // search goes by the supplier's FANTASIA, not by EMPRESA.
    if (chave == QStringLiteral("Por Nome   Fornecedor")) {
        QString escapado = texto;
        escapado.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
            .replace(QLatin1Char('%'), QStringLiteral("\\%"))
            .replace(QLatin1Char('_'), QStringLiteral("\\_"));
        return Consulta{base + QStringLiteral("F.FANTASIA LIKE ? ESCAPE '\\' ORDER BY E.CODENTRADA"),
                        {QLatin1Char('%') + escapado + QLatin1Char('%')}};
    }
    if (chave == QStringLiteral("Número NF"))
        return Consulta{base + QStringLiteral("E.NUM_DOC = ? ORDER BY E.CODENTRADA"), {texto}};
    return std::nullopt;
}

// Returns how many items the note has. It deletes the note only when there are none and descarta
// is set; otherwise it just counts, and returns without a commit. A 0 therefore means an empty
// note, whether it was deleted now or kept.
Resultado<int> DescartaNotaVazia(QSqlDatabase db, int codEntrada, bool descarta)
{
    Transaction tx(db);
    const int itens = QuantidadeItens(tx, codEntrada);
    if (itens > 0 || !descarta)
        return itens;
    if (const Resultado<> r = ExcluiNota(tx, codEntrada); !r)
        return r.recusa();
    tx.commit();
    return 0;
}

Resultado<Lancamento> LancaItemNaNota(QSqlDatabase db, const Documento &nota, const Item &item, int empresaSessao)
{
    const int codEntrada = nota.chave().toInt();
    // The order matters. The header is checked against the stored row before GravaDocumento
    // overwrites that row, and it is saved before LancaItem, which reads company and stock effect
    // back from the database. One transaction spans them all, so the header and its item belong to
    // the same commit.
    return emTransacaoVerificada(db, [&](Transaction &tx) -> Resultado<Lancamento> {
        if (auto r = ConfereCabecalho(tx, codEntrada, nota.valor(QStringLiteral("CODDOCUMENTO")).toInt(),
                                      nota.valor(QStringLiteral("CODEMPRESA")).toInt());
            !r)
            return r.recusa();
        Lancamento l;
        Resultado<Documento> gravado = GravaDocumento(tx, nota);
        if (!gravado)
            return gravado.recusa();
        l.gravado = std::move(gravado.valor());
        const Resultado<int> id = LancaItem(tx, codEntrada, item, empresaSessao);
        if (!id)
            return id.recusa();
        l.codId = *id;
        // Read from the document as saved, so the effect handed back is that of the transaction
        // now stored; it is empty when the code names none.
        const auto t = LeTransacao(tx, l.gravado.valor(QStringLiteral("CODDOCUMENTO")).toInt());
        l.estoque = t ? t->estoque : QString();
        return l;
    });
}

// The number chooses the field: bar code, start of the description, price, supplier code or any
// part of the description. Unlike the supplier searches, a price or code that cannot be read is
// refused with a message, and so is an unknown key.
ConsultaDigitada ConsultaProduto(int chave, const QString &texto)
{
    using Talvez = std::optional<ConsultaProdutos>;
    const QString base = QStringLiteral("SELECT CODPRODUTO, CODBARRAS, DESCRICAO, UNIDADE, PRECOVENDA FROM PRODUTOS WHERE ");
    QString esc = texto;
    esc.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('%'), QStringLiteral("\\%"))
        .replace(QLatin1Char('_'), QStringLiteral("\\_"));
    switch (chave) {
    case 0: return Talvez(ConsultaProdutos{base + QStringLiteral("CODBARRAS = ?"), {texto}});
    case 1:
        return Talvez(ConsultaProdutos{base + QStringLiteral("DESCRICAO LIKE ? ESCAPE '\\'"), {esc + QLatin1Char('%')}});
    case 2: {
        bool ok = false;
        // Only the Brazilian reading is tried here, without the second attempt with a decimal
        // point that numeroDigitado makes. The price must then be equal to the stored one.
        const double v = QLocale(QLocale::Portuguese, QLocale::Brazil).toDouble(texto.trimmed(), &ok);
        if (!ok)
            return PesquisaProdutos::recusa(QStringLiteral("\"%1\" não é um preço válido.").arg(texto));
        return Talvez(ConsultaProdutos{base + QStringLiteral("PRECOVENDA = ?"), {v}});
    }
    case 3: {
        bool ok = false;
        const int n = texto.trimmed().toInt(&ok);
        if (!ok)
            return PesquisaProdutos::recusa(QStringLiteral("\"%1\" não é um código de fornecedor.").arg(texto));
        return Talvez(ConsultaProdutos{base + QStringLiteral("CODFORNECEDOR = ?"), {n}});
    }
    case 4:
        return Talvez(ConsultaProdutos{base + QStringLiteral("DESCRICAO LIKE ? ESCAPE '\\'"),
                                       {QLatin1Char('%') + esc + QLatin1Char('%')}});
    default: return PesquisaProdutos::recusa(QStringLiteral("Você não selecionou chave de pesquisa"));
    }
}

// The first entry is also the STATUS that padroesNovaNota gives a new note.
QStringList Tipos()
{
    return {QStringLiteral("ENTRADA"), QStringLiteral("SAIDA"), QStringLiteral("ORCAMEN")};
}

} // namespace EntradaMercadoria
