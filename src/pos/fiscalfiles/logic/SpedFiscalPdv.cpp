/*
 * Builds the lines of the SPED Fiscal file for a period from invoices, inward notes, products,
 * stock and the printer lines stored in SPED. Gerador reads all but the participants into memory
 * first and then writes the blocks in file order into one Arquivo, which checks the field count of
 * each record and counts the records by code. Later blocks depend on earlier ones: the ICMS summed
 * while the notes are written feeds E110, and block 9 reports the counts. A value that cannot be
 * written throws Falha, which geraSpedFiscal turns into a refusal, so no half-made list is
 * returned.
 */
#include "pos/fiscalfiles/logic/SpedFiscalPdv.h"

#include "core/Config.h"
#include "core/IniFile.h"
#include "core/Mapeamento.h"
#include "core/Numero.h"
#include "core/Sql.h"
#include "sales/nfe/logic/TextoNFe.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QVector>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace Pdv {

namespace {

// A value that cannot go into the file: the run stops with this message.
struct Falha {
    // The complete text shown to the user. It is thrown from any depth below Gerador::gera and
    // caught in geraSpedFiscal.
    QString mensagem;
};

// The template supplies the opening words and the final full stop, so a reason written in this
// file needs neither.
const QString Invalido = QStringLiteral("Arquivo SPED não gerado: %1.");

// The records of the layout and their field counts (the code included).
const std::map<QString, int> &leiaute()
{
    // The counts are compared in Arquivo::registro with the fields given plus one: C410 has 3
    // here, so its caller passes two fields. A code that is not in this table cannot be written at
    // all. A new record therefore needs its entry here first, and bloco9 lists it by itself even
    // when resumo9900 does not name it.
    static const std::map<QString, int> campos = {
        {QStringLiteral("0000"), 15}, {QStringLiteral("0001"), 2},  {QStringLiteral("0005"), 10},
        {QStringLiteral("0100"), 14}, {QStringLiteral("0150"), 13}, {QStringLiteral("0190"), 3},
        {QStringLiteral("0200"), 12}, {QStringLiteral("0990"), 2},  {QStringLiteral("C001"), 2},
        {QStringLiteral("C100"), 29}, {QStringLiteral("C170"), 37}, {QStringLiteral("C176"), 9},
        {QStringLiteral("C190"), 12}, {QStringLiteral("C400"), 5},  {QStringLiteral("C405"), 7},
        {QStringLiteral("C410"), 3},  {QStringLiteral("C420"), 5},  {QStringLiteral("C425"), 7},
        {QStringLiteral("C460"), 10}, {QStringLiteral("C470"), 11}, {QStringLiteral("C490"), 8},
        {QStringLiteral("C990"), 2},  {QStringLiteral("D001"), 2},  {QStringLiteral("D990"), 2},
        {QStringLiteral("E001"), 2},  {QStringLiteral("E100"), 3},  {QStringLiteral("E110"), 15},
        {QStringLiteral("E116"), 10}, {QStringLiteral("E990"), 2},  {QStringLiteral("G001"), 2},
        {QStringLiteral("G990"), 2},  {QStringLiteral("H001"), 2},  {QStringLiteral("H005"), 4},
        {QStringLiteral("H010"), 10}, {QStringLiteral("H990"), 2},  {QStringLiteral("1001"), 2},
        {QStringLiteral("1010"), 10}, {QStringLiteral("1990"), 2},  {QStringLiteral("9001"), 2},
        {QStringLiteral("9900"), 3},  {QStringLiteral("9990"), 2},  {QStringLiteral("9999"), 2},
    };
    return campos;
}

// The records listed in 9900, in order, each even when it has no line.
const QStringList &resumo9900()
{
    // C460 and C470 are in the layout but not in this list, and bloco9 adds them after C490 when
    // the printer's lines brought them. 9900 is left out as well, because bloco9 writes the line
    // that counts the 9900 records on its own.
    static const QStringList r = {
        QStringLiteral("0000"), QStringLiteral("0001"), QStringLiteral("0005"), QStringLiteral("0100"),
        QStringLiteral("0150"), QStringLiteral("0190"), QStringLiteral("0200"), QStringLiteral("0990"),
        QStringLiteral("C001"), QStringLiteral("C100"), QStringLiteral("C170"), QStringLiteral("C176"),
        QStringLiteral("C190"), QStringLiteral("C400"), QStringLiteral("C405"), QStringLiteral("C410"),
        QStringLiteral("C420"), QStringLiteral("C425"), QStringLiteral("C490"), QStringLiteral("C990"),
        QStringLiteral("D001"), QStringLiteral("D990"), QStringLiteral("E001"), QStringLiteral("E100"),
        QStringLiteral("E110"), QStringLiteral("E116"), QStringLiteral("E990"), QStringLiteral("G001"),
        QStringLiteral("G990"), QStringLiteral("H001"), QStringLiteral("H005"), QStringLiteral("H010"),
        QStringLiteral("H990"), QStringLiteral("1001"), QStringLiteral("1010"), QStringLiteral("1990"),
        QStringLiteral("9001"), QStringLiteral("9990"), QStringLiteral("9999")};
    return r;
}

// Rounds to the nearest cent instead of cutting: 0.29 * 100 is 28.999999999999996 in a double and
// must give 29, not 28. Sums are kept in these whole cents, so totals match the printed parts
// exactly.
qint64 centavos(double v)
{
    return std::llround(v * 100.0);
}

// The sign is taken off first because integer division would lose it for small amounts: -5 / 100
// is 0, yet the text has to be -0,05. The cents are padded to two digits and there is no thousands
// separator, so 123405 gives 1234,05.
QString textoCentavos(qint64 c)
{
    const QString sinal = c < 0 ? QStringLiteral("-") : QString();
    const qint64 a = c < 0 ? -c : c;
    return sinal + QString::number(a / 100) + QLatin1Char(',') + QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
}

// Serves quantities and rates as well as money, so these also come out with two decimals: a
// quantity of 0.125 is written as 0,13.
QString valor(double v)
{
    return textoCentavos(centavos(v));
}

// An invalid date gives an empty text, so a note without a date leaves the field blank instead of
// stopping the run.
QString data(QDate d)
{
    return d.toString(QStringLiteral("ddMMyyyy"));
}

// The letter and 20 digits, so client 42 is C00000000000000000042. The letter keeps a client and a
// supplier with the same number apart. bloco0 and notas must both build the code here, since the
// C100 of a note finds its 0150 record by this text.
QString codigoParticipante(QChar tipo, qint64 codigo)
{
    return tipo + QStringLiteral("%1").arg(codigo, 20, 10, QLatin1Char('0'));
}

// A rate stored as a text ("17", "17,5", "7.00"): its value, 0 when empty.
// The file takes no negative rate.
double taxa(const QString &texto, const QString &onde, const QString &campo)
{
    // No value at all (a text that is not a rate) and a negative one end the run alike. The
    // message names the document, the field and the stored text, so the user can find the entry to
    // correct.
    const std::optional<double> v = Numero::aliquota(texto);
    if (!v || *v < 0)
        throw Falha{Invalido.arg(QStringLiteral("%1, %2 \"%3\" não é uma alíquota").arg(onde, campo, texto.trimmed()))};
    return *v;
}

// The rate as the file writes it: empty stays empty.
QString textoTaxa(const QString &texto, const QString &onde, const QString &campo)
{
    // Keeps "no rate" apart from a rate of zero: an empty text stays empty, 0 becomes 0,00 and
    // 17,5 becomes 17,50. The fixed form also lets notas group lines by this text, since 17 and
    // 17,00 come out the same.
    if (texto.trimmed().isEmpty())
        return QString();
    return valor(taxa(texto, onde, campo));
}

// In the CFOP table the first digit tells the direction: 1 and 2 are inward operations inside and
// outside the state. So 1202, a return, gives true and 5102, a sale, gives false. notas uses this
// for the direction of the C100 and to book the ICMS as a credit.
bool comeca12(const QString &cfop)
{
    const QString c = cfop.trimmed();
    return c.startsWith(QLatin1Char('1')) || c.startsWith(QLatin1Char('2'));
}

// The document of a participant: an 11-digit CPF or a 14-digit CNPJ, with or
// without its points, slash and hyphen.
struct Documento {
    // At most one of the two is filled, and both stay empty for a participant without a document;
    // 0150 has a separate field for each.
    QString cnpj, cpf;
};
Documento documento(const QString &texto, const QString &onde)
{
    // An unexpected character is kept as a question mark instead of being dropped. Otherwise a
    // wrong text could shrink to a valid length: a 12-character entry with one letter in it would
    // pass as an 11-digit CPF. The check digits are not worked out here.
    QString digitos;
    for (QChar c : texto)
        if (c.isDigit())
            digitos += c;
        else if (c != QLatin1Char('.') && c != QLatin1Char('/') && c != QLatin1Char('-') && !c.isSpace())
            digitos += QLatin1Char('?');
    if (digitos.isEmpty())
        return {};
    if (digitos.size() == 14 && !digitos.contains(QLatin1Char('?')))
        return {digitos, QString()};
    if (digitos.size() == 11 && !digitos.contains(QLatin1Char('?')))
        return {QString(), digitos};
    throw Falha{Invalido.arg(QStringLiteral("%1, CPF/CNPJ \"%2\" não é um CPF nem um CNPJ").arg(onde, texto.trimmed()))};
}

// The lines of the file, with the count of each record.
class Arquivo {
public:
    // linhas and porRegistro grow together in registro. Appending a line directly would make the
    // closing records and block 9 count wrong; blocoC replaces a line in place, which is harmless
    // to the counts because the code stays the same.
    QStringList linhas;
    QHash<QString, int> porRegistro;

