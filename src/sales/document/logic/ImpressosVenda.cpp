#include "sales/document/logic/ImpressosVenda.h"

#include "core/Calculos.h"
#include "core/InsereComChave.h"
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

QString textoImpresso(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

double numeroImpresso(const QVariant &v)
{
    return v.isNull() || !v.isValid() ? 0.0 : v.toDouble();
}

// A text file of the program folder as the shop wrote it: UTF-8 when it is
// valid UTF-8, otherwise the Windows code page the files were kept in.
QString leArquivoTexto(const QString &caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString t = utf8(bytes);
    if (utf8.hasError())
        t = QStringDecoder(QStringDecoder::Latin1)(bytes);
    return t;
}

} // namespace

Dinheiro Item::total() const
{
    return Dinheiro::doCalculo(Calculos::TotalLinha(quantidade, precoUni), QStringLiteral("O total do item"));
}

Documento leDocumento(QSqlDatabase db, int codigo)
{
    QSqlQuery q = Venda::consultaImpressao(db, codigo);
    if (!Sql::proxima(q))
        throw DbError(QStringLiteral("Documento %1 não encontrado.").arg(codigo));
    Documento d;
    d.codigo = q.value(0).toInt();
    d.data = q.value(1).toDate();
    d.horaVenda = textoImpresso(q.value(2));
    d.numDoc = textoImpresso(q.value(3));
    d.dtPriParcela = q.value(4).toDate();
    d.entrada = Dinheiro::doBanco(q.value(5));
    d.planoPagamento = textoImpresso(q.value(6));
    d.valorInicial = Dinheiro::doBanco(q.value(7));
    d.juros = Dinheiro::doBanco(q.value(8));
    d.desconto = Dinheiro::doBanco(q.value(9));
    d.obs = textoImpresso(q.value(10));
    d.cfop = textoImpresso(q.value(11));
    d.transacao = q.value(12).toInt();
    d.plano = q.value(13).toInt();
    d.codVendedor = q.value(14).toInt();
    d.valorTotalGravado = Dinheiro::doBanco(q.value(15));
    d.cliente = textoImpresso(q.value(16));
    d.rua = textoImpresso(q.value(17));
    d.bairro = textoImpresso(q.value(18));
    d.cep = textoImpresso(q.value(19));
    d.cidade = textoImpresso(q.value(20));
    d.uf = textoImpresso(q.value(21));
    d.telefone = textoImpresso(q.value(22));
    d.cpf = textoImpresso(q.value(23));
    d.identidade = textoImpresso(q.value(24));
    d.transacaoDescricao = textoImpresso(q.value(25));
    d.sigla = textoImpresso(q.value(26));
    d.estoque = textoImpresso(q.value(27));
    d.planoDescricao = textoImpresso(q.value(28));
    d.vendedor = textoImpresso(q.value(29));
    for (int i = 30; i <= 34; ++i)
        d.empresa << textoImpresso(q.value(i));
    d.cfopDescricao = textoImpresso(q.value(35));

    QSqlQuery it = Venda::consultaLinhasImpressao(db, codigo);
    while (Sql::proxima(it)) {
        Item i;
        i.codItem = it.value(0).toInt();
        i.codBarras = textoImpresso(it.value(1));
        i.descricao = textoImpresso(it.value(2));
        i.unidade = textoImpresso(it.value(3));
        i.icms = textoImpresso(it.value(4));
        i.nSerie = textoImpresso(it.value(5));
        i.cor = textoImpresso(it.value(6));
        i.localizacao = textoImpresso(it.value(7));
        i.quantidade = numeroImpresso(it.value(8));
        i.precoUni = numeroImpresso(it.value(9));
        d.itens.push_back(std::move(i));
    }
    return d;
}

