/*
 * Reads the sales, goods-inward notes, till reductions and products of a period and turns them
 * into the fixed-width text records of a Sintegra file. The work has two steps: le() fills a Dados
 * for the back office or the till, and geraRegistros() builds the records from it without touching
 * the database. A bad value in a document does not stop the reading; it is kept as an error text
 * on that document, and one error from either step leaves the result without records. Money
 * travels as whole cents. bytes() then encodes the finished records for the file.
 */
#include "finance/fiscal/logic/Sintegra.h"

#include "core/Calculos.h"
#include "core/Config.h"
#include "core/Dinheiro.h"
#include "core/Mapeamento.h"
#include "core/RateioDesconto.h"
#include "core/Sql.h"
#include "core/Transaction.h"
#include "core/ZelkLib.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>

namespace Sintegra {

namespace {

// Characters in every record. geraRegistros reports a record of another length, and bytes() adds
// two more for the line end.
constexpr int Largura = 126;

// Runs `sql`, whose "%1" is a list of bound markers, over `codigos` in slices
// of 200, so the statement stays small and each slice is read through the
// index of its key (a join of the period's documents to their lines let the
// optimizer read every line of the table). Each row is handed over read by
// the columns of `colunas`.
template<typename T, typename Fn>
void emFatias(const QSqlDatabase &db, const QString &sql, const QList<int> &codigos, Mapeamento::Tabela<T> colunas,
              Fn &&linha)
{
    // A list of 450 codes runs three statements, with 200, 200 and 50 markers. An empty list runs
    // none, so an empty IN () is never sent. ORDER BY works only inside a slice, so a caller that
    // wants the rows in order throughout passes its codes sorted.
    for (qsizetype i = 0; i < codigos.size(); i += 200) {
        const QList<int> fatia = codigos.mid(i, 200);
        QStringList marcas;
        QVariantList valores;
        for (int c : fatia) {
            marcas << QStringLiteral("?");
            valores << c;
        }
        QSqlQuery q = Sql::consulta(db, sql.arg(marcas.join(QLatin1Char(','))), valores);
        const Mapeamento::Leitor<T> le(colunas, q);
        while (Sql::proxima(q))
            linha(le(q));
    }
}

// One record built field by field: texts are cut or filled with blanks on
// the right, numbers filled with zeros on the left; a number that does not
// fit its width, or a text that should be a number and is not, is noted.
class Registro {
public:
    // The record type opens the text, and each setter appends and returns the record. A field's
    // position therefore comes only from the order of the chained calls and the widths before it.
    explicit Registro(const char *tipo) : m_texto(QLatin1String(tipo)) {}

    // The length is not checked here; a constant of the wrong size shows up only in guarda's test
    // of the whole record.
    Registro &fixo(const QString &t)
    {
        m_texto += t;
        return *this;
    }
    // Control characters become blanks one for one, because a line break stored in an address
    // would split the record in two. A text that is too long is cut without an error, unlike a
    // number.
    Registro &texto(const QString &t, int largura)
    {
        QString v = t;
        for (QChar &c : v)
            if (c.unicode() < 0x20 || c.unicode() == 0x7F)
                c = QLatin1Char(' ');
        m_texto += v.left(largura).leftJustified(largura, QLatin1Char(' '));
        return *this;
    }
    Registro &brancos(int largura) { return fixo(QString(largura, QLatin1Char(' '))); }
    // Digits of a stored text ("55", "001", "0123"), filled to the width.
    Registro &digitos(const QString &t, int largura, const char *campo)
    {
        // An empty text is an error too, so a caller that accepts a missing value passes "0"
        // instead. Zeros are still appended after an error, which keeps the later fields in place
        // and lets them be checked in the same run.
        const QString v = t.trimmed();
        if (v.isEmpty() || SoNumeros(v) != v) {
            m_erros << QStringLiteral("%1 \"%2\" não é um número").arg(QString::fromUtf8(campo), v);
            m_texto += QString(largura, QLatin1Char('0'));
            return *this;
        }
        return numero(v, largura, campo);
    }
    Registro &valor(qint64 v, int largura, const char *campo)
    {
        // The layout's numbers have no sign, so a negative amount is noted and zero takes its
        // place. The note alone is enough to keep the records from being returned.
        if (v < 0) {
            m_erros << QStringLiteral("%1 negativo").arg(QString::fromUtf8(campo));
            v = 0;
        }
        return numero(QString::number(v), largura, campo);
    }
    Registro &data(const QDate &d, const char *campo)
    {
        // Eight zeros hold the place of an invalid date, so the record keeps its width while the
        // error is noted.
        if (!d.isValid())
            m_erros << QStringLiteral("%1 sem data").arg(QString::fromUtf8(campo));
        m_texto += d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : QStringLiteral("00000000");
        return *this;
    }
    const QString &texto() const { return m_texto; }
    const QStringList &erros() const { return m_erros; }

private:
    Registro &numero(const QString &digitos, int largura, const char *campo)
    {
        // Leading zeros go only while the number is too wide: in three digits "0123" becomes
        // "123", and "1234" is noted as an error and cut to "234" just to keep the width. A
        // shorter "55" becomes "055".
        QString v = digitos;
        while (v.size() > largura && v.startsWith(QLatin1Char('0')))
            v.remove(0, 1);
        if (v.size() > largura) {
            m_erros << QStringLiteral("%1 %2 não cabe em %3 dígitos").arg(QString::fromUtf8(campo), v).arg(largura);
            v = v.right(largura);
        }
        m_texto += v.rightJustified(largura, QLatin1Char('0'));
        return *this;
    }