    // One record: its code and fields, checked against the layout.
    void registro(const QString &codigo, const QStringList &campos, const QString &onde)
    {
        // An unknown code gives 0 here, which can never equal a field count of at least 1, so it
        // is refused by the same test. All checks come before the append, and a refused record
        // leaves neither a line nor a count.
        const int esperado = camposRegistroSped(codigo);
        if (esperado != campos.size() + 1)
            throw Falha{Invalido.arg((onde.isEmpty() ? QString() : onde + QStringLiteral(": "))
                                     + QStringLiteral("registro %1 com %2 campos (o leiaute tem %3)")
                                         .arg(codigo)
                                         .arg(campos.size() + 1)
                                         .arg(esperado))};
        // A bar inside a text would add a field and shift all that follow it, and a line break
        // would cut the record in two. Such a text is refused rather than altered, and the message
        // shows a line feed as a blank to stay on one line.
        static const QString proibidos = QStringLiteral("|\r\n");
        for (const QString &c : campos)
            for (QChar x : c)
                if (proibidos.contains(x))
                    throw Falha{Invalido.arg(QStringLiteral("%1, registro %2: o texto \"%3\" tem um caractere que o arquivo não aceita")
                                                 .arg(onde, codigo, QString(c).replace(QLatin1Char('\n'), QLatin1Char(' '))))};
        // Each field is closed by a bar, empty ones too: 0190 with UN and UNIDADE becomes
        // |0190|UN|UNIDADE|.
        QString l = QLatin1Char('|') + codigo + QLatin1Char('|');
        for (const QString &c : campos) {
            l += c;
            l += QLatin1Char('|');
        }
        linhas << l;
        ++porRegistro[codigo];
    }

    // A line as the printer library wrote it, checked the same way.
    void linhaImpressora(const QString &linha, const QString &onde)
    {
        // The bars at both ends give an empty first and last part. |C410|1,00|2,00| splits into
        // five parts; without the two ends and the code, two fields are left, and registro checks
        // them against the 3 of the layout.
        QStringList partes = linha.split(QLatin1Char('|'));
        if (partes.size() < 3 || !partes.first().isEmpty() || !partes.last().isEmpty())
            throw Falha{Invalido.arg(QStringLiteral("%1: linha \"%2\" não é um registro do SPED").arg(onde, linha))};
        partes.removeFirst();
        partes.removeLast();
        const QString codigo = partes.takeFirst();
        // The printer may contribute records of the C4 family only. A C100 or 0200 among its lines
        // would otherwise mix with the records written here and upset their counts.
        if (camposRegistroSped(codigo) == 0 || !codigo.startsWith(QLatin1String("C4")))
            throw Falha{Invalido.arg(QStringLiteral("%1: registro \"%2\" não é do bloco C400").arg(onde, codigo))};
        registro(codigo, partes, onde);
    }

    // Sums the records whose code starts with the given character. The closing records of the
    // blocks are not yet written when they ask, so the callers add 1 for the record itself.
    int bloco(QChar letra) const
    {
        int n = 0;
        for (auto it = porRegistro.cbegin(); it != porRegistro.cend(); ++it)
            if (it.key().at(0) == letra)
                n += it.value();
        return n;
    }
};

// codigo is the key that joins notes and stock to the product, while barras is what the file shows
// as the item code in 0200 and H010.
struct Produto {
    int codigo = 0;
    QString barras, descricao, ncm;
    QString tributo; // CODBARRA: the code of its tax situation (TIPO_TRIBUTO)
    double debitoIcms = 0, custo = 0, pis = 0, cofins = 0;
};

struct Estoque {
    bool temLinha = false;
    double positivo = 0; // the sum of its rows above zero
};

// Sales and inward notes fill different members. An invoice's line brings precoUni, valorTotal and
// its recorded IPI, PIS and COFINS; an inward line brings total and desconto. The rates icms and
// ipi stay as text because an empty rate is written differently from zero.
struct Linha {
    int produto = 0, id = 0;
    QString barras, cst, icms, ipi;
    double quantidade = 0, total = 0, desconto = 0, valorIpi = 0, pis = 0, cofins = 0;
    double precoUni = 0, valorTotal = 0; // an invoice's line as its NF-e text reads it
};

// participante is a client code for a sale and a supplier code for an inward note. Only inward
// notes select a carrier, and only sales select an instalment day. pago holds VAL_PAGO, which
// notas compares with the ICMS base of the lines, and icms is compared with their ICMS.
struct Documento_ {
    int codigo = 0;
    int participante = 0;
    QString cfop, numero, modelo, serie, chave, formaPagamento, vencimento;
    QDate data, entradaSaida;
    double inicial = 0, desconto = 0, ipi = 0, icms = 0, pago = 0, frete = 0, acessorios = 0, pis = 0, cofins = 0;
    int transportadora = 0;
    // An invoice's transaction and client, as its NF-e text reads them.
    QString estoque, tipoCliente, identidade, ufCliente, cidadeCliente;
    QVector<Linha> linhas;
};

// The columns the notes' statements select, by name.
const Mapeamento::Coluna<Linha> ColunasLinha[] = {
    {"COD_ITEM", &Linha::produto},     {"COD_ID", &Linha::id},            {"CODBARRAS", &Linha::barras},
    {"QUANTIDADE", &Linha::quantidade}, {"TOTAL", &Linha::total},         {"DESCONTO", &Linha::desconto},
    {"VALOR_IPI", &Linha::valorIpi},   {"PIS", &Linha::pis},              {"COFINS", &Linha::cofins},
    {"CST", &Linha::cst},              {"ICMS", &Linha::icms},            {"IPI", &Linha::ipi},
    {"PRECO_UNI", &Linha::precoUni},   {"VALOR_TOTAL", &Linha::valorTotal},
};
// The names are the aliases given in the SELECT statements of leVendas and leEntradas, not always
// the table's own column names. A new column needs an entry here and the same alias in the
// statement that supplies it.
const Mapeamento::Coluna<Documento_> ColunasNota[] = {
    {"CODIGO", &Documento_::codigo},
    {"PARTICIPANTE", &Documento_::participante},
    {"CODTRANSPORT", &Documento_::transportadora},
    {"CFOP", &Documento_::cfop},
    {"DATA", &Documento_::data},
    {"ENTRADA_SAIDA", &Documento_::entradaSaida},
    {"NUM_DOC", &Documento_::numero},
    {"MODELO", &Documento_::modelo},
    {"SERIE", &Documento_::serie},
    {"CHAVE", &Documento_::chave},
    {"VALORINICIAL", &Documento_::inicial},
    {"DESCONTO", &Documento_::desconto},
    {"TOTAL_IPI", &Documento_::ipi},
    {"TOTAL_ICMS", &Documento_::icms},
    {"VAL_PAGO", &Documento_::pago},
    {"FRETE", &Documento_::frete},
    {"ACESSORIOS", &Documento_::acessorios},
    {"PIS", &Documento_::pis},
    {"COFINS", &Documento_::cofins},
    {"DIAVENCIMENTO", &Documento_::vencimento},
    {"FORMAPAGAMENTO", &Documento_::formaPagamento},
    {"ESTOQUE", &Documento_::estoque},
    {"TIPO_CLIENTE", &Documento_::tipoCliente},
    {"IDENTIDADE", &Documento_::identidade},
    {"UF_CLIENTE", &Documento_::ufCliente},
    {"CIDADE_CLIENTE", &Documento_::cidadeCliente},
};

// serie is not a serial number: importaSpedDiario stores the first two characters of the record
// code in that column, so it reads C4 or E1. valor is zero for the lines stored without a value.
struct LinhaImpressora {
    QString bloco, serie, descricao;
    int caixa = 0;
    QDate dia;
    double valor = 0;
};

// The figures of one C170 line, worked out by the kind of note.
struct ItemNota {
    // Amounts are in cents, and the texts go into the record as they are. A tax that does not
    // apply keeps its texts empty and its base at zero.
    QString cst, aliquotaIcms, aliquotaIpi, cstPis, cstCofins;
    std::array<QString, 3> enquadramentoIpi; // indicator, CST and class of the IPI, when there is one
    qint64 valor = 0, desconto = 0; // the line's value and its discount
    qint64 base = 0, icms = 0, baseIpi = 0, ipi = 0, basePis = 0, pis = 0, baseCofins = 0, cofins = 0;
};

// An invoice line's value, discount, ICMS base and ICMS as its NF-e text
// prints them (cents).
struct ImpressoNFe {
    qint64 valor = 0, desconto = 0, base = 0, icms = 0;
};

// A tax situation of the products, as the NF-e text reads it.
struct Tributo {
    QString cst, grupo;
    double pf = 0, pj = 0;
};

// One C190 total of a document.
struct Analitico {
    QString cst, cfop, aliquota;
    qint64 operacao = 0, base = 0, icms = 0, reducao = 0, ipi = 0;
};

// Finds the total for this CST, CFOP and rate or appends a new one, so the C190 records follow the
// order in which the lines first need them. The reference points into the vector and lasts only
// until the next append, so the caller must finish with it before asking again.
Analitico &analitico(QVector<Analitico> &v, const QString &cst, const QString &cfop, const QString &aliquota)
{
    for (Analitico &a : v)
        if (a.cst == cst && a.cfop == cfop && a.aliquota == aliquota)
            return a;
    v.append(Analitico{cst, cfop, aliquota});
    return v.last();
}

class Gerador {
public:
    Gerador(QSqlDatabase db, QDate de, QDate ate, int empresa, const IdentificacaoSped &id)
        : m_db(db), m_de(de), m_ate(ate), m_empresa(empresa), m_id(id)
    {
    }

