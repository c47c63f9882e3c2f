/*
 * Reads a stored sale, its instalments and its proposal letters into plain structures, and works
 * out the amounts a printed note shows. The column tables pair each query column with a field, and
 * the read functions run their query and turn its rows into structures through them. leDocumento
 * gives the header with its items, and calculaNota then works from that structure alone, without
 * the database. A proposal letter starts in novaProposta, is stored by gravaProposta inside the
 * caller's transaction, and comes back through lePropostas.
 */
#include "sales/document/logic/ImpressosVenda.h"

#include "core/Calculos.h"
#include "core/InsereComChave.h"
#include "core/Mapeamento.h"
#include "core/Numero.h"
#include "core/Sql.h"
#include "core/Transaction.h"
#include "core/ZelkLib.h"
#include "sale/Venda.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSqlQuery>
#include <QStringDecoder>
#include <cmath>

namespace ImpressosVenda {

namespace {

// NULL and a text of blanks both come out as an empty string; spaces inside the text stay.
QString textoImpresso(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

// A text file of the program folder as the shop wrote it: UTF-8 when it is
// valid UTF-8, otherwise the Windows code page the files were kept in.
QString leArquivoTexto(const QString &caminho)
{
    QFile f(caminho);
    // A file that cannot be opened gives an empty text and no error, so a proposal without its
    // template simply starts with a blank memo.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    // The decoding runs when the result is converted to QString, so hasError() can only be asked
    // after this line. An accented letter stored as a single byte before a plain letter is invalid
    // UTF-8 and sends the whole file to the fallback.
    QString t = utf8(bytes);
    if (utf8.hasError())
        t = QStringDecoder(QStringDecoder::Latin1)(bytes);
    return t;
}

// The columns the printouts read; their texts print trimmed.
const Mapeamento::Coluna<Documento> CamposDocumentoImpresso[] = {
    {"CODORCAMENTO", &Documento::codigo},
    {"DATA", &Documento::data},
    {"HORAVENDA", &Documento::horaVenda},
    {"NUM_DOC", &Documento::numDoc},
    {"DTPRIPARCELA", &Documento::dtPriParcela},
    {"ENTRADA", &Documento::entrada},
    {"PLANO_PAGAMENTO", &Documento::planoPagamento},
    {"VALORINICIAL", &Documento::valorInicial},
    {"JUROS", &Documento::juros},
    {"DESCONTO", &Documento::desconto},
    {"OBS", &Documento::obs},
    {"CFOP", &Documento::cfop},
    {"CODDOCUMENTO", &Documento::transacao},
    {"CODVENDA", &Documento::plano},
    {"CODVENDEDOR", &Documento::codVendedor},
    {"VALORTOTAL", &Documento::valorTotalGravado},
    {"NOME_CLI", &Documento::cliente},
    {"RUA", &Documento::rua},
    {"BAIRRO", &Documento::bairro},
    {"CEP", &Documento::cep},
    {"CIDADE", &Documento::cidade},
    {"UF", &Documento::uf},
    {"TELEFONE", &Documento::telefone},
    {"CPF", &Documento::cpf},
    {"IDENTIDADE", &Documento::identidade},
    {"DESCRICAO_TRANSACAO", &Documento::transacaoDescricao},
    {"TIPO_NOTA", &Documento::sigla},
    {"ESTOQUE", &Documento::estoque},
    {"DESCRICAO_PLANO", &Documento::planoDescricao},
    {"NOME_VENDEDOR", &Documento::vendedor},
    {"CFO_DESR", &Documento::cfopDescricao},
};

const Mapeamento::Coluna<Item> CamposItemImpresso[] = {
    {"COD_ITEM", &Item::codItem},
    {"CODBARRAS", &Item::codBarras},
    {"DESCRICAO", &Item::descricao},
    {"UNIDADE", &Item::unidade},
    {"ICMS", &Item::icms},
    {"N_SERIE", &Item::nSerie},
    {"COR_VENDA", &Item::cor},
    {"LOCALIZACAO", &Item::localizacao},
    {"QUANTIDADE", &Item::quantidade},
    {"PRECO_UNI", &Item::precoUni},
};

const Mapeamento::Coluna<Parcela> CamposParcelaImpressa[] = {
    {"NUM_PRES", &Parcela::numero},
    {"DATA_VENC", &Parcela::vencimento},
    {"VALOR_PRES", &Parcela::valor},
};

// The two memos are left out because lePropostas reads this table with trimming. A column added
// here must also be in that function's SELECT.
const Mapeamento::Coluna<Proposta> CamposProposta[] = {
    {"PR_CODIGO", &Proposta::codigo},
    {"PR_CIDADE_DATA", &Proposta::cidadeData},
    {"PR_LINHA1", &Proposta::linha1},
    {"PR_LINHA2", &Proposta::linha2},
    {"PR_LINHA3", &Proposta::linha3},
    {"PR_LINHA4", &Proposta::linha4},
};

} // namespace

Dinheiro Item::total() const
{
    return Dinheiro::doCalculo(Calculos::TotalLinha(quantidade, precoUni), QStringLiteral("O total do item"));
}

// A missing document is a DbError, while a document without items comes back with an empty list.
Documento leDocumento(QSqlDatabase db, int codigo)
{
    QSqlQuery q = Venda::consultaImpressao(db, codigo);
    if (!Sql::proxima(q))
        throw DbError(QStringLiteral("Documento %1 não encontrado.").arg(codigo));
    Documento d = Mapeamento::daLinhaAparada<Documento>(CamposDocumentoImpresso, q);
    const QSqlRecord campos = q.record();
    // Blank names are appended too, so a name's position in the list tells its column: the third
    // entry is NOME3 even when NOME2 is empty.
    for (const char *nome : {"NOME1", "NOME2", "NOME3", "NOME4", "NOME5"})
        d.empresa << textoImpresso(q.value(campos.indexOf(QLatin1String(nome))));

    QSqlQuery it = Venda::consultaLinhasImpressao(db, codigo);
    const Mapeamento::Leitor<Item> item(CamposItemImpresso, it, Mapeamento::TextosAparados);
    while (Sql::proxima(it))
        d.itens.push_back(item(it));
    return d;
}

// The instalments come in number order; a sale without any gives an empty vector, not an error.
std::vector<Parcela> leParcelas(QSqlDatabase db, int codigo)
{
    QSqlQuery q = Sql::consulta(
        db, QStringLiteral("SELECT NUM_PRES, DATA_VENC, VALOR_PRES FROM CARNE WHERE COD_CARNE = ? ORDER BY NUM_PRES"),
        {codigo});
    std::vector<Parcela> r;
    const Mapeamento::Leitor<Parcela> le(CamposParcelaImpressa, q);
    while (Sql::proxima(q))
        r.push_back(le(q));
    return r;
}

std::optional<double> aliquota(const QString &icms)
{
    // The rate as every file reads it, but a blank one is no rate here.
    if (icms.trimmed().isEmpty())
        return std::nullopt;
    return Numero::aliquota(icms);
}

// Worked example: a subtotal of 200.00 with 10.00 discount gives a base of 190.00 and a share of
// 0.05, shown as 5 percent. One item of 2 x 100.00 at 18 percent bears 36.00 of ICMS; 5 percent of
// that is 1.80, which leaves 34.20 as the note's ICMS.
Nota calculaNota(const Documento &d)
{
    Nota n;
    n.baseIcms = d.valorInicial - d.desconto;
    n.valorTotal = d.valorTotal();
    // Without a subtotal there is no discount share.
    const double fracao = d.valorInicial.zero() ? 0.0 : double(d.desconto.centavos()) / double(d.valorInicial.centavos());
    n.percentualDesconto = fracao * 100.0;
    for (const Item &i : d.itens) {
        // What counts below is whether there is a rate, not its value: a rate of 0 is valid, while
        // an item without one is listed in semIcms by its bar code, or by its item code when that
        // is empty.
        const std::optional<double> a = aliquota(i.icms);
        Dinheiro v;
        if (a)
            v = Dinheiro::doCalculo(
                Dinheiro::deReais(i.quantidade * i.precoUni * *a / 100.0, Dinheiro::Arredonda::MeioParaLonge),
                QStringLiteral("O ICMS do item"));
        else
            n.semIcms << (i.codBarras.isEmpty() ? QString::number(i.codItem) : i.codBarras);
        // Both lists get one entry per item, with or without a rate, so their indexes match those
        // of d.itens.
        n.icmsItem.push_back(v);
        n.icmsInvalido.push_back(!a);
        n.somaIcms += v;
    }
    // The discount is taken once from the summed ICMS, so icmsItem holds the amounts before
    // discount and their sum is somaIcms, not valorIcms.
    const Dinheiro parte = Dinheiro::doCalculo(n.somaIcms.vezes(fracao, Dinheiro::Arredonda::MeioParaLonge),
                                               QStringLiteral("O desconto sobre o ICMS"));
    n.valorIcms = n.somaIcms - parte;
    const QString palavras = ValorPorExtenso(n.valorTotal.reais());
    n.extenso = palavras + PreenchimentoExtenso;
    return n;
}

// Lines per page from the setting's text: " 30 " gives 30, while an empty text, "abc", "0" or "-5"
// gives 999.
int linhasPorPaginaNota(const QString &qtdLinhaOrcamento)
{
    bool ok = false;
    const int n = qtdLinhaOrcamento.trimmed().toInt(&ok);
    return ok && n > 0 ? n : 999;
}

// ---------------------------------------------------------------- proposal letter

std::vector<Proposta> lePropostas(QSqlDatabase db, int codOrcamento)
{
    QSqlQuery q = Sql::consulta(db,
                                QStringLiteral("SELECT PR_CODIGO, PR_CIDADE_DATA, PR_LINHA1, PR_LINHA2, PR_LINHA3, "
                                               "PR_LINHA4, PR_MEMO1, PR_MEMO2 FROM PROPOSTA WHERE PR_CODORCAMENTO = ? "
                                               "ORDER BY PR_CODIGO"),
                                {codOrcamento});
    std::vector<Proposta> r;
    const Mapeamento::Leitor<Proposta> le(CamposProposta, q, Mapeamento::TextosAparados);
    // The positions are looked up once, before the loop. A column missing from the SELECT would
    // give -1 here and then empty memos.
    const int memo1 = q.record().indexOf(QLatin1String("PR_MEMO1"));
    const int memo2 = q.record().indexOf(QLatin1String("PR_MEMO2"));
    while (Sql::proxima(q)) {
        Proposta p = le(q);
        // The SELECT does not return the sale's code, so it is filled from the argument the rows
        // were filtered by.
        p.codOrcamento = codOrcamento;
        // The letter's two memos keep their blanks.
        p.memo1 = q.value(memo1).toString();
        p.memo2 = q.value(memo2).toString();
        r.push_back(std::move(p));
    }
    return r;
}

// The locale is fixed so that the month prints in Portuguese whatever the machine's settings:
// Santos on 5 March gives "Santos 05 de março de" and the four-digit year.
QString cidadeData(const QString &cidade, const QDate &dia)
{
    const QLocale pt(QLocale::Portuguese, QLocale::Brazil);
    return cidade + QLatin1Char(' ') + dia.toString(QStringLiteral("dd")) + QStringLiteral(" de ") +
           pt.monthName(dia.month(), QLocale::LongFormat) + QStringLiteral(" de ") + dia.toString(QStringLiteral("yyyy"));
}

// Nothing is stored here, and codigo is not set: the letter gets its key from gravaProposta.
Proposta novaProposta(int codOrcamento, const QString &cidade, const QDate &hoje, const QString &cliente,
                      const QString &pasta)
{
    Proposta p;
    p.codOrcamento = codOrcamento;
    p.cidadeData = cidadeData(cidade, hoje);
    p.linha1 = QStringLiteral("A(o)");
    p.linha2 = QStringLiteral("Sr.(a) ") + cliente;
    const QDir dir(pasta);
    p.memo1 = leArquivoTexto(dir.filePath(QStringLiteral("Proposta1.txt")));
    p.memo2 = leArquivoTexto(dir.filePath(QStringLiteral("Proposta2.txt")));
    return p;
}

// Returns the letter's key. Since p is not changed, the caller must keep the key of a new letter,
// or saving it again inserts a second one.
int gravaProposta(Transaction &tx, const Proposta &p)
{
    // Longer texts are cut without notice. The order here must match the placeholders of both
    // statements below.
    const QVariantList textos{p.cidadeData.left(50), p.linha1.left(70), p.linha2.left(70), p.linha3.left(70),
                              p.linha4.left(70),     p.memo1.left(300), p.memo2.left(600)};
    if (p.codigo > 0) {
        // The UPDATE takes the key last, for its WHERE, and leaves PR_CODORCAMENTO alone, so a
        // letter stays with its sale.
        QVariantList v = textos;
        v << p.codigo;
        Sql::executa(tx,
                     QStringLiteral("UPDATE PROPOSTA SET PR_CIDADE_DATA = ?, PR_LINHA1 = ?, PR_LINHA2 = ?, "
                                    "PR_LINHA3 = ?, PR_LINHA4 = ?, PR_MEMO1 = ?, PR_MEMO2 = ? WHERE PR_CODIGO = ?"),
                     v);
        return p.codigo;
    }
    return InsereComChave(tx, QStringLiteral("PROPOSTA"), QStringLiteral("PR_CODIGO"), [&](int chave) {
        // The INSERT takes the new key and the sale's code first, ahead of the shared texts.
        QVariantList v{chave, p.codOrcamento};
        v << textos;
        Sql::executa(tx,
                     QStringLiteral("INSERT INTO PROPOSTA (PR_CODIGO, PR_CODORCAMENTO, PR_CIDADE_DATA, PR_LINHA1, "
                                    "PR_LINHA2, PR_LINHA3, PR_LINHA4, PR_MEMO1, PR_MEMO2) "
                                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     v);
    });
}

} // namespace ImpressosVenda