std::vector<Parcela> leParcelas(QSqlDatabase db, int codigo)
{
    QSqlQuery q = Sql::consulta(
        db, QStringLiteral("SELECT NUM_PRES, DATA_VENC, VALOR_PRES FROM CARNE WHERE COD_CARNE = ? ORDER BY NUM_PRES"),
        {codigo});
    std::vector<Parcela> r;
    while (Sql::proxima(q))
        r.push_back({q.value(0).toInt(), q.value(1).toDate(), Dinheiro::doBanco(q.value(2))});
    return r;
}

std::optional<double> aliquota(const QString &icms)
{
    QString t = icms.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

Nota calculaNota(const Documento &d)
{
    Nota n;
    n.baseIcms = d.valorInicial - d.desconto;
    n.valorTotal = d.valorTotal();
    // Without a subtotal there is no discount share.
    const double fracao = d.valorInicial.zero() ? 0.0 : double(d.desconto.centavos()) / double(d.valorInicial.centavos());
    n.percentualDesconto = fracao * 100.0;
    for (const Item &i : d.itens) {
        const std::optional<double> a = aliquota(i.icms);
        Dinheiro v;
        if (a)
            v = Dinheiro::doCalculo(
                Dinheiro::deReais(i.quantidade * i.precoUni * *a / 100.0, Dinheiro::Arredonda::MeioParaLonge),
                QStringLiteral("O ICMS do item"));
        else
            n.semIcms << (i.codBarras.isEmpty() ? QString::number(i.codItem) : i.codBarras);
        n.icmsItem.push_back(v);
        n.icmsInvalido.push_back(!a);
        n.somaIcms += v;
    }
    const Dinheiro parte = Dinheiro::doCalculo(n.somaIcms.vezes(fracao, Dinheiro::Arredonda::MeioParaLonge),
                                               QStringLiteral("O desconto sobre o ICMS"));
    n.valorIcms = n.somaIcms - parte;
    const QString palavras = ValorPorExtenso(n.valorTotal.reais());
    n.extenso = palavras + PreenchimentoExtenso;
    return n;
}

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
    while (Sql::proxima(q)) {
        Proposta p;
        p.codigo = q.value(0).toInt();
        p.codOrcamento = codOrcamento;
        p.cidadeData = textoImpresso(q.value(1));
        p.linha1 = textoImpresso(q.value(2));
        p.linha2 = textoImpresso(q.value(3));
        p.linha3 = textoImpresso(q.value(4));
        p.linha4 = textoImpresso(q.value(5));
        p.memo1 = q.value(6).toString();
        p.memo2 = q.value(7).toString();
        r.push_back(std::move(p));
    }
    return r;
}

QString cidadeData(const QString &cidade, const QDate &dia)
{
    const QLocale pt(QLocale::Portuguese, QLocale::Brazil);
    return cidade + QLatin1Char(' ') + dia.toString(QStringLiteral("dd")) + QStringLiteral(" de ") +
           pt.monthName(dia.month(), QLocale::LongFormat) + QStringLiteral(" de ") + dia.toString(QStringLiteral("yyyy"));
}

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

int gravaProposta(Transaction &tx, const Proposta &p)
{
    const QVariantList textos{p.cidadeData.left(50), p.linha1.left(70), p.linha2.left(70), p.linha3.left(70),
                              p.linha4.left(70),     p.memo1.left(300), p.memo2.left(600)};
    if (p.codigo > 0) {
        QVariantList v = textos;
        v << p.codigo;
        Sql::executa(tx,
                     QStringLiteral("UPDATE PROPOSTA SET PR_CIDADE_DATA = ?, PR_LINHA1 = ?, PR_LINHA2 = ?, "
                                    "PR_LINHA3 = ?, PR_LINHA4 = ?, PR_MEMO1 = ?, PR_MEMO2 = ? WHERE PR_CODIGO = ?"),
                     v);
        return p.codigo;
    }
    return InsereComChave(tx, QStringLiteral("PROPOSTA"), QStringLiteral("PR_CODIGO"), [&](int chave) {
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