    // The order is fixed. le fills the members the blocks read, blocoC adds up the ICMS that
    // blocosDEG writes into E110, and bloco9 has to be last because it counts all the records
    // before it. The lines and sums are never reset, so one Gerador serves for one file.
    QStringList gera()
    {
        le();
        bloco0();
        blocoC();
        blocosDEG();
        blocoH();
        bloco1();
        bloco9();
        return m_arq.linhas;
    }

private:
    QSqlDatabase m_db;
    QDate m_de, m_ate;
    int m_empresa;
    // Held by reference: the caller's identification data must outlive the generator, as they do
    // in geraSpedFiscal, where the generator is a local object.
    const IdentificacaoSped &m_id;
    Arquivo m_arq;

    bool m_simples = false;
    QVector<Documento_> m_vendas, m_entradas;
    QHash<int, Produto> m_produtos;
    // Several products may share one bar code, so each code leads to a list, and a printer line
    // with that bar code marks them all as moved.
    QHash<QString, QVector<int>> m_porBarras;
    QHash<int, Estoque> m_estoque;
    // Product codes from the notes that go into the file and from the printer's C425 lines. They
    // decide which products get a 0200 record and which are considered for the inventory.
    QSet<int> m_movidos;
    QVector<LinhaImpressora> m_impressora;
    // The period's ICMS in cents. The coupons' debit is added when the printer rows are read, the
    // other three while notas writes the C190 records, so the balance in blocosDEG is right only
    // after both.
    qint64 m_debitoVendas = 0, m_creditoVendas = 0, m_creditoEntradas = 0, m_debitoCupons = 0;
    // What the NF-e text of an invoice reads besides the document.
    QString m_ufEmpresa, m_substituto;
    QHash<QString, Tributo> m_tributos;
    // For the end message: the invoices left out and the documents whose
    // stored totals differ from their lines.
    QStringList m_avisos;

public:
    const QStringList &avisos() const { return m_avisos; }

private:

    // Both ends are included and two parameters are left open, so a statement that appends this
    // must bind the first and last day, in that order. The leading blank lets it follow a column
    // name directly.
    static QString periodoSql() { return QStringLiteral(" BETWEEN ? AND ?"); }

    void le()
    {
        // Without a row for the company the defaults stay: not in the Simples Nacional and empty
        // texts for the state and the substitute registration.
        QSqlQuery e = Sql::consulta(m_db, QStringLiteral("SELECT NFECODCID, SIGLA_UF, ISC_EST_SIB_TRIB FROM EMPRESA "
                                                         "WHERE CODEMPRESA = ?"),
                                    {m_empresa});
        if (Sql::proxima(e)) {
            m_simples = e.value(0).toString().trimmed() == QLatin1String("S");
            m_ufEmpresa = e.value(1).toString();
            m_substituto = e.value(2).toString();
        }

        QSqlQuery p = Sql::consulta(m_db, QStringLiteral("SELECT CODPRODUTO, CODBARRAS, DESCRICAO, FABRICANTE, "
                                                         "DEBITO_ICMS, PRECOCUSTO, PROD_PIS, PROD_COFINS, CODBARRA "
                                                         "FROM PRODUTOS"));
        while (Sql::proxima(p)) {
            Produto x;
            x.codigo = p.value(0).toInt();
            x.barras = p.value(1).toString().trimmed();
            x.descricao = p.value(2).toString().trimmed();
            x.ncm = p.value(3).toString().trimmed();
            x.tributo = p.value(8).toString().trimmed();
            x.debitoIcms = p.value(4).toDouble();
            x.custo = p.value(5).toDouble();
            x.pis = p.value(6).toDouble();
            x.cofins = p.value(7).toDouble();
            // The key is the trimmed bar code, the same form leImpressora looks up after trimming
            // the field of the C425 line.
            m_porBarras[x.barras].append(x.codigo);
            m_produtos.insert(x.codigo, x);
        }
        // The tax situations, the first row of each code (as the NF-e text
        // takes them).
        QSqlQuery t = Sql::consulta(m_db, QStringLiteral("SELECT TT_CODIGO_AUTO, TT_COD_NF, TT_COD_NSITTRIB, "
                                                         "TT_PERC_DESC_PF, TT_PERC_DESC_PJ FROM TIPO_TRIBUTO"));
        while (Sql::proxima(t)) {
            const QString chave = t.value(0).toString().trimmed();
            // QHash::insert would overwrite an earlier entry, so the contains test is what keeps
            // the first row. Rows without a code are passed over.
            if (!chave.isEmpty() && !m_tributos.contains(chave))
                m_tributos.insert(chave, Tributo{t.value(1).toString(), t.value(2).toString(), t.value(3).toDouble(),
                                                 t.value(4).toDouble()});
        }
        // Rows below zero count as nothing instead of reducing the others: a product with rows of
        // 5 and -2 has 5, not 3. The inventory in blocoH works from this sum.
        QSqlQuery s = Sql::consulta(m_db, QStringLiteral("SELECT EST_CODIGO_PRO, SUM(CASE WHEN EST_QUANTIDADE > 0 "
                                                         "THEN EST_QUANTIDADE ELSE 0 END) FROM ESTOQUE "
                                                         "GROUP BY EST_CODIGO_PRO"));
        while (Sql::proxima(s))
            m_estoque.insert(s.value(0).toInt(), Estoque{true, s.value(1).toDouble()});

        // The documents' joins start from the period's documents (the date
        // index) and reach lines and participants by their keys: the "+ 0"
        // keeps the engine from walking every line or client instead.
        leVendas();
        leEntradas();
        leImpressora();
    }

    // The period's notes of one kind: `cabecalhos` selects one row a note,
    // `linhas` one row a line (its note's key as NOTA), both by the column
    // names of ColunasNota and ColunasLinha and both taking the period's two
    // dates. A column a kind does not select keeps its member's default.
    void leNotas(const QString &cabecalhos, const QString &linhas, QVector<Documento_> &notas)
    {
        // Two queries replace one per note: the first fills notas, the second brings the lines of
        // all of them, and indice joins the two. It holds positions rather than pointers because
        // notas may move its elements while it grows.
        QSqlQuery v = Sql::consulta(m_db, cabecalhos, {m_de, m_ate});
        const Mapeamento::Leitor<Documento_> nota(ColunasNota, v);
        QHash<int, int> indice;
        while (Sql::proxima(v)) {
            Documento_ d = nota(v);
            // Later tests compare these texts exactly, for example an empty NF-e key or the
            // payment form PRAZO, so padding blanks have to go now.
            for (QString *t : {&d.cfop, &d.numero, &d.modelo, &d.serie, &d.chave, &d.vencimento, &d.formaPagamento})
                *t = t->trimmed();
            indice.insert(d.codigo, int(notas.size()));
            notas.append(d);
        }
        QSqlQuery i = Sql::consulta(m_db, linhas, {m_de, m_ate});
        const Mapeamento::Leitor<Linha> linha(ColunasLinha, i);
        const int colunaNota = i.record().indexOf(QStringLiteral("NOTA"));
        while (Sql::proxima(i)) {
            // A line whose note the first query did not return has nowhere to go and is passed
            // over.
            const auto it = indice.constFind(i.value(colunaNota).toInt());
            if (it == indice.cend())
                continue;
            Linha l = linha(i);
            l.barras = l.barras.trimmed();
            l.cst = l.cst.trimmed();
            // notas no longer grows in this loop, so the reference stays valid. The test below
            // looks at the previous line only and therefore relies on both statements sorting by
            // note and COD_ID, which puts repeats next to each other. The same product under
            // another COD_ID is a line of its own and is kept.
            QVector<Linha> &ls = notas[*it].linhas;
            // A line read twice (the same line and product) counts once.
            if (!ls.isEmpty() && ls.last().id == l.id && ls.last().produto == l.produto)
                continue;
            ls.append(l);
        }
    }

