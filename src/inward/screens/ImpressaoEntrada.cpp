/*
 * Builds the print of one goods-inward note. The note's row is read once and mapped into two
 * structures, the totals used for calculation and the fields that are only printed; the items come
 * from a second query that feeds the detail columns. Header and summary are placed from the top
 * down with a running height, so the order of the statements is the order on paper. A note that is
 * not found ends in a refusal before any layout is done.
 */
#include "inward/screens/ImpressaoEntrada.h"

#include "core/Calculos.h"
#include "core/ColunasTotaisEntrada.h"
#include "core/DataModule.h"
#include "core/Mapeamento.h"
#include "core/Sql.h"
#include "reports/PecasRelatorio.h"

#include <QSqlQuery>

namespace ImpressaoEntrada {

namespace {

// Null becomes an empty text and padding is dropped, so a comparison with a parameter's value does
// not fail on trailing blanks.
QString textoEntrada(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

// The note's own fields the print shows beside its totals.
struct CabecalhoImpresso {
    int codigo = 0;
    QString documento;
    QDate data;
    QString cfop;
    double porcentagemFrete = 0;
    QString obs, fornecedor, endereco, bairro, transportadora;
};

// The names must match the columns of the query in definicao. FORNECEDOR and TRANSPORTADORA are
// aliases there, because both tables call their name column EMPRESA.
const Mapeamento::Coluna<CabecalhoImpresso> ColunasCabecalhoImpresso[] = {
    {"CODENTRADA", &CabecalhoImpresso::codigo},
    {"NUM_DOC", &CabecalhoImpresso::documento},
    {"DATA", &CabecalhoImpresso::data},
    {"CFOP", &CabecalhoImpresso::cfop},
    {"PORCEN_FRETE", &CabecalhoImpresso::porcentagemFrete},
    {"OBS", &CabecalhoImpresso::obs},
    {"FORNECEDOR", &CabecalhoImpresso::fornecedor},
    {"ENDERECO", &CabecalhoImpresso::endereco},
    {"BAIRRO", &CabecalhoImpresso::bairro},
    {"TRANSPORTADORA", &CabecalhoImpresso::transportadora},
};

} // namespace

Resultado<Relatorio::Definicao> definicao(QSqlDatabase db, int codEntrada)
{
    using Relatorio::Elemento;
    // The left joins keep the note when its supplier or carrier is not in the registers; an inner
    // join would make such a note look deleted.
    QSqlQuery q = Sql::consulta(
        db,
        QStringLiteral("SELECT E.CODENTRADA, E.NUM_DOC, E.DATA, E.CFOP, E.VALORFRETE, E.VALORINICIAL, E.DESCONTO, "
                       "E.PORCEN_FRETE, E.OBS, E.SEGURO, E.TOTAL_IPI, E.VAL_TROCO, E.DESPESAS, E.CODTRANSPORT, "
                       "F.EMPRESA AS FORNECEDOR, F.ENDERECO, F.BAIRRO, T.EMPRESA AS TRANSPORTADORA "
                       "FROM ENTRADAMERCADORIA E LEFT JOIN TBFORNECEDOR F ON F.CONTROLE = E.CODFORNCEC "
                       "LEFT JOIN TRANSPORTADORA T ON T.CONTROLE = E.CODTRANSPORT WHERE E.CODENTRADA = ?"),
        {codEntrada});
    if (!q.next())
        return Recusa{QStringLiteral("Entrada de mercadoria %1 não encontrada.").arg(codEntrada), QString(),
                      Dialogs::Kind::Error};
    // Both mappings read the same current row, so q must not advance between them.
    const Calculos::TotaisEntrada tot = Mapeamento::daLinha(Calculos::ColunasTotaisEntrada(), q);
    const CabecalhoImpresso n = Mapeamento::daLinha<CabecalhoImpresso>(ColunasCabecalhoImpresso, q);
    const QString dinheiro = QStringLiteral("###,##0.00");

    Relatorio::Definicao d;
    d.titulo = Titulo;
    d.fonteDetalhe = Relatorio::fonte(8);

    // Header: the logo when the shop shows it, then the note.
    auto &c = d.cabecalho.elementos;
    // Top of the current header line. It stays 0 without a logo; with one, 16 high, the text
    // starts at 17.
    double y = 0;
    if (textoEntrada(DM->parametro(QStringLiteral("EXIBE_LOGOMARCA"))) == QLatin1String("SIM")) {
        const QImage logo = Relatorio::logomarcaDaEmpresa();
        // The parameter may ask for a logo that cannot be loaded: then no space is reserved for
        // it.
        if (!logo.isNull()) {
            c.push_back(Elemento::figura(QRectF(0, 0, 40, 16), logo));
            y = 17;
        }
    }
    // Takes y by reference, so each call prints on the line reached so far. Advance y only after
    // the last pair of a line.
    auto par = [&](double x, double largura, const QString &rotulo, const QString &valor) {
        Relatorio::rotuloValor(c, x, y, largura, rotulo, valor);
    };
    const double linha = 4.5;
    par(0, 45, QStringLiteral("Controle_:"), QString::number(n.codigo));
    c.push_back(Elemento::rotulo(QRectF(50, y, 145, 0), n.fornecedor.trimmed()).negrito());
    y += linha;
    par(0, 120, QStringLiteral("ENDEREÇO:"), n.endereco.trimmed());
    par(125, 70, QStringLiteral("BAIRRO:"), n.bairro.trimmed());
    y += linha;
    par(0, 45, QStringLiteral("DATA:"), Relatorio::formata(n.data));
    par(50, 70, QStringLiteral("DOCUMENTO:"), n.documento.trimmed());
    par(125, 70, QStringLiteral("CFOP:"), n.cfop.trimmed());
    y += linha;
    par(0, 120, QStringLiteral("TRANSPORTADORA"), n.transportadora.trimmed());
    par(125, 70, QStringLiteral("FRETE:"), Relatorio::formata(tot.valorFrete, dinheiro));
    y += linha;
    // Four lines of 4.5 bring y to 18 without a logo, which puts the rule at 19; with the logo it
    // is at 36.
    c.push_back(Elemento::traco(y + 1, 0, d.larguraUtil()));

    d.colunas = {
        {QStringLiteral("Código"), QStringLiteral("CODBARRAS"), 28},
        {QStringLiteral("Descrição"), QStringLiteral("DESCRICAO"), 58},
        {QStringLiteral("UN"), QStringLiteral("UNIDADE"), 10},
        {QStringLiteral("Qtd."), QStringLiteral("QUANTIDADE"), 18, Qt::AlignRight, QStringLiteral("###,##0.000")},
        {QStringLiteral("Valor"), QStringLiteral("PRECO_UNI"), 22, Qt::AlignRight, dinheiro},
        {QStringLiteral("Total"), QStringLiteral("VALOR_TOTAL"), 22, Qt::AlignRight, dinheiro},
        {QStringLiteral("Localizacao"), QStringLiteral("LOCALIZACAO"), 25},
    };
    d.ajustaTextos = true;
    // Here the line total is the one stored with the item, not quantity times price. The left join
    // keeps items whose product is no longer registered, only without a location.
    d.dados = Relatorio::Dados::consulta(
        db,
        QStringLiteral("SELECT I.CODBARRAS, I.DESCRICAO, I.UNIDADE, I.QUANTIDADE, I.PRECO_UNI, I.VALOR_TOTAL, "
                       "P.LOCALIZACAO FROM ITENS_ENTRADA I LEFT JOIN PRODUTOS P ON P.CODPRODUTO = I.COD_ITEM "
                       "WHERE I.COD_ITE_EN = ? ORDER BY I.COD_ID"),
        {codEntrada});

    // Totals on the right, the remarks under them.
    auto &r = d.resumo.elementos;
    const double direita = d.larguraUtil();
    r.push_back(Elemento::traco(1, 0, direita));
    double yr = 2.5;
    // Nothing here moves yr between the rows: their spacing rests on totalADireita, which is
    // handed it. The remarks are placed from yr too, so they must come after the last total.
    auto linhaTotal = [&](const QString &rotulo, double valor) {
        Relatorio::totalADireita(r, direita, yr, rotulo, Relatorio::formata(valor, dinheiro));
    };
    linhaTotal(QStringLiteral("Sub Total"), tot.valorInicial);
    linhaTotal(QStringLiteral("Desconto"), tot.desconto);
    // A percentage printed with the money mask. It comes from the header fields and not from tot,
    // so it is no term of the total below.
    linhaTotal(QStringLiteral("Valor Frete %"), n.porcentagemFrete);
    linhaTotal(QStringLiteral("Total Frete"), tot.valorFrete);
    linhaTotal(QStringLiteral("Total"), Calculos::ValorTotalEntrada(tot));
    // The label is measured in the bold font it is printed with, plus a gap of 1.5, so the remarks
    // begin beside it and wrap within the remaining width.
    const double lo = Relatorio::larguraTexto(Relatorio::fonte(8, true), QStringLiteral("Obs_:")) + 1.5;
    r.push_back(Elemento::rotulo(QRectF(0, yr + 1, lo, 0), QStringLiteral("Obs_:")).negrito());
    r.push_back(Elemento::rotulo(QRectF(lo, yr + 1, direita - lo, 0), n.obs.trimmed()).multilinha());

    // The signature line goes in the page footer and not in the summary, so its place does not
    // depend on how long the remarks are.
    auto &p = d.rodapePagina.elementos;
    p.push_back(Elemento::traco(8, 0, 80));
    p.push_back(Elemento::rotulo(QRectF(0, 9, 80, 0), QStringLiteral("Assinatura do Cliente"), Qt::AlignHCenter));
    p.push_back(Elemento::rotulo(QRectF(90, 9, 20, 0), QStringLiteral("OBS:")).negrito());
    return d;
}

} // namespace ImpressaoEntrada