    QString m_texto;
    QStringList m_erros;
};

// Names the document at the head of its error messages. The code is given beside the number
// because the number is typed data that may be blank or repeated.
QString descricao(const Documento50 &d)
{
    return (d.tipo == Documento50::Venda ? QStringLiteral("Nota fiscal de venda %1 (controle %2)")
                                         : QStringLiteral("Nota de entrada %1 (controle %2)"))
        .arg(d.numero.trimmed())
        .arg(d.codigo);
}

// CNPJ, or "000" + CPF for a person: 14 digits.
QString cnpjCpf(const Documento50 &d)
{
    // A party without a document (a final consumer) is written as zeros.
    const QString n = SoNumeros(d.cnpjCpf);
    // A lone "0" passes the digit check and is then filled to 14 zeros; an empty text would be
    // refused as no number.
    if (n.isEmpty())
        return QStringLiteral("0");
    // The three zeros and the 11 digits of a CPF make up the 14 of the field.
    return d.pessoa ? QStringLiteral("000") + n : n;
}

// No state registration: blank, or "ISENTO" (the sale's rule, on the first
// six characters).
bool semInscricaoEstadual(const QString &inscricao)
{
    // Only the first six characters count, in either case, so "Isento de IE" is exempt here, and
    // so is a text that starts with six blanks. inscricao() is stricter and wants the whole text
    // to be the word.
    const QString seis = inscricao.left(6);
    return seis.trimmed().isEmpty() || seis.toUpper() == QLatin1String("ISENTO");
}

// A person is written as ISENTO whatever the register holds. For others only the digits are kept,
// so "123.456" gives "123456", and a text without digits leaves the field blank.
QString inscricao(const Documento50 &d)
{
    if (d.pessoa || d.inscricao.trimmed().toUpper() == QLatin1String("ISENTO"))
        return QStringLiteral("ISENTO");
    return SoNumeros(d.inscricao);
}

// The last ten digits are kept, so a longer number loses its leading ones. The result may be
// shorter or empty, and callers fill it.
QString telefone10(const QString &t)
{
    return SoNumeros(t).right(10);
}

} // namespace

// True when the second and third characters are "35", as in "1353" or "5351"; the first digit does
// not matter. A code stored with a dot, "1.353", does not match. In the till's file this moves a
// document from records 50 and 54 to record 70.
bool cfopTransporte(const QString &cfop)
{
    return cfop.trimmed().mid(1, 2) == QLatin1String("35");
}

namespace {

// The tax situation and the ICMS base (cents) of a till's goods-inward line,
// or the reason it cannot be read.
struct LinhaEntradaCaixa {
    QString sitTributaria;
    qint64 baseIcms = 0;
    QString erro;
};

LinhaEntradaCaixa linhaEntradaCaixa(const QString &icmsLido, const QString &codigoSituacao, double precoUnitario,
                                    double quantidade)
{
    LinhaEntradaCaixa r;
    r.sitTributaria = QStringLiteral("000");
    const QString icms = icmsLido.trimmed();
    if (icms.isEmpty() || icms.startsWith(QLatin1Char('0'))) {
        const QString codigo = codigoSituacao.trimmed();
        if (codigo == QLatin1String("007"))
            r.sitTributaria = QStringLiteral("040");
        else if (codigo == QLatin1String("008"))
            r.sitTributaria = QStringLiteral("041");
        return r;
    }
    bool ok = false;
    const double aliquota = QString(icms).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (!ok || aliquota < 0) {
        r.erro = QStringLiteral("alíquota de ICMS \"%1\" não é um número").arg(icms);
        return r;
    }
    if (aliquota > 0) {
        // The conversion to money can fail, for instance on an amount out of range; that becomes
        // the line's error instead of a base of zero.
        const std::optional<Dinheiro> base =
            Dinheiro::deReais(precoUnitario * quantidade, Dinheiro::Arredonda::MeioParaLonge);
        if (base)
            r.baseIcms = base->centavos();
        else
            r.erro = QStringLiteral("quantidade x preço não é um valor em dinheiro");
    }
    return r;
}

// The company's columns of records 10 and 11.
const Mapeamento::Coluna<Empresa> ColunasEmpresa[] = {
    {"CNPJ", &Empresa::cnpj},
    {"ISC_ESTADUAL", &Empresa::inscricao},
    {"RAZAO", &Empresa::razao},
    {"NOME_MUNICIPIO", &Empresa::municipio},
    {"SIGLA_UF", &Empresa::uf},
    {"TELEFONE", &Empresa::telefone},
    {"ENDERECO", &Empresa::endereco},
    {"NUMERO", &Empresa::numero},
    {"COMPLEMENTO", &Empresa::complemento},
    {"BAIRRO", &Empresa::bairro},
    {"CODIGO_CEP", &Empresa::cep},
};

// A sale or a goods-inward note as its query selects it (both name their
// columns alike).
struct DocumentoLido {
    // The code the lines refer to; le() uses it to find the document again when their rows arrive.
    int codigo = 0;
    QDate data;
    QString numero, cfop, serie, modelo;
    Dinheiro inicial, desconto, valorPago, icms;
    double descontoReais = 0; // the discount as stored, for its spreading over the lines
    QString pessoa;           // the client's kind, or the supplier's CPF1
    QString cnpjCpf, inscricao, uf;
    std::optional<int> cadastro; // the client or supplier found (NULL: not registered)
    std::optional<int> parte;    // the code the document names
};

// The names are the aliases that both document queries give their columns, so a column added here
// must be selected by both. DESCONTO is read twice: as money for the document's value, and as
// stored for the spreading in units of 0.0001, which cents would round.
const Mapeamento::Coluna<DocumentoLido> ColunasDocumento[] = {
    {"CODIGO", &DocumentoLido::codigo},
    {"DATA", &DocumentoLido::data},
    {"NUM_DOC", &DocumentoLido::numero},
    {"CFOP", &DocumentoLido::cfop},
    {"VALORINICIAL", &DocumentoLido::inicial},
    {"DESCONTO", &DocumentoLido::desconto},
    {"DESCONTO", &DocumentoLido::descontoReais},
    {"VAL_PAGO", &DocumentoLido::valorPago},
    {"TOTAL_ICMS", &DocumentoLido::icms},
    {"SERIE", &DocumentoLido::serie},
    {"MODELO", &DocumentoLido::modelo},
    {"PESSOA", &DocumentoLido::pessoa},
    {"CNPJ_CPF", &DocumentoLido::cnpjCpf},
    {"INSCRICAO", &DocumentoLido::inscricao},
    {"UF", &DocumentoLido::uf},
    {"CADASTRO", &DocumentoLido::cadastro},
    {"PARTE", &DocumentoLido::parte},
};

// What a sale and a goods-inward note fill alike. The value is the
// initial one less the discount; the ICMS base is what was paid.
Documento50 documento(const DocumentoLido &l, Documento50::Tipo tipo)
{
    // The person flag, the lines and any error are left to the caller, since sales and goods
    // inward settle them differently. The registration and state are copied raw, and le()
    // completes them for sales.
    Documento50 x;
    x.tipo = tipo;
    x.codigo = l.codigo;
    x.data = l.data;
    x.numero = l.numero;
    x.cfop = l.cfop;
    x.valorContabil = l.inicial.centavos() - l.desconto.centavos();
    x.baseIcms = l.valorPago.centavos();
    x.icms = l.icms.centavos();
    // With nothing paid, the whole value counts as exempt. An initial 100.00 less 10.00 gives 9000
    // cents: paid in full, the base is 9000 and the exempt value 0; with 0.00 paid, the base is 0
    // and the exempt value 9000.
    x.isentas = x.baseIcms == 0 ? x.valorContabil : 0;
    x.serie = l.serie;
    x.modelo = l.modelo;
    x.cnpjCpf = l.cnpjCpf;
    x.inscricao = l.inscricao;
    x.uf = l.uf;
    return x;
}

// A sale's line.
struct ItemVendaLido {
    // The sale's code, which groups the rows by sale as they arrive from the slices.
    int venda = 0;
    int item = 0;
    QString tributacao;
    double quantidade = 0, preco = 0;
    int produto = 0; // 1 when the product exists
};

const Mapeamento::Coluna<ItemVendaLido> ColunasItemVenda[] = {
    {"COD_ITE_OR", &ItemVendaLido::venda},
    {"COD_ITEM", &ItemVendaLido::item},
    {"I_COD_TRIB", &ItemVendaLido::tributacao},
    {"QUANTIDADE", &ItemVendaLido::quantidade},
    {"PRECO_UNI", &ItemVendaLido::preco},
    {"PRODUTO_EXISTE", &ItemVendaLido::produto},
};

// A goods-inward note's line.
struct ItemEntradaLido {
    int entrada = 0;
    int item = 0;
    double quantidade = 0;
    Dinheiro valor, desconto;
    QString icms;
    double preco = 0;
    QString codigoBarras;
};

// On a goods-inward line COMISSAO is read as the line's discount in money, so nothing is spread
// over these lines as is done for a sale.
const Mapeamento::Coluna<ItemEntradaLido> ColunasItemEntrada[] = {
    {"COD_ITE_EN", &ItemEntradaLido::entrada},
    {"COD_ITEM", &ItemEntradaLido::item},
    {"QUANTIDADE", &ItemEntradaLido::quantidade},
    {"VALOR_TOTAL", &ItemEntradaLido::valor},
    {"COMISSAO", &ItemEntradaLido::desconto},
    {"ICMS", &ItemEntradaLido::icms},
    {"PRECO_UNI", &ItemEntradaLido::preco},
    {"CODBARRA", &ItemEntradaLido::codigoBarras},
};

// A till's reduction row; the totalizers in the file's order.
struct ReducaoLida {
    QString registro;
    QDate emissao;
    QString serie, caixa, docFiscal, cooInicial, cooFinal, contadorReducao, reinicio;
    Dinheiro vendaBruta, grandeTotal;
    Dinheiro cancelados, substituicao, isento, naoTributado, t01, t02, t03, t04, t05, descontos, iss;
};

const Mapeamento::Coluna<ReducaoLida> ColunasReducao[] = {
    {"S60_REGISTRO", &ReducaoLida::registro},
    {"EMISSAO", &ReducaoLida::emissao},
    {"S60_SERIE", &ReducaoLida::serie},
    {"S60_NRCAIXA", &ReducaoLida::caixa},
    {"S60_DOCFISC", &ReducaoLida::docFiscal},
    {"S60_COOINICIAL", &ReducaoLida::cooInicial},
    {"S60_COOFINAL", &ReducaoLida::cooFinal},
    {"S60_CONTRED", &ReducaoLida::contadorReducao},
    {"S60_REIOPER", &ReducaoLida::reinicio},
    {"S60_VENDABRUTA", &ReducaoLida::vendaBruta},
    {"S60_TOTALIZADOR", &ReducaoLida::grandeTotal},
    {"S60_CANCEL", &ReducaoLida::cancelados},
    {"S60_SUBSTI", &ReducaoLida::substituicao},
    {"S60_ISENTO", &ReducaoLida::isento},
    {"S60_NAOTRI", &ReducaoLida::naoTributado},
    {"S60_01", &ReducaoLida::t01},
    {"S60_02", &ReducaoLida::t02},
    {"S60_03", &ReducaoLida::t03},
    {"S60_04", &ReducaoLida::t04},
    {"S60_05", &ReducaoLida::t05},
    {"S60_DESCON", &ReducaoLida::descontos},
    {"S60_ISS", &ReducaoLida::iss},
};

Reducao60 reducao(const ReducaoLida &r)
{
    Reducao60 x;
    // Trimmed because geraRegistros compares it with "60M" exactly; a trailing blank would send
    // the row down the 60A path.
    x.registro = r.registro.trimmed();
    x.emissao = r.emissao;
    x.serie = r.serie;
    x.caixa = r.caixa;
    x.docFiscal = r.docFiscal;
    x.cooInicial = r.cooInicial;
    x.cooFinal = r.cooFinal;
    x.contadorReducao = r.contadorReducao;
    x.reinicio = r.reinicio;
    x.vendaBruta = r.vendaBruta.centavos();
    x.grandeTotal = r.grandeTotal.centavos();
    // The order is a contract kept by position alone: geraRegistros pairs entry i with entry i of
    // its `codigos` table, and le() clears entries 8 and 10 by number. Moving one here means
    // changing both.
    const Dinheiro totalizadores[Reducao60::Totalizadores] = {r.cancelados, r.substituicao, r.isento, r.naoTributado,
                                                              r.t01, r.t02, r.t03, r.t04, r.t05, r.descontos, r.iss};
    for (int i = 0; i < Reducao60::Totalizadores; ++i)
        x.totalizadores[i] = totalizadores[i].centavos();
    return x;
}

const Mapeamento::Coluna<Produto75> ColunasProduto[] = {
    {"CODPRODUTO", &Produto75::codigo},
    {"DESCRICAO", &Produto75::descricao},
    {"UNIDADE", &Produto75::unidade},
};

::Resultado<Dados> le(QSqlDatabase db, const QDate &inicio, const QDate &fim, int empresa, Finalidade finalidade,
                      const Progresso &progresso, Origem origem)
{
    // From here on this flag chooses between the two sets of rules: which documents are selected,
    // what happens to an unregistered party, and how the lines are read.
    const bool caixa = origem == Origem::Caixa;
    Dados d;
    d.inicio = inicio;
    d.fim = fim;
    d.finalidade = finalidade;
    d.origem = origem;
    // Shown as the errors they have always been.
    auto recusa = [](const QString &mensagem) { return ::Recusa{mensagem, QString(), Dialogs::Kind::Error}; };
    if (!inicio.isValid() || !fim.isValid())
        return recusa(QStringLiteral("Período inválido."));
    if (fim < inicio)
        return recusa(QStringLiteral("A data final é anterior à data inicial."));
    auto passo = [&](int feito, int total) {
        // Cancelling leaves by an exception and not through the Resultado, so whoever calls
        // leDados or leDadosCaixa with a progress function has to expect Cancelado. Without one,
        // nothing is cancelled here.
        if (progresso && !progresso(feito, total))
            throw Cancelado();
    };
    constexpr int Passos = 7;
    passo(0, Passos);

    QSqlQuery e = Sql::consulta(db,
                                QStringLiteral("SELECT CNPJ, ISC_ESTADUAL, RAZAO, NOME_MUNICIPIO, SIGLA_UF, TELEFONE, "
                                               "ENDERECO, NUMERO, COMPLEMENTO, BAIRRO, CODIGO_CEP FROM EMPRESA "
                                               "WHERE CODEMPRESA = ?"),
                                {empresa});
    // The company is needed by the till's file too, although the till reads the documents of every
    // company: it heads records 10, 11 and 90, and its state stands in for a client's missing one.
    if (!Sql::proxima(e))
        return recusa(QStringLiteral("Empresa %1 não cadastrada.").arg(empresa));
    d.empresa = Mapeamento::daLinha<Empresa>(ColunasEmpresa, e);
    passo(1, Passos);

    // Sales: settled fiscal invoices of the company in the period (the
    // till: the invoices issued, of every company).
    const QString vendas =
        QStringLiteral("FROM ORCAMENTO O JOIN TIPODOCUMENTO T ON T.CODIGO = O.CODDOCUMENTO "
                       "WHERE T.FISCAL = 'S' AND T.TIPO_NOTA = 'NF' AND O.DATA BETWEEN ? AND ? ")
        + (caixa ? QStringLiteral("AND O.STATUS = 'NotaFiscal'") : QStringLiteral("AND O.QUITADO = 'S' AND O.CODEMPRESA = ?"));
    // The same values bind the sales, goods-inward and reduction queries. Each must keep its
    // markers in this order: first day, last day and, for the back office only, the company.
    QVariantList valores{inicio, fim};
    if (!caixa)
        valores << empresa;
    // These indexes hold only while documents are added at the end. The sort by date moves the
    // documents, so all lines must be attached before it.
    QHash<int, int> porVenda, porEntrada; // code -> index in d.documentos
    // The client's join belongs between FROM and WHERE, so `vendas` is cut at its only " WHERE"
    // and put together around it. Being a LEFT JOIN, it keeps a sale whose client is missing, and
    // CADASTRO is then null.
    QSqlQuery v = Sql::consulta(db,
                                QStringLiteral("SELECT O.CODORCAMENTO AS CODIGO, O.DATA, O.NUM_DOC, O.CFOP, O.VALORINICIAL, "
                                               "O.DESCONTO, O.VAL_PAGO, O.TOTAL_ICMS, O.SM_SERIE_NF AS SERIE, "
                                               "O.SM_MODELO_NF AS MODELO, C.TIPO_CLIENTE AS PESSOA, C.CPF AS CNPJ_CPF, "
                                               "C.IDENTIDADE AS INSCRICAO, C.UF, C.COD_CLI AS CADASTRO, "
                                               "O.CODCLIENTE AS PARTE ")
                                    + vendas.left(vendas.indexOf(QLatin1String(" WHERE")))
                                    + QStringLiteral(" LEFT JOIN CLIENTE C ON C.COD_CLI = O.CODCLIENTE")
                                    + vendas.mid(vendas.indexOf(QLatin1String(" WHERE"))),
                                valores);
    QHash<int, qint64> descontos; // the sale's discount, units of 0.0001, when above 0
    const Mapeamento::Leitor<DocumentoLido> leVenda(ColunasDocumento, v);
    while (Sql::proxima(v)) {
        const DocumentoLido lido = leVenda(v);
        // The till leaves out a sale without a registered client and lists it in `deixados`, which
        // is not an error and does not hold back the file. The back office keeps such a sale: its
        // document number becomes zeros, its registration ISENTO and its state the company's.
        if (caixa && !lido.cadastro) {
            d.deixados << QStringLiteral("Nota fiscal de venda %1 (controle %2): o cliente %3 não está cadastrado")
                              .arg(lido.numero.trimmed())
                              .arg(lido.codigo)
                              .arg(lido.parte ? QString::number(*lido.parte) : QStringLiteral("(nenhum)"));
            continue;
        }
        Documento50 x = documento(lido, Documento50::Venda);
        x.pessoa = lido.pessoa.trimmed().toUpper() == QLatin1String("F");
        // A client without registration (the final consumer, client 0, among
        // them) is exempt, and one without a state is of the shop's state:
        // the sale's own rules read such a client so.
        if (semInscricaoEstadual(x.inscricao))
            x.inscricao = QStringLiteral("ISENTO");
        if (x.uf.trimmed().isEmpty())
            x.uf = d.empresa.uf;
        // A sale without a discount gets no entry, and the spreading below is skipped for it, so
        // its lines keep the discount they start with.
        if (lido.descontoReais > 0)
            descontos.insert(x.codigo, RateioDesconto::unidades(lido.descontoReais));
        // The till reads no lines of a transport service.
        if (!(caixa && cfopTransporte(x.cfop)))
            porVenda.insert(x.codigo, int(d.documentos.size()));
        d.documentos.push_back(x);
    }
    passo(2, Passos);
    // Their lines; the value is price x quantity. The discount is spread
    // over all the lines of the sale as the NF-e text spreads it (whatever
    // ITENS.COMISSAO holds: the seller's percentage until a text was
    // written), and the lines whose product exists are written.
    struct LinhaLida {
        Linha54 linha;
        qint64 bruto = 0; // units of 0.0001
        bool produto = false;
        bool semValor = false; // quantity x price is no amount of money
    };
    // Lines are held apart from the documents at first, because the discount can be spread only
    // when all lines of a sale are known, including those that will not be written.
    QHash<int, QVector<LinhaLida>> linhasDaVenda;
    // A hash gives its keys in no fixed order. Sorted, they make the slices follow one another by
    // code, so the same data is read in the same order each time.
    QList<int> vendasLidas = porVenda.keys();
    std::sort(vendasLidas.begin(), vendasLidas.end());
    emFatias(db,
             QStringLiteral("SELECT I.COD_ITE_OR, I.COD_ITEM, I.I_COD_TRIB, I.QUANTIDADE, I.PRECO_UNI, "
                            "IIF(EXISTS (SELECT 1 FROM PRODUTOS P WHERE P.CODPRODUTO = I.COD_ITEM), 1, 0) AS PRODUTO_EXISTE "
                            "FROM ITENS I WHERE I.COD_ITE_OR IN (%1) "
                            "ORDER BY I.COD_ITE_OR, I.COD_ID, I.COD_ITEM"),
             vendasLidas, Mapeamento::Tabela<ItemVendaLido>(ColunasItemVenda), [&](const ItemVendaLido &vi) {
                 LinhaLida l;
                 l.linha.codItem = vi.item;
                 l.linha.sitTributaria = vi.tributacao;
                 l.linha.quantidade = vi.quantidade;
                 const double bruto = vi.preco * l.linha.quantidade;
                 // The line's value is rounded to cents for the file, while `bruto` keeps four
                 // decimals as the weight for the discount: 3 units at 1.2345 weigh 37035 units of
                 // 0.0001. When the product is no amount of money the value is 0 and the flag
                 // becomes the document's error.
                 const std::optional<Dinheiro> valor = Calculos::TotalLinha(l.linha.quantidade, vi.preco);
                 l.semValor = !valor;
                 l.linha.valor = valor ? valor->centavos() : 0;
                 l.bruto = RateioDesconto::unidades(bruto);
                 l.produto = vi.produto > 0;
                 linhasDaVenda[vi.venda].push_back(l);
             });
    // Only sales with at least one line come by here. A sale without lines gets no spreading and
    // no error, and is written as a record 50 alone.
    for (auto it = linhasDaVenda.begin(); it != linhasDaVenda.end(); ++it) {
        Documento50 &doc = d.documentos[porVenda.value(it.key())];
        QVector<LinhaLida> &lidas = it.value();
        // A document holds a single error text, so of several bad lines the last one is reported,
        // and a failed spreading replaces even that.
        for (const LinhaLida &l : lidas)
            if (l.semValor)
                doc.erro = QStringLiteral("o item %1 tem quantidade x preço que não é um valor em dinheiro")
                               .arg(l.linha.codItem);
        if (const auto desconto = descontos.constFind(it.key()); desconto != descontos.cend()) {
            QVector<qint64> brutos;
            for (const LinhaLida &l : lidas)
                brutos << l.bruto;
            // The shares come back in the order of the weights, so share i belongs to line i. That
            // is why lines without a product are dropped only afterwards; their share goes with
            // them, and the discounts written can add up to less than the sale's.
            const auto rateio = RateioDesconto::reparte(brutos, *desconto);
            if (!rateio)
                doc.erro = QStringLiteral("não há valor nos itens para ratear o desconto");
            else
                for (qsizetype i = 0; i < lidas.size(); ++i)
                    lidas[i].linha.desconto = rateio->parcelas[i];
        }
        for (const LinhaLida &l : lidas)
            if (l.produto)
                doc.linhas.push_back(l.linha);
    }
    passo(3, Passos);

    // Goods inward: fiscal notes of the company in the period (the till:
    // of every company, by their entry date).
    const QString dataEntrada = caixa ? QStringLiteral("E.ENTRADA_SAIDA") : QStringLiteral("E.DATA");
    QSqlQuery en = Sql::consulta(db,
                                 QStringLiteral("SELECT E.CODENTRADA AS CODIGO, %1 AS DATA, E.NUM_DOC, E.CFOP, E.VALORINICIAL, "
                                                "E.DESCONTO, E.VAL_PAGO, E.TOTAL_ICMS, E.EM_SERIE_NF AS SERIE, "
                                                "E.EM_MODELO_NF AS MODELO, F.CGC AS CNPJ_CPF, F.INSCRICAO, "
                                                "F.ESTADO AS UF, F.CONTROLE AS CADASTRO, F.CPF1 AS PESSOA, "
                                                "E.CODFORNCEC AS PARTE "
                                                "FROM ENTRADAMERCADORIA E "
                                                "JOIN TIPODOCUMENTO T ON T.CODIGO = E.CODDOCUMENTO "
                                                "LEFT JOIN TBFORNECEDOR F ON F.CONTROLE = E.CODFORNCEC "
                                                "WHERE T.FISCAL = 'S' AND E.STATUS = 'ENTRADA' AND %1 BETWEEN ? AND ? ")
                                         .arg(dataEntrada)
                                     + (caixa ? QString() : QStringLiteral("AND E.CODEMPRESA = ?")),
                                 valores);
    const Mapeamento::Leitor<DocumentoLido> leEntrada(ColunasDocumento, en);
    while (Sql::proxima(en)) {
        const DocumentoLido lido = leEntrada(en);
        // The same rule as for the sales: the till notes and leaves out a note of an unregistered
        // supplier, and the back office keeps it. Here no state or registration is filled in, so
        // those fields stay blank.
        if (caixa && !lido.cadastro) {
            d.deixados << QStringLiteral("Nota de entrada %1 (controle %2): o fornecedor %3 não está cadastrado")
                              .arg(lido.numero.trimmed())
                              .arg(lido.codigo)
                              .arg(lido.parte ? QString::number(*lido.parte) : QStringLiteral("(nenhum)"));
            continue;
        }
        Documento50 x = documento(lido, Documento50::Entrada);
        // For the back office the flag stays false, so a supplier's registration is written as its
        // digits unless it is the word ISENTO itself.
        x.pessoa = caixa && lido.pessoa.trimmed().toUpper().startsWith(QLatin1Char('F'));
        // A transport note of the till is kept as a document for its record 70, but stays out of
        // the index so that its lines are not read.
        if (!(caixa && cfopTransporte(x.cfop)))
            porEntrada.insert(x.codigo, int(d.documentos.size()));
        d.documentos.push_back(x);
    }
    passo(4, Passos);
    QList<int> entradasLidas = porEntrada.keys();
    std::sort(entradasLidas.begin(), entradasLidas.end());
    // The inner join drops lines whose product does not exist. Sales cannot do so in the query, as
    // their discount is shared among all lines, while here each line carries its own.
    emFatias(db,
             QStringLiteral("SELECT I.COD_ITE_EN, I.COD_ITEM, I.QUANTIDADE, I.VALOR_TOTAL, I.COMISSAO, I.ICMS, "
                            "I.PRECO_UNI, P.CODBARRA FROM ITENS_ENTRADA I "
                            "JOIN PRODUTOS P ON P.CODPRODUTO = I.COD_ITEM "
                            "WHERE I.COD_ITE_EN IN (%1) ORDER BY I.COD_ITE_EN, I.COD_ID"),
             entradasLidas, Mapeamento::Tabela<ItemEntradaLido>(ColunasItemEntrada), [&](const ItemEntradaLido &ei) {
                 Documento50 &doc = d.documentos[porEntrada.value(ei.entrada)];
                 Linha54 l;
                 l.codItem = ei.item;
                 l.sitTributaria = QStringLiteral("000");
                 l.quantidade = ei.quantidade;
                 l.valor = ei.valor.centavos();
                 l.desconto = ei.desconto.centavos();
                 if (caixa) {
                     const LinhaEntradaCaixa c = linhaEntradaCaixa(ei.icms, ei.codigoBarras, ei.preco, l.quantidade);
                     // The first bad line's message is kept here, while the back office's branch
                     // below keeps the last. The line is added in either case, and the error alone
                     // holds back the records.
                     if (!c.erro.isEmpty() && doc.erro.isEmpty())
                         doc.erro = QStringLiteral("o item %1: %2").arg(l.codItem).arg(c.erro);
                     l.sitTributaria = c.sitTributaria;
                     l.baseIcms = c.baseIcms;
                     doc.linhas.push_back(l);
                     // The till's line is complete; going on would apply the back office's rate
                     // rule and add the line a second time.
                     return;
                 }
                 // The ICMS base is price x quantity when the line's rate, as a
                 // whole number, is 1 or more.
                 const QString icms = ei.icms.trimmed();
                 // An empty rate is valid and counts as 0, while other text must read as a number
                 // once its comma is a point.
                 bool ok = icms.isEmpty();
                 const double aliquota =
                     ok ? 0.0 : QString(icms).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
                 if (!ok)
                     doc.erro = QStringLiteral("alíquota de ICMS \"%1\" do produto %2 não é um número")
                                    .arg(icms)
                                    .arg(l.codItem);
                 // Truncation makes the limit a whole 1: "0,65" counts as 0 and gives no base,
                 // while "1,5" counts as 1 and gives the full price x quantity.
                 if (ok && std::trunc(aliquota) >= 1) {
                     const std::optional<Dinheiro> base =
                         Dinheiro::deReais(ei.preco * l.quantidade, Dinheiro::Arredonda::MeioParaLonge);
                     if (base)
                         l.baseIcms = base->centavos();
                     else
                         doc.erro = QStringLiteral("o item %1 tem quantidade x preço que não é um valor em dinheiro")
                                        .arg(l.codItem);
                 }
                 doc.linhas.push_back(l);
             });
    passo(5, Passos);
    // By date; on one date the sales first, then by number.
    std::stable_sort(d.documentos.begin(), d.documentos.end(), [](const Documento50 &a, const Documento50 &b) {
        if (a.data != b.data)
            return a.data < b.data;
        if (a.tipo != b.tipo)
            return a.tipo < b.tipo;
        // Numbers are compared as text, so "10" comes before "9". Documents equal in all three
        // keep the order in which they were read.
        return a.numero.trimmed() < b.numero.trimmed();
    });

    // The tills' reductions of the period. The point of sale leaves
    // NUMEMPRESA empty; rows that carry another company stay out of the back
    // office's file. The till takes every row of the period.
    QSqlQuery r = Sql::consulta(db,
                                QStringLiteral("SELECT S60_REGISTRO, EMISSAO, S60_SERIE, S60_NRCAIXA, S60_DOCFISC, "
                                               "S60_COOINICIAL, S60_COOFINAL, S60_CONTRED, S60_REIOPER, S60_VENDABRUTA, "
                                               "S60_TOTALIZADOR, S60_CANCEL, S60_SUBSTI, S60_ISENTO, S60_NAOTRI, S60_01, "
                                               "S60_02, S60_03, S60_04, S60_05, S60_DESCON, S60_ISS FROM TCONTASP "
                                               "WHERE EMISSAO BETWEEN ? AND ? AND S60_REGISTRO IS NOT NULL ")
                                    + (caixa ? QString() : QStringLiteral("AND (NUMEMPRESA IS NULL OR NUMEMPRESA = ?) "))
                                    + QStringLiteral("ORDER BY EMISSAO, CONTROLE"),
                                valores);
    const Mapeamento::Leitor<ReducaoLida> leReducao(ColunasReducao, r);
    while (Sql::proxima(r)) {
        Reducao60 x = reducao(leReducao(r));
        // geraRegistros writes no 60A for a total of zero, so clearing these two keeps them out of
        // the back office's file while the till's file has them.
        if (!caixa)
            x.totalizadores[8] = x.totalizadores[10] = 0; // 0700, ISS
        d.reducoes.push_back(x);
    }
    passo(6, Passos);

    // The products of the period's lines.
    QSet<int> codigos;
    // Products come from the lines kept, not from the register, so every code in a record 54 gets
    // its record 75 and no other product is listed. The set removes repeats.
    for (const Documento50 &doc : d.documentos)
        for (const Linha54 &l : doc.linhas)
            codigos.insert(l.codItem);
    QList<int> ordem(codigos.begin(), codigos.end());
    std::sort(ordem.begin(), ordem.end());
    QHash<int, Produto75> produtos;
    emFatias(db, QStringLiteral("SELECT CODPRODUTO, DESCRICAO, UNIDADE FROM PRODUTOS WHERE CODPRODUTO IN (%1)"), ordem,
             Mapeamento::Tabela<Produto75>(ColunasProduto), [&](const Produto75 &p) { produtos.insert(p.codigo, p); });
    // A code whose row was not found still gets an entry with blank texts; record 75 then shows
    // the code, a blank description and the unit UN.
    for (int c : ordem)
        d.produtos.push_back(produtos.value(c, {c, QString(), QString()}));
    passo(Passos, Passos);
    return d;
}

} // namespace

::Resultado<Dados> leDados(QSqlDatabase db, const QDate &inicio, const QDate &fim, int empresa, Finalidade finalidade,
                           const Progresso &progresso)
{
    return le(db, inicio, fim, empresa, finalidade, progresso, Origem::Retaguarda);
}

::Resultado<Dados> leDadosCaixa(QSqlDatabase db, const QDate &inicio, const QDate &fim, int empresa,
                                Finalidade finalidade, const Progresso &progresso)
{
    return le(db, inicio, fim, empresa, finalidade, progresso, Origem::Caixa);
}

// Builds the records in file order: 10 and 11 for the company, 50, 54, 60, 70 and 75 for the data,
// and two of type 90 with the counts. With neither documents nor reductions the result is empty
// and has no error, so a caller tells this case by the missing records. Errors are gathered
// through to the end, so that one run shows them all.
Resultado geraRegistros(const Dados &d)
{
    Resultado r;
    if (d.documentos.isEmpty() && d.reducoes.isEmpty())
        return r;
    const Empresa &e = d.empresa;
    QStringList &R = r.registros;
    // Adds a record and collects its errors under the name of its source. The width is tested only
    // when no field has an error; it catches fixed texts of the wrong size, which fixo() lets
    // through.
    auto guarda = [&](const Registro &x, const QString &de) {
        for (const QString &erro : x.erros())
            r.erros << QStringLiteral("%1: registro %2: %3").arg(de, x.texto().left(2), erro);
        if (x.erros().isEmpty() && x.texto().size() != Largura)
            r.erros << QStringLiteral("%1: registro %2 com %3 caracteres").arg(de, x.texto().left(2)).arg(x.texto().size());
        R << x.texto();
    };
    const QString daEmpresa = QStringLiteral("Empresa");

    // The company's CNPJ has no "0" to fall back on, unlike its telephone: a company without one
    // cannot produce a file.
    guarda(Registro("10")
               .digitos(SoNumeros(e.cnpj), 14, "CNPJ")
               .texto(e.inscricao.trimmed(), 14)
               .texto(e.razao, 35)
               .texto(e.municipio, 30)
               .texto(e.uf, 2)
               .digitos(telefone10(e.telefone).isEmpty() ? QStringLiteral("0") : telefone10(e.telefone), 10, "Telefone")
               .data(d.inicio, "Data inicial")
               .data(d.fim, "Data final")
               .fixo(QStringLiteral("33"))
               .fixo(QString::number(int(d.finalidade))),
           daEmpresa);
    // Only the digits of the street number are used: "123-A" gives 00123 and "S/N" gives 00000.
    const QString numero = SoNumeros(e.numero);
    // The contact's telephone is filled to ten digits before its two leading zeros, so it always
    // has twelve and a missing number becomes all zeros.
    guarda(Registro("11")
               .texto(e.endereco, 34)
               .digitos(numero.isEmpty() ? QStringLiteral("0") : numero, 5, "Número")
               .texto(e.complemento.trimmed(), 22)
               .texto(e.bairro, 15)
               .digitos(SoNumeros(e.cep).isEmpty() ? QStringLiteral("0") : SoNumeros(e.cep), 8, "CEP")
               .texto(QStringLiteral("CONTATO"), 28)
               .digitos(QStringLiteral("00") + telefone10(e.telefone).rightJustified(10, QLatin1Char('0')), 12, "Telefone"),
           daEmpresa);

    const bool caixa = d.origem == Origem::Caixa;
    // Every document is either a 50 with its 54s or a 70, and this test decides it in all three
    // loops. For the back office it is false throughout, so that file has no record 70.
    auto registro70 = [&](const Documento50 &doc) { return caixa && cfopTransporte(doc.cfop); };
    for (const Documento50 &doc : d.documentos) {
        const QString de = descricao(doc);
        // Errors found while reading enter the result here, once per document; the loops for
        // records 54 and 70 do not report them again.
        if (!doc.erro.isEmpty())
            r.erros << de + QStringLiteral(": ") + doc.erro;
        if (registro70(doc))
            continue;
        const QString cfop = doc.cfop.trimmed();
        // Model, series and number go through the digit check, so a blank one is an error. So is a
        // discount above the initial value, which makes the total negative.
        guarda(Registro("50")
                   .digitos(cnpjCpf(doc), 14, "CNPJ/CPF")
                   .texto(inscricao(doc), 14)
                   .data(doc.data, "Data")
                   .texto(doc.uf.trimmed(), 2)
                   .digitos(doc.modelo, 2, "Modelo")
                   .digitos(doc.serie, 3, "Série")
                   .digitos(doc.numero, 6, "Número")
                   .texto(cfop, 4)
                   .fixo(cfop.startsWith(QLatin1Char('5')) || cfop.startsWith(QLatin1Char('6')) ? QStringLiteral("P")
                                                                                               : QStringLiteral("T"))
                   .valor(doc.valorContabil, 13, "Valor total")
                   .valor(doc.baseIcms, 13, "Base do ICMS")
                   .valor(doc.icms, 13, "ICMS")
                   .valor(doc.isentas, 13, "Isentas")
                   .valor(doc.outras, 13, "Outras")
                   .fixo(QStringLiteral("0000N")),
               de);
        ++r.qt50;
    }
    for (const Documento50 &doc : d.documentos) {
        if (registro70(doc))
            continue;
        const QString de = descricao(doc);
        // The till writes "000" on the lines of a CFOP x929.
        const bool cfop929 = caixa && doc.cfop.trimmed().mid(1, 3) == QLatin1String("929");
        // The item number is the line's place among the lines written, starting at 1 in each
        // document, and not a stored value. A document with more than 999 lines is an error,
        // because the field has three digits.
        int item = 0;
        for (const Linha54 &l : doc.linhas) {
            // The quantity is written in thousandths, so 2.5 becomes 00000002500, and a further
            // decimal is rounded. The key fields repeat those of the document's record 50, and the
            // product code is the one record 75 carries.
            guarda(Registro("54")
                       .digitos(cnpjCpf(doc), 14, "CNPJ/CPF")
                       .digitos(doc.modelo, 2, "Modelo")
                       .digitos(doc.serie, 3, "Série")
                       .digitos(doc.numero, 6, "Número")
                       .texto(doc.cfop.trimmed(), 4)
                       .texto(cfop929 ? QStringLiteral("000") : l.sitTributaria.trimmed(), 3)
                       .valor(++item, 3, "Item")
                       .valor(l.codItem, 14, "Produto")
                       .valor(qint64(std::llround(l.quantidade * 1000.0)), 11, "Quantidade")
                       .valor(l.valor, 12, "Valor")
                       .valor(l.desconto, 12, "Desconto")
                       .valor(l.baseIcms, 12, "Base do ICMS")
                       .fixo(QString(24, QLatin1Char('0')) + QStringLiteral("0000")),
                   de);
            ++r.qt54;
        }
    }
    // Each code has exactly four characters, padded with blanks, since fixo() does not fill them.
    // Their order is that of the totals set in reducao().
    static const char *const codigos[Reducao60::Totalizadores] = {"CANC", "F   ", "I   ", "N   ", "1700", "1200",
                                                                  "2500", "3000", "0700", "DESC", "ISS "};
    for (const Reducao60 &z : d.reducoes) {
        const QString de = QStringLiteral("Redução de %1 do ECF %2").arg(z.emissao.toString(QStringLiteral("dd/MM/yyyy")),
                                                                         z.serie.trimmed());
        // A 60M row gives one record; a row of any other type is spread over one 60A for each
        // total above zero. Both count in qt60.
        if (z.registro == QLatin1String("60M")) {
            // The Bematech import keeps the till number and the restart
            // counter with four characters, the Daruma import with three:
            // both are written as the number in three digits.
            guarda(Registro("60M")
                       .data(z.emissao, "Data")
                       .texto(z.serie, 20)
                       .digitos(z.caixa, 3, "Caixa")
                       .texto(z.docFiscal, 2)
                       .digitos(z.cooInicial, 6, "COO inicial")
                       .digitos(z.cooFinal, 6, "COO final")
                       .digitos(QStringLiteral("00") + z.contadorReducao.trimmed(), 6, "CRZ")
                       .digitos(z.reinicio, 3, "CRO")
                       .valor(z.vendaBruta, 16, "Venda bruta")
                       .valor(z.grandeTotal, 16, "Grande total")
                       .brancos(37),
                   de);
            ++r.qt60;
            continue;
        }
        for (int i = 0; i < Reducao60::Totalizadores; ++i) {
            // A negative total is left out in silence like a zero, so valor() never gets to report
            // it.
            if (z.totalizadores[i] <= 0)
                continue;
            guarda(Registro("60A")
                       .data(z.emissao, "Data")
                       .texto(z.serie, 20)
                       .fixo(QLatin1String(codigos[i]))
                       .valor(z.totalizadores[i], 12, "Totalizador")
                       .brancos(79),
                   de);
            ++r.qt60;
        }
    }
    // A loop of its own, because these records follow all those of type 60 although the documents
    // are mixed in one list.
    for (const Documento50 &doc : d.documentos) {
        if (!registro70(doc))
            continue;
        // The base, ICMS, exempt and other values have 14 digits here against 13 in record 50,
        // while the total value keeps 13. The widths cannot be copied from one to the other.
        guarda(Registro("70")
                   .digitos(cnpjCpf(doc), 14, "CNPJ/CPF")
                   .texto(inscricao(doc), 14)
                   .data(doc.data, "Data")
                   .texto(doc.uf.trimmed(), 2)
                   .fixo(QStringLiteral("08U  "))
                   .digitos(doc.numero, 6, "Número")
                   .texto(doc.cfop.trimmed(), 4)
                   .valor(doc.valorContabil, 13, "Valor total")
                   .valor(doc.baseIcms, 14, "Base do ICMS")
                   .valor(doc.icms, 14, "ICMS")
                   .valor(doc.isentas, 14, "Isentas")
                   .valor(doc.outras, 14, "Outras")
                   .fixo(doc.baseIcms != 0 ? QStringLiteral("2N") : QStringLiteral("1N")),
               descricao(doc));
        ++r.qt70;
    }
    // The products were sorted by code when read, and the list is written as it stands. A blank
    // unit becomes UN.
    for (const Produto75 &p : d.produtos) {
        guarda(Registro("75")
                   .data(d.inicio, "Data inicial")
                   .data(d.fim, "Data final")
                   .valor(p.codigo, 14, "Produto")
                   .brancos(8)
                   .texto(p.descricao, 53)
                   .texto(p.unidade.trimmed().isEmpty() ? QStringLiteral("UN") : p.unidade.trimmed(), 6)
                   .fixo(QStringLiteral("00000") + QStringLiteral("0000") + QStringLiteral("00000")
                         + QString(13, QLatin1Char('0'))),
               QStringLiteral("Produto %1").arg(p.codigo));
        ++r.qt75;
    }
    // Built by hand, without a digit check: record 10 has already reported a missing or oversized
    // CNPJ, so a bad one never reaches a finished file. Both records 90 open with it.
    const QString cabeca90 = SoNumeros(e.cnpj).rightJustified(14, QLatin1Char('0')).right(14)
                             + e.inscricao.trimmed().left(14).leftJustified(14, QLatin1Char(' '));
    // Eight digits, so 12 becomes "00000012". With its two-character type each count takes ten
    // places.
    auto conta = [](int n) { return QString::number(n).rightJustified(8, QLatin1Char('0')); };
    // All five types are listed even when their count is 0, as the blanks that follow are sized
    // for five counts.
    guarda(Registro("90")
               .fixo(cabeca90)
               .fixo(QStringLiteral("50") + conta(r.qt50) + QStringLiteral("54") + conta(r.qt54) + QStringLiteral("60")
                     + conta(r.qt60) + QStringLiteral("70") + conta(r.qt70) + QStringLiteral("75") + conta(r.qt75))
               .brancos(45)
               .fixo(QStringLiteral("2")),
           daEmpresa);
    // The 4 stands for records 10 and 11 and the two of type 90, this one included. With 3, 5 and
    // 4 records of types 50, 54 and 75, the total is 16.
    const int total = r.qt50 + r.qt54 + r.qt60 + r.qt70 + r.qt75 + 4;
    guarda(Registro("90").fixo(cabeca90).fixo(QStringLiteral("99") + conta(total)).brancos(85).fixo(QStringLiteral("2")),
           daEmpresa);
    // One error empties the list, so a partly wrong file cannot be saved; the counters keep their
    // values and say nothing about success.
    if (!r.erros.isEmpty())
        r.registros.clear();
    return r;
}

// Windows-1252 has one byte per character, so an accented letter does not widen a record as it
// would in UTF-8, and 128 bytes are reserved for each. Every record ends in CR LF, the last one
// too.
QByteArray bytes(const QStringList &registros)
{
    QByteArray b;
    b.reserve(registros.size() * (Largura + 2));
    for (const QString &l : registros) {
        b += TextoWindows1252(l);
        b += "\r\n";
    }
    return b;
}

// Only the month and two-digit year of the first day go in, so two files of one company that start
// in the same month get the same name, whichever side made them.
QString nomePadrao(int empresa, const QDate &inicio)
{
    return QStringLiteral("VDR_%1_%2.TXT").arg(empresa).arg(inicio.toString(QStringLiteral("MMyy")));
}

QString pastaPadrao()
{
    return Config::localPath(QStringLiteral("C:\\VENDRAL2\\SINTEGRA"));
}

} // namespace Sintegra