    // The products the documents that go in the file moved.
    void marcaMovidos(const QVector<Documento_> &docs)
    {
        for (const Documento_ &d : docs)
            for (const Linha &l : d.linhas)
                m_movidos.insert(l.produto);
    }

    void leVendas()
    {
        // Both statements share this text and the condition, so headers and lines cover the same
        // notes. bloco0 repeats the condition in its client query: a change made here alone could
        // bring in a note whose client has no 0150 record, and the run would stop there.
        const QString filtro = QStringLiteral("FROM ORCAMENTO O JOIN TIPODOCUMENTO T ON T.CODIGO = O.CODDOCUMENTO ");
        const QString condicao = QStringLiteral("WHERE T.FISCAL = 'S' AND T.TIPO_NOTA = 'NF' AND "
                                                "O.STATUS = 'NotaFiscal' AND O.DATA")
                                 + periodoSql();
        // The sale's date is selected twice, as DATA and as ENTRADA_SAIDA, so its C100 shows the
        // same day in both fields. The lines bring no TOTAL or DESCONTO; those amounts come from
        // the NF-e text in impressoNFe.
        leNotas(QStringLiteral("SELECT O.CODORCAMENTO AS CODIGO, O.CODCLIENTE AS PARTICIPANTE, O.CFOP, O.DATA, "
                               "O.DATA AS ENTRADA_SAIDA, O.NUM_DOC, O.SM_MODELO_NF AS MODELO, O.SM_SERIE_NF AS SERIE, "
                               "O.SM_CHAVEACESSO_NF AS CHAVE, O.VALORINICIAL, O.DESCONTO, O.TOTAL_IPI, O.TOTAL_ICMS, "
                               "O.VAL_PAGO, O.NFE_FRETE AS FRETE, O.NFE_ACESSORIOS AS ACESSORIOS, O.NFE_PIS AS PIS, "
                               "O.NFE_COFINS AS COFINS, O.DIAVENCIMENTO, T.FORMAPAGAMENTO, T.ESTOQUE, "
                               "C.TIPO_CLIENTE, C.IDENTIDADE, C.UF AS UF_CLIENTE, C.CIDADE AS CIDADE_CLIENTE ")
                    + filtro + QStringLiteral("LEFT JOIN CLIENTE C ON C.COD_CLI = O.CODCLIENTE + 0 ") + condicao
                    + QStringLiteral(" ORDER BY O.DATA, O.CODORCAMENTO"),
                QStringLiteral("SELECT I.COD_ITE_OR AS NOTA, I.COD_ITEM, I.COD_ID, I.CODBARRAS, I.QUANTIDADE, "
                               "I.PRECO_UNI, I.VALOR_TOTAL, I.ITENS_VALOR_IPI AS VALOR_IPI, I.ITENS_PIS AS PIS, "
                               "I.ITENS_COFINS AS COFINS, I.I_COD_TRIB AS CST, I.ICMS, I.IPI ")
                    + filtro + QStringLiteral("JOIN ITENS I ON I.COD_ITE_OR = O.CODORCAMENTO + 0 ") + condicao
                    + QStringLiteral(" ORDER BY I.COD_ITE_OR, I.COD_ID, I.COD_ITEM"),
                m_vendas);
        // An invoice the authorities never received (no NF-e key) is left
        // out of the file, and the end message names it; a key that is not
        // one stops the run.
        QVector<Documento_> emitidas;
        // The invoices to keep are moved into a new list that then replaces m_vendas, so the later
        // blocks, which work from m_vendas, see only these.
        emitidas.reserve(m_vendas.size());
        for (Documento_ &d : m_vendas) {
            if (d.chave.isEmpty()) {
                // When the NF-e text itself would be refused for this invoice, that reason is
                // added in parentheses, which tells the user what to correct before a key can be
                // obtained.
                const QString motivo = Venda::recusaTextoNFe(d.numero, d.estoque, d.cidadeCliente);
                m_avisos << QStringLiteral("Nota fiscal %1 (%2) deixada fora do arquivo: não tem a chave de acesso "
                                           "da NF-e%3")
                                .arg(d.numero, d.data.toString(QStringLiteral("dd/MM/yyyy")),
                                     motivo.isEmpty() ? QStringLiteral(".") : QStringLiteral(" (%1).").arg(motivo));
                continue;
            }
            // Compares with the characters 0 to 9 because QChar::isDigit would also accept the
            // digits of other scripts. The key's own check digit is not verified.
            bool digitos = d.chave.size() == 44;
            for (QChar c : d.chave)
                digitos = digitos && c >= QLatin1Char('0') && c <= QLatin1Char('9');
            if (!digitos)
                throw Falha{Invalido.arg(QStringLiteral("Nota fiscal %1, chave de acesso da NF-e \"%2\" não tem 44 dígitos")
                                             .arg(d.numero, d.chave))};
            emitidas.append(std::move(d));
        }
        m_vendas = std::move(emitidas);
        // Runs after the invoices without a key are gone, so a product sold only in one of them
        // gets neither a 0200 nor an H010 record on its account.
        marcaMovidos(m_vendas);
    }

    // An inward note's line taxes are worked out from its rates when it is
    // written; it has no instalment day nor PIS/COFINS totals of its own.
    void leEntradas()
    {
        // Inward notes are chosen by the day of entry, not by the date of the document: a note
        // dated 30/01 and received on 02/02 belongs to February. The supplier query in bloco0
        // repeats this condition and has to change with it.
        const QString filtro = QStringLiteral("FROM ENTRADAMERCADORIA EM JOIN TIPODOCUMENTO TD ON TD.CODIGO = "
                                              "EM.CODDOCUMENTO ");
        const QString condicao = QStringLiteral("WHERE TD.FISCAL = 'S' AND EM.STATUS = 'ENTRADA' AND EM.ENTRADA_SAIDA")
                                 + periodoSql();
        // The aliases carry meaning here: COMISSAO is read as the line's discount, VALOR_TOTAL as
        // its total and DESPESAS as the note's other expenses.
        leNotas(QStringLiteral("SELECT EM.CODENTRADA AS CODIGO, EM.CODFORNCEC AS PARTICIPANTE, EM.CODTRANSPORT, "
                               "EM.CFOP, EM.DATA, EM.ENTRADA_SAIDA, EM.NUM_DOC, EM.EM_MODELO_NF AS MODELO, "
                               "EM.EM_SERIE_NF AS SERIE, EM.EM_CHAVEACESSO_NF AS CHAVE, EM.VALORINICIAL, EM.DESCONTO, "
                               "EM.TOTAL_IPI, EM.TOTAL_ICMS, EM.VAL_PAGO, EM.VALORFRETE AS FRETE, "
                               "EM.DESPESAS AS ACESSORIOS, TD.FORMAPAGAMENTO ")
                    + filtro + condicao + QStringLiteral(" ORDER BY EM.ENTRADA_SAIDA, EM.CODENTRADA"),
                QStringLiteral("SELECT I.COD_ITE_EN AS NOTA, I.COD_ITEM, I.COD_ID, I.CODBARRAS, I.QUANTIDADE, "
                               "I.VALOR_TOTAL AS TOTAL, I.COMISSAO AS DESCONTO, I.ICMS, I.IPI ")
                    + filtro + QStringLiteral("JOIN ITENS_ENTRADA I ON I.COD_ITE_EN = EM.CODENTRADA + 0 ") + condicao
                    + QStringLiteral(" ORDER BY I.COD_ITE_EN, I.COD_ID"),
                m_entradas);
        marcaMovidos(m_entradas);
    }

    void leImpressora()
    {
        // Rows are chosen by their final date, the date importaSpedDiario stores with each import.
        // The rows of all tills come together and are parted by the sort that follows.
        QSqlQuery q = Sql::consulta(m_db,
                                    QStringLiteral("SELECT BLOCO, SERIE_IMPRESSORA, NR_CAIXA_ECF, DATA_FINAL, DESCRICAO, "
                                                   "SPED_VALOR FROM SPED WHERE DATA_FINAL")
                                        + periodoSql(),
                                    {m_de, m_ate});
        while (Sql::proxima(q))
            m_impressora.append(LinhaImpressora{q.value(0).toString().trimmed(), q.value(1).toString().trimmed(),
                                                q.value(4).toString().trimmed(), q.value(2).toInt(),
                                                q.value(3).toDate(), q.value(5).toDouble()});
        // By till, then by day; a day's lines keep the order they were stored in.
        std::stable_sort(m_impressora.begin(), m_impressora.end(),
                         [](const LinhaImpressora &a, const LinhaImpressora &b) {
                             // This order is needed by impressora, which drops a C400 equal to the
                             // one before: the days of a till must stand together for that to
                             // work.
                             return a.caixa != b.caixa ? a.caixa < b.caixa : a.dia < b.dia;
                         });
        for (const LinhaImpressora &l : m_impressora) {
            if (l.bloco == QLatin1String("C425")) {
                // In |C425|789|2,00| the split gives an empty part, the code and then the item
                // code, hence index 2. value gives an empty text instead of failing when the line
                // is too short.
                const QString barras = l.descricao.split(QLatin1Char('|')).value(2).trimmed();
                for (int codigo : m_porBarras.value(barras))
                    m_movidos.insert(codigo);
            }
            // The E110 line of each import contributes only its stored value. The line itself is
            // not copied, because blocosDEG writes one E110 for the whole period with these debits
            // included.
            if (l.serie == QLatin1String("E1") && l.bloco == QLatin1String("E110"))
                m_debitoCupons += centavos(l.valor);
        }
    }

    // The products moved in the period, by description.
    QVector<const Produto *> movidos() const
    {
        // The pointers lead into m_produtos, which is not changed after le, so they stay good
        // while the blocks are written. A moved code without a product row is left out.
        QVector<const Produto *> r;
        for (int codigo : m_movidos)
            if (auto it = m_produtos.constFind(codigo); it != m_produtos.cend())
                r.append(&*it);
        // The set has no order of its own. Sorting by description, and by code where descriptions
        // are equal, makes 0200 and H010 come out in the same order on each run.
        std::sort(r.begin(), r.end(), [](const Produto *a, const Produto *b) {
            return a->descricao != b->descricao ? a->descricao < b->descricao : a->codigo < b->codigo;
        });
        return r;
    }

    void bloco0()
    {
        // The caller supplies 12 texts for this record and the period goes in after the first two:
        // 2 + 2 dates + 10 makes 14 fields, 15 with the code. A text missing from the list becomes
        // an empty field, so the count still fits.
        const QStringList &a = m_id.registro0000;
        QStringList r0000;
        auto campo = [](const QStringList &l, int i) { return l.value(i).trimmed(); };
        r0000 << campo(a, 0) << campo(a, 1) << data(m_de) << data(m_ate);
        for (int i = 2; i < 12; ++i)
            r0000 << campo(a, i);
        m_arq.registro(QStringLiteral("0000"), r0000, QStringLiteral("Registro 0000"));
        m_arq.registro(QStringLiteral("0001"), {QStringLiteral("0")}, QString());
        QStringList r0005, r0100;
        for (int i = 0; i < 9; ++i)
            r0005 << campo(m_id.registro0005, i);
        for (int i = 0; i < 13; ++i)
            r0100 << campo(m_id.registro0100, i);
        m_arq.registro(QStringLiteral("0005"), r0005, QStringLiteral("Registro 0005"));
        m_arq.registro(QStringLiteral("0100"), r0100, QStringLiteral("Registro 0100"));

        QSqlQuery c = Sql::consulta(
            m_db,
            QStringLiteral("SELECT DISTINCT C.COD_CLI, C.NOME_CLI, C.APELIDO, C.CPF, C.RUA, C.BAIRRO, C.CODCIDADE "
                           "FROM ORCAMENTO O JOIN TIPODOCUMENTO T ON T.CODIGO = O.CODDOCUMENTO JOIN CLIENTE C ON "
                           "C.COD_CLI = O.CODCLIENTE + 0 WHERE T.FISCAL = 'S' AND T.TIPO_NOTA = 'NF' AND "
                           "O.STATUS = 'NotaFiscal' AND O.DATA")
                + periodoSql() + QStringLiteral(" ORDER BY C.COD_CLI"),
            {m_de, m_ate});
        // participantes holds the clients of the invoices that stayed, clientes and fornecedores
        // those actually written as 0150. The difference between the notes and the written ones is
        // checked below.
        QSet<qint64> clientes, fornecedores, participantes;
        for (const Documento_ &d : std::as_const(m_vendas))
            participantes.insert(d.participante);
        while (Sql::proxima(c)) {
            const qint64 codigo = c.value(0).toLongLong();
            // The client of an invoice left out only.
            if (!participantes.contains(codigo))
                continue;
            const QString onde = QStringLiteral("Cliente %1").arg(codigo);
            // The name falls back to the nickname, and an empty result is still written.
            QString nome = c.value(1).toString().trimmed();
            if (nome.isEmpty())
                nome = c.value(2).toString().trimmed();
            const Documento doc = documento(c.value(3).toString(), onde);
            m_arq.registro(QStringLiteral("0150"),
                           {codigoParticipante(QLatin1Char('C'), codigo), nome, QStringLiteral("1058"), doc.cnpj,
                            doc.cpf, QString(), c.value(6).toString().trimmed(), QString(),
                            c.value(4).toString().trimmed(), QString(), QString(), c.value(5).toString().trimmed()},
                           onde);
            clientes.insert(codigo);
        }
        QSqlQuery f = Sql::consulta(
            m_db,
            QStringLiteral("SELECT DISTINCT F.CONTROLE, F.FANTASIA, F.CGC, F.ENDERECO, F.BAIRRO, F.F_CODCIDADE "
                           "FROM TBFORNECEDOR F JOIN ENTRADAMERCADORIA EM ON EM.CODFORNCEC = F.CONTROLE JOIN "
                           "TIPODOCUMENTO TD ON TD.CODIGO = EM.CODDOCUMENTO WHERE TD.FISCAL = 'S' AND "
                           "EM.STATUS = 'ENTRADA' AND EM.ENTRADA_SAIDA")
                + periodoSql() + QStringLiteral(" ORDER BY F.CONTROLE"),
            {m_de, m_ate});
        // Unlike the clients, the suppliers need no test against the notes read, because
        // leEntradas leaves none out.
        while (Sql::proxima(f)) {
            const qint64 codigo = f.value(0).toLongLong();
            const QString onde = QStringLiteral("Fornecedor %1").arg(codigo);
            const Documento doc = documento(f.value(2).toString(), onde);
            m_arq.registro(QStringLiteral("0150"),
                           {codigoParticipante(QLatin1Char('F'), codigo), f.value(1).toString().trimmed(),
                            QStringLiteral("1058"), doc.cnpj, doc.cpf, QString(), f.value(5).toString().trimmed(),
                            QString(), f.value(3).toString().trimmed(), QString(), QString(),
                            f.value(4).toString().trimmed()},
                           onde);
            fornecedores.insert(codigo);
        }
        // Every document names a participant the file lists.
        for (const Documento_ &d : std::as_const(m_vendas))
            if (!clientes.contains(d.participante))
                throw Falha{Invalido.arg(
                    QStringLiteral("Nota fiscal %1: o cliente %2 não está cadastrado").arg(d.numero).arg(d.participante))};
        // The inner joins return nothing for a participant without a row, so the gap shows up only
        // here. Stopping now avoids a C100 whose participant code leads nowhere.
        for (const Documento_ &d : std::as_const(m_entradas))
            if (!fornecedores.contains(d.participante))
                throw Falha{Invalido.arg(QStringLiteral("Nota de entrada %1: o fornecedor %2 não está cadastrado")
                                             .arg(d.numero)
                                             .arg(d.participante))};

        // The one unit of the file. The 0200, C170 and H010 records all write UN, so another unit
        // in any of them would need its own 0190 record.
        m_arq.registro(QStringLiteral("0190"), {QStringLiteral("UN"), QStringLiteral("UNIDADE")}, QString());
        for (const Produto *p : movidos())
            m_arq.registro(QStringLiteral("0200"),
                           {p->barras, p->descricao, QStringLiteral("00000000000000"), QString(), QStringLiteral("UN"),
                            QStringLiteral("00"), p->ncm, QString(), QString(), QString(), valor(p->debitoIcms)},
                           QStringLiteral("Produto %1").arg(p->codigo));
        // The total includes this record, which is not yet counted, hence the 1. With two
        // participants and three products there are 10 records before it (0000, 0001, 0005, 0100,
        // 0190 and those five), and 11 is written.
        m_arq.registro(QStringLiteral("0990"), {QString::number(m_arq.bloco(QLatin1Char('0')) + 1)}, QString());
    }

    // CST_ICMS of an invoice line: "102" in the Simples Nacional, "000" for
    // a line with ICMS, else the line's own.
    QString cstVenda(const Linha &l, qint64 icms) const
    {
        if (m_simples)
            return QStringLiteral("102");
        return icms > 0 ? QStringLiteral("000") : l.cst;
    }

    // An invoice's lines as its NF-e text prints them: the text's own
    // routine works them out from the document, its client, the company and
    // the products' tax situations.
    QVector<ImpressoNFe> impressoNFe(const Documento_ &d, const QString &onde) const
    {
        // Carries the invoice over to the structure of the NF-e routine. The state and the
        // substitute registration of the company come from le, the client's data from the invoice
        // query.
        Venda::DadosTextoNFe t;
        t.codOrcamento = d.codigo;
        t.numDoc = d.numero;
        t.data = d.data;
        t.cfop = d.cfop;
        t.valorInicial = d.inicial;
        t.desconto = d.desconto;
        t.serieDocumento = d.serie;
        t.modeloDocumento = d.modelo;
        t.estoque = d.estoque;
        t.formaPagamento = d.formaPagamento;
        t.tipoCliente = d.tipoCliente;
        t.identidade = d.identidade;
        t.ufCliente = d.ufCliente;
        t.cidade = d.cidadeCliente;
        t.uf = m_ufEmpresa;
        t.substituto = m_substituto;
        t.itens.reserve(d.linhas.size());
        for (const Linha &l : d.linhas) {
            Venda::ItemTextoNFe i;
            i.codItem = l.produto;
            i.codId = l.id;
            i.codBarras = l.barras;
            i.icms = l.icms;
            i.quantidade = l.quantidade;
            i.precoUni = l.precoUni;
            i.valorTotal = l.valorTotal;
            // A product that no longer exists, or one whose tax situation is unknown, leaves the
            // matching members at their defaults, and the routine decides what to make of them.
            if (const auto p = m_produtos.constFind(l.produto); p != m_produtos.cend()) {
                i.ncm = p->ncm;
                if (const auto s = m_tributos.constFind(p->tributo); s != m_tributos.cend()) {
                    i.cst = s->cst;
                    i.grupo = s->grupo;
                    i.reducaoPF = s->pf;
                    i.reducaoPJ = s->pj;
                }
            }
            t.itens.push_back(i);
        }
        // A refusal by the routine stops the whole file, since without its figures the lines would
        // have no amounts. The result has to hold one item per line in the same order, because
        // notas pairs the two by index.
        const Resultado<Venda::TextoNFeCalculado> r = Venda::calculaTextoNFe(t, QString(), Venda::OpcoesTextoNFe::caixa());
        if (!r)
            throw Falha{Invalido.arg(QStringLiteral("%1: %2").arg(onde, r.recusa().mensagem))};
        QVector<ImpressoNFe> v;
        v.reserve(r->itens.size());
        for (const Venda::RetornoItemNFe &i : r->itens)
            v.append(ImpressoNFe{i.valor.centavos(), i.parcela.centavos(), i.base.centavos(), i.icms.centavos()});
        return v;
    }

    // The taxes of an invoice's line: value, discount, ICMS base and ICMS as
    // its NF-e text prints them; IPI, PIS and COFINS as the line recorded
    // them.
    ItemNota itemVenda(const Linha &l, const ImpressoNFe &nfe, const QString &onde) const
    {
        ItemNota it;
        // The CST depends on the ICMS the text printed, not on the stored rate: a line with a rate
        // but no resulting ICMS keeps its own CST outside the Simples Nacional.
        it.cst = cstVenda(l, nfe.icms);
        it.aliquotaIcms = textoTaxa(l.icms, onde, QStringLiteral("alíquota de ICMS"));
        it.aliquotaIpi = textoTaxa(l.ipi, onde, QStringLiteral("alíquota de IPI"));
        const qint64 base = nfe.base;
        // IPI, PIS and COFINS use the ICMS base as their own, but only where the line recorded an
        // amount. With a base of 100,00, PIS of 1,65 and no COFINS, the PIS base is 100,00 and the
        // COFINS base is 0,00 with an empty CST.
        const bool ipi = l.valorIpi > 0, pis = l.pis > 0, cofins = l.cofins > 0;
        it.valor = nfe.valor;
        it.desconto = nfe.desconto;
        it.base = base;
        it.icms = nfe.icms;
        if (ipi)
            it.enquadramentoIpi = {QStringLiteral("0"), QStringLiteral("50"), QStringLiteral("40")};
        it.baseIpi = ipi ? base : 0;
        it.ipi = centavos(l.valorIpi);
        it.cstPis = pis ? QStringLiteral("01") : QString();
        it.basePis = pis ? base : 0;
        it.pis = centavos(l.pis);
        it.cstCofins = cofins ? QStringLiteral("01") : QString();
        it.baseCofins = cofins ? base : 0;
        it.cofins = centavos(l.cofins);
        return it;
    }

    // The taxes of an inward note's line, worked out from its own figures:
    // its rates and the product's PIS/COFINS.
    static ItemNota itemEntrada(const Linha &l, const Produto &pr, const QString &onde)
    {
        ItemNota it;
        it.cst = QStringLiteral("000");
        it.aliquotaIcms = textoTaxa(l.icms, onde, QStringLiteral("alíquota de ICMS"));
        it.aliquotaIpi = textoTaxa(l.ipi, onde, QStringLiteral("alíquota de IPI"));
        it.valor = centavos(l.total);
        it.desconto = centavos(l.desconto);
        // The discount comes off before any tax. A total of 100,00 with 10,00 off leaves 90,00; at
        // 18 percent the ICMS is 16,20, and an IPI of 5 percent on the same base gives 4,50.
        const qint64 v = it.valor - it.desconto;
        const double icms = taxa(l.icms, onde, QStringLiteral("alíquota de ICMS"));
        const double ipi = taxa(l.ipi, onde, QStringLiteral("alíquota de IPI"));
        // The base of a line without an ICMS rate is zero, and since IPI, PIS and COFINS are
        // worked out from that same base, they come to zero with it.
        const qint64 base = icms > 0 ? v : 0;
        const bool pis = pr.pis > 0, cofins = pr.cofins > 0;
        it.base = base;
        it.icms = icms > 0 ? std::llround(double(v) * icms / 100.0) : 0;
        it.baseIpi = ipi > 0 ? base : 0;
        it.ipi = ipi > 0 ? std::llround(ipi * double(base) / 100.0) : 0;
        it.cstPis = pis ? QStringLiteral("50") : QString();
        it.basePis = pis ? base : 0;
        it.pis = pis ? std::llround(pr.pis * double(base) / 100.0) : 0;
        it.cstCofins = cofins ? QStringLiteral("50") : QString();
        it.baseCofins = cofins ? base : 0;
        it.cofins = cofins ? std::llround(pr.cofins * double(base) / 100.0) : 0;
        return it;
    }

    // C100, its C170 lines (a sale's each with its C176) and its C190 totals,
    // for every note of one kind; the ICMS of the totals goes to the period's
    // debits or credits. The three levels agree by construction: each C190
    // sums the C170 lines of its CST, CFOP and rate, and the C100's amounts
    // are the sums of its C190s (the document's freight and other expenses,
    // which no line carries, go into the operation of its first C190).
    // A document whose stored base or ICMS differs from its lines' is named
    // in the end message.
    void notas(const QVector<Documento_> &docs, bool entrada)
    {
        const QString zeroSt = entrada ? QStringLiteral("0") : QStringLiteral("0,00");
        for (const Documento_ &d : docs) {
            const QString onde = (entrada ? QStringLiteral("Nota de entrada %1") : QStringLiteral("Nota fiscal %1"))
                                     .arg(d.numero);
            const QString parte = codigoParticipante(entrada ? QLatin1Char('F') : QLatin1Char('C'), d.participante);
            // The first field is the direction, 0 for inward and 1 for outward. An invoice of the
            // shop's own with a CFOP such as 1202 is inward too, although the second field of the
            // C100 still marks it as issued by the shop.
            const QString indOper = entrada || comeca12(d.cfop) ? QStringLiteral("0") : QStringLiteral("1");
            const QString indPgto = d.formaPagamento == QLatin1String("PRAZO") ? QStringLiteral("1") : QStringLiteral("0");
            const bool freteTerceiros = entrada ? d.transportadora >= 2
                                                : !d.vencimento.isEmpty() && d.vencimento != QLatin1String("0");
            const QString indFrt = freteTerceiros ? QStringLiteral("2") : QStringLiteral("1");

            // The lines first: the document's totals are their sums. Every
            // rate is checked before the NF-e text's routine reads it.
            for (const Linha &l : d.linhas) {
                // The results are thrown away on purpose; the calls are there for the Falha they
                // raise, with the note's number, on a text that is not a rate.
                taxa(l.icms, onde, QStringLiteral("alíquota de ICMS"));
                taxa(l.ipi, onde, QStringLiteral("alíquota de IPI"));
            }
            const QVector<ImpressoNFe> nfe = entrada ? QVector<ImpressoNFe>() : impressoNFe(d, onde);
            // The C100 comes before its lines in the file but holds their sums, so the figures are
            // worked out here in a first pass and kept for the C170 records of the second.
            QVector<ItemNota> itens;
            itens.reserve(d.linhas.size());
            QVector<Analitico> totais;
            qint64 mercadorias = 0, descontos = 0;
            for (qsizetype i = 0; i < d.linhas.size(); ++i) {
                const Linha &l = d.linhas[i];
                // A product that is not in the table gives a default one, with PIS and COFINS
                // rates of zero, so an inward line of a deleted product still gets its ICMS and
                // IPI.
                const ItemNota it = entrada ? itemEntrada(l, m_produtos.value(l.produto), onde)
                                            : itemVenda(l, nfe.value(i), onde);
                // An empty rate joins the total of the rate 0,00, while the C170 line keeps its
                // field empty.
                Analitico &a = analitico(totais, it.cst, d.cfop,
                                         it.aliquotaIcms.isEmpty() ? QStringLiteral("0,00") : it.aliquotaIcms);
                // What the C190 calls the operation is goods less discount plus IPI: 100,00 less
                // 10,00 plus 4,50 gives 94,50.
                a.operacao += it.valor - it.desconto + it.ipi;
                a.base += it.base;
                a.icms += it.icms;
                a.ipi += it.ipi;
                mercadorias += it.valor;
                descontos += it.desconto;
                itens.append(it);
            }
            // Freight and expenses belong to no line, so the first total takes them and the C100
            // value still equals the sum of the C190 records. A note without lines has no total to
            // hold them, and first() must not be called on an empty list.
            const qint64 frete = centavos(d.frete), acessorios = centavos(d.acessorios);
            if (!totais.isEmpty())
                totais.first().operacao += frete + acessorios;
            // Summed from the C190 totals and not from the note's stored columns, which keeps the
            // C100 in step with what is written below it.
            qint64 vlDoc = 0, base = 0, icms = 0, ipi = 0;
            for (const Analitico &a : std::as_const(totais)) {
                vlDoc += a.operacao;
                base += a.base;
                icms += a.icms;
                ipi += a.ipi;
            }
            // The comparison is made in cents, so the tiny errors of stored doubles raise no
            // notice. A difference does not stop the run: the lines win, and the note is named
            // with both pairs of amounts.
            const qint64 pagoGravado = centavos(d.pago), icmsGravado = centavos(d.icms);
            if (pagoGravado != base || icmsGravado != icms)
                m_avisos << QStringLiteral("%1 (%2): o arquivo segue os itens, base do ICMS %3 e ICMS %4 (gravados "
                                           "na nota: %5 e %6).")
                                .arg(onde, d.data.toString(QStringLiteral("dd/MM/yyyy")), textoCentavos(base),
                                     textoCentavos(icms), textoCentavos(pagoGravado), textoCentavos(icmsGravado));
            // The part of an invoice's goods that stays outside the ICMS base, given only when no
            // discount explains the gap: goods of 100,00 on a base of 60,00 give 40,00. With a
            // base of zero the field stays 0,00.
            const qint64 abatimento =
                (!entrada && base > 0 && mercadorias > base && descontos == 0) ? mercadorias - base : 0;
            // The 28 values stand in the order of the layout, and a swap between two amounts would
            // pass the count check unnoticed. PIS and COFINS are the invoice's own totals, while
            // inward notes write zero.
            m_arq.registro(QStringLiteral("C100"),
                           {indOper, entrada ? QStringLiteral("1") : QStringLiteral("0"), parte, d.modelo,
                            QStringLiteral("00"), d.serie, d.numero, d.chave, data(d.data), data(d.entradaSaida),
                            textoCentavos(vlDoc), indPgto, textoCentavos(descontos), textoCentavos(abatimento),
                            textoCentavos(mercadorias), indFrt, textoCentavos(frete), QStringLiteral("0,00"),
                            textoCentavos(acessorios), textoCentavos(base), textoCentavos(icms), QStringLiteral("0,00"),
                            QStringLiteral("0,00"), textoCentavos(ipi),
                            entrada ? QStringLiteral("0,00") : valor(d.pis),
                            entrada ? QStringLiteral("0,00") : valor(d.cofins), QStringLiteral("0,00"),
                            QStringLiteral("0,00")},
                           onde);
            for (qsizetype i = 0; i < d.linhas.size(); ++i) {
                const Linha &l = d.linhas[i];
                const ItemNota &it = itens[i];
                const Produto pr = m_produtos.value(l.produto);
                // Lines are numbered from 001 within each note, and itens has the same order as
                // d.linhas. The PIS and COFINS rates come from the product even for a sale, whose
                // amounts were recorded on the line.
                m_arq.registro(
                    QStringLiteral("C170"),
                    {QStringLiteral("%1").arg(i + 1, 3, 10, QLatin1Char('0')), l.barras, QString(), valor(l.quantidade),
                     QStringLiteral("UN"), textoCentavos(it.valor), textoCentavos(it.desconto), QStringLiteral("0"),
                     it.cst, d.cfop, QString(), textoCentavos(it.base), it.aliquotaIcms, textoCentavos(it.icms),
                     QStringLiteral("0,00"), QStringLiteral("0,00"), QStringLiteral("0,00"), it.enquadramentoIpi[0],
                     it.enquadramentoIpi[1], it.enquadramentoIpi[2], textoCentavos(it.baseIpi), it.aliquotaIpi,
                     textoCentavos(it.ipi), it.cstPis, textoCentavos(it.basePis), valor(pr.pis), QString(), QString(),
                     textoCentavos(it.pis), it.cstCofins, textoCentavos(it.baseCofins), valor(pr.cofins), QString(),
                     QString(), textoCentavos(it.cofins), QString()},
                    onde);
                // Written straight after its C170, because records in this layout belong to the
                // nearest parent record above them.
                if (!entrada)
                    m_arq.registro(QStringLiteral("C176"),
                                   {d.modelo, data(d.data), d.serie, data(d.data), parte, QStringLiteral("0,00"),
                                    QStringLiteral("0,00"), QStringLiteral("0,00")},
                                   onde);
            }
            // Binds to one of the period's three sums, so each C190 below adds to it directly. An
            // inward note is a credit, a sale is a debit, and the shop's own invoice with a CFOP
            // in 1 or 2 is a credit kept apart from the suppliers' notes.
            qint64 &apurado = entrada ? m_creditoEntradas : comeca12(d.cfop) ? m_creditoVendas : m_debitoVendas;
            for (const Analitico &a : std::as_const(totais)) {
                m_arq.registro(QStringLiteral("C190"),
                               {a.cst, a.cfop, a.aliquota, textoCentavos(a.operacao), textoCentavos(a.base),
                                textoCentavos(a.icms), zeroSt, zeroSt, textoCentavos(a.reducao), textoCentavos(a.ipi),
                                QString()},
                               onde);
                apurado += a.icms;
            }
        }
    }

    void impressora()
    {
        // Each daily import starts with the same C400 line for its printer. Writing it once and
        // skipping the repeats puts all the days of a printer under a single C400; a different
        // text starts a new one.
        QString ultimoC400;
        for (const LinhaImpressora &l : std::as_const(m_impressora)) {
            // Of the stored lines only the C4 family is copied. The imports also hold records such
            // as 0000 and E110, which this file writes itself.
            if (l.serie != QLatin1String("C4"))
                continue;
            const QString onde = QStringLiteral("Impressora do caixa %1, dia %2")
                                     .arg(l.caixa)
                                     .arg(l.dia.toString(QStringLiteral("dd/MM/yyyy")));
            if (l.bloco == QLatin1String("C400")) {
                if (l.descricao == ultimoC400)
                    continue;
                ultimoC400 = l.descricao;
            }
            m_arq.linhaImpressora(l.descricao, onde);
        }
    }

    void blocoC()
    {
        // Remembers where C001 will stand. It is written as having data and turned into the empty
        // form only if no note or printer line came after it, which is not known before the three
        // calls have run.
        const qsizetype antes = m_arq.linhas.size();
        m_arq.registro(QStringLiteral("C001"), {QStringLiteral("0")}, QString());
        notas(m_vendas, false);
        notas(m_entradas, true);
        impressora();
        // A block with nothing but its opening and closing says so.
        if (m_arq.linhas.size() == antes + 1)
            m_arq.linhas[antes] = QStringLiteral("|C001|1|");
        m_arq.registro(QStringLiteral("C990"), {QString::number(m_arq.bloco(QLatin1Char('C')) + 1)}, QString());
    }

    void blocosDEG()
    {
        // D and G carry no data here, so they open with the indicator 1 and hold just their two
        // records, which makes their closing count 2.
        m_arq.registro(QStringLiteral("D001"), {QStringLiteral("1")}, QString());
        m_arq.registro(QStringLiteral("D990"), {QString::number(m_arq.bloco(QLatin1Char('D')) + 1)}, QString());
        m_arq.registro(QStringLiteral("E001"), {QStringLiteral("0")}, QString());
        m_arq.registro(QStringLiteral("E100"), {data(m_de), data(m_ate)}, QString());
        const qint64 debitos = m_debitoVendas + m_debitoCupons;
        const qint64 creditos = m_creditoEntradas + m_creditoVendas;
        // The balance goes to one side only. Debits of 500,00 and credits of 620,00 give -120,00:
        // nothing is due and 120,00 is carried over. A balance of exactly zero counts as nothing
        // due and nothing carried.
        const qint64 saldo = debitos - creditos;
        const qint64 recolher = saldo >= 0 ? saldo : 0;
        const qint64 transportar = saldo >= 0 ? 0 : -saldo;
        const QString zero = QStringLiteral("0");
        // The amount due appears twice, as the debit balance and again after the deductions,
        // because the deductions between them are zero.
        m_arq.registro(QStringLiteral("E110"),
                       {textoCentavos(debitos), zero, zero, zero, textoCentavos(creditos), zero, zero, zero, zero,
                        textoCentavos(recolher), zero, textoCentavos(recolher), textoCentavos(transportar), zero},
                       QString());
        // Written even when nothing is due, then with 0,00. The month of reference comes from the
        // first day of the period and the due date is its last day.
        m_arq.registro(QStringLiteral("E116"),
                       {QStringLiteral("000"), textoCentavos(recolher), data(m_ate), QStringLiteral("1010"), QString(),
                        QString(), QString(), QString(), m_de.toString(QStringLiteral("MMyyyy"))},
                       QString());
        m_arq.registro(QStringLiteral("E990"), {QString::number(m_arq.bloco(QLatin1Char('E')) + 1)}, QString());
        m_arq.registro(QStringLiteral("G001"), {QStringLiteral("1")}, QString());
        m_arq.registro(QStringLiteral("G990"), {QString::number(m_arq.bloco(QLatin1Char('G')) + 1)}, QString());
    }

    void blocoH()
    {
        struct Item {
            const Produto *p;
            double quantidade;
            qint64 total;
        };
        // H005 carries the inventory's total and stands before the H010 records, so the items are
        // collected and added up first.
        QVector<Item> itens;
        qint64 inventario = 0;
        for (const Produto *p : movidos()) {
            // A product without stock rows gives a quantity of zero and is skipped like one with
            // nothing in hand.
            const Estoque e = m_estoque.value(p->codigo);
            if (e.positivo <= 0)
                continue;
            // Each item is rounded to cents before it is added, so H005 equals the sum of the H010
            // totals. The full cost is used: 3 units at 1.333 give 4,00, although the unit cost is
            // printed as 1,33.
            const qint64 total = std::llround(e.positivo * p->custo * 100.0);
            itens.append(Item{p, e.positivo, total});
            inventario += total;
        }
        m_arq.registro(QStringLiteral("H001"), {QStringLiteral("0")}, QString());
        m_arq.registro(QStringLiteral("H005"), {data(m_ate), textoCentavos(inventario), QStringLiteral("01")}, QString());
        for (const Item &i : std::as_const(itens))
            m_arq.registro(QStringLiteral("H010"),
                           {i.p->barras, QStringLiteral("UN"), valor(i.quantidade), valor(i.p->custo),
                            textoCentavos(i.total), QStringLiteral("0"), QString(), QString(), QStringLiteral("01")},
                           QStringLiteral("Produto %1").arg(i.p->codigo));
        m_arq.registro(QStringLiteral("H990"), {QString::number(m_arq.bloco(QLatin1Char('H')) + 1)}, QString());
    }

    void bloco1()
    {
        m_arq.registro(QStringLiteral("1001"), {QStringLiteral("0")}, QString());
        QStringList n;
        // Nine answers and the code make the 10 fields of the layout.
        for (int i = 0; i < 9; ++i)
            n << QStringLiteral("N");
        m_arq.registro(QStringLiteral("1010"), n, QString());
        m_arq.registro(QStringLiteral("1990"), {QString::number(m_arq.bloco(QLatin1Char('1')) + 1)}, QString());
    }

    void bloco9()
    {
        m_arq.registro(QStringLiteral("9001"), {QStringLiteral("0")}, QString());
        // The fixed list, and any other record the printer's lines brought
        // (after C490, in code order).
        QStringList outros;
        // At this point no 9900 has been written, so what can turn up outside the fixed list is
        // C460 or C470. The hash has no order, hence the sort.
        for (auto it = m_arq.porRegistro.cbegin(); it != m_arq.porRegistro.cend(); ++it)
            if (!resumo9900().contains(it.key()))
                outros << it.key();
        std::sort(outros.begin(), outros.end());
        QStringList codigos;
        for (const QString &c : resumo9900()) {
            codigos << c;
            if (c == QLatin1String("C490"))
                codigos << outros;
        }
        // One line for each listed code and one for 9900 itself. The fixed list has 39 codes, so a
        // file without C460 and C470 has 40 lines of this kind.
        const int linhas9900 = int(codigos.size()) + 1;
        // Block 9's own records are known before they are written.
        QHash<QString, int> contagem = m_arq.porRegistro;
        // Set in the copy and not in the counts of m_arq, where registro will add these two
        // records when they are written. Counting them there now would count them twice.
        contagem[QStringLiteral("9990")] = 1;
        contagem[QStringLiteral("9999")] = 1;
        // Codes without a record are listed too, with a count of 0.
        for (const QString &c : std::as_const(codigos))
            m_arq.registro(QStringLiteral("9900"), {c, QString::number(contagem.value(c))}, QString());
        m_arq.registro(QStringLiteral("9900"), {QStringLiteral("9900"), QString::number(linhas9900)}, QString());
        // The 2 stands for this record and the 9999, which also belongs to the block. With one
        // 9001 and 40 lines of 9900 the count is 41, and 43 is written.
        m_arq.registro(QStringLiteral("9990"), {QString::number(m_arq.bloco(QLatin1Char('9')) + 2)}, QString());
        // The number of lines in the whole file, this last one included.
        m_arq.registro(QStringLiteral("9999"), {QString::number(m_arq.linhas.size() + 1)}, QString());
    }
};

} // namespace

QString versaoLeiauteSped()
{
    // A missing or blank setting falls back to 008.
    const QString v =
        IniFile(Config::settingsPath()).value(QStringLiteral("SPED"), QStringLiteral("VERSAO")).trimmed();
    return v.isEmpty() ? QStringLiteral("008") : v;
}

int camposRegistroSped(const QString &registro)
{
    // 0 means that the layout does not know the record. No real record can have 0 fields, so
    // linhaImpressora also uses the result as a test for known codes.
    const auto it = leiaute().find(registro);
    return it == leiaute().end() ? 0 : it->second;
}

QString nomeArquivoSped(const QString &serie, QDate dia)
{
    // Differs from nomeArquivoSintegra in the SPED before the extension, so both files of one
    // month can lie in the same folder: serial ABC123 in January 2024 gives
    // 000003ABC1230124SPED.TXT.
    return QStringLiteral("000003") + serie.trimmed().left(15) + dia.toString(QStringLiteral("MMyy"))
           + QStringLiteral("SPED.TXT");
}

Resultado<QStringList> geraSpedFiscal(QSqlDatabase db, QDate de, QDate ate, int empresa, const IdentificacaoSped &id,
                                      QStringList *avisos)
{
    // Cleared before the first check, so after a refusal the caller finds the list empty and not
    // filled with the notices of an earlier run.
    if (avisos)
        avisos->clear();
    if (!de.isValid() || !ate.isValid())
        return Recusa{QStringLiteral("Data do período inválida."), QString(), Dialogs::Kind::Error};
    if (de > ate)
        return Recusa{QStringLiteral("A data inicial é posterior à data final.")};
    // Only Falha is turned into a refusal here; any other exception passes on to the caller. The
    // notices are handed over after gera has finished, when the list is complete.
    try {
        Gerador g(db, de, ate, empresa, id);
        QStringList linhas = g.gera();
        if (avisos)
            *avisos = g.avisos();
        return linhas;
    } catch (const Falha &f) {
        return Recusa{f.mensagem};
    }
}

QString mensagemFinalSped(const QString &texto, const QStringList &avisos, int maximo)
{
    // With nothing to report the text is returned as it is, without the blank line that otherwise
    // parts it from the notices.
    if (avisos.isEmpty())
        return texto;
    QStringList l{texto, QString()};
    // With a maximum of 10 and 12 notices, the first 10 are shown and the last line says that 2
    // more follow. A shorter list is shown whole, since mid stops at its end.
    l << avisos.mid(0, maximo);
    if (avisos.size() > maximo)
        l << QStringLiteral("... e mais %1 documentos.").arg(avisos.size() - maximo);
    return l.join(QLatin1Char('\n'));
}

} // namespace Pdv
