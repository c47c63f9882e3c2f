/*
 * Lays out the purchases report and previews it. One query gives a row per payable or per item,
 * with the note's own columns repeated on each; the group on CODENTRADA prints those columns once,
 * as a block, and the detail band prints the rest. Both layouts share that block and differ in the
 * joined tables, the captions and the closing totals. The totals come from a separate query over
 * the same selection, not from adding up the printed rows.
 */
#include "inward/screens/ImpressaoCompras.h"

#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Transaction.h"
#include "reports/PecasRelatorio.h"
#include "reports/RelatorioPreview.h"
#include "ui/Tela.h"

namespace ImpressaoCompras {
namespace {

using namespace Relatorio;

// A NULL column converts to 0, so a note with no down payment or discount still gets a total.
double num(const Contexto &c, const char *campo)
{
    return c[QString::fromLatin1(campo)].toDouble();
}

// VALORINICIAL - ENTRADA - DESCONTO of the note.
QVariant totalDaNota(const Contexto &c)
{
    // With 1000.00 in VALORINICIAL, 200.00 in ENTRADA and 50.00 in DESCONTO this gives 750.00. The
    // freight is printed in the block but takes no part here.
    return num(c, "VALORINICIAL") - num(c, "ENTRADA") - num(c, "DESCONTO");
}

// Saves the callers the conversion of the column name, which must be plain Latin-1. An empty mask
// is the default, for the columns that are not amounts.
Elemento campo(double x, double y, double largura, const char *nome, const QString &prefixo,
               const QString &mascara = QString())
{
    return campoComRotulo(x, y, largura, QString::fromLatin1(nome), prefixo, mascara);
}

// The note's block: supplier, values, dates and numbers, on three lines.
void blocoDaNota(Banda &b, double w, double h, bool comItens)
{
    // The three lines start at 1, 1 + h and 1 + 2h. The caller places its own line from 1.5 + 3h,
    // so a fourth line here would print over it.
    const QString dinheiro = QStringLiteral("###,##0.00");
    b.elementos.push_back(Elemento::traco(0.3, 0, w));
    b.elementos.push_back(Elemento::campoLinha(QRectF(0, 1, 120, 0), QStringLiteral("EMPRESA")).negrito());
    b.elementos.push_back(
        Elemento::calculado(QRectF(150, 1, w - 150, 0), totalDaNota, dinheiro, Qt::AlignRight).prefixo(QStringLiteral("Total: ")).negrito());
    const double y2 = 1 + h;
    b.elementos.push_back(campo(0, y2, 30, "CODENTRADA", comItens ? QStringLiteral("Controle: ") : QStringLiteral("Controle ")));
    b.elementos.push_back(campo(32, y2, 30, "DATA", QStringLiteral("Data: ")));
    // The layouts differ in this slot: with items the status comes before the transaction code,
    // with payables after it. Only the payables layout prints the invoice number, at 126; with
    // items that place stays empty.
    if (comItens) {
        b.elementos.push_back(Elemento::calculado(QRectF(64, y2, 60, 0), [](const Contexto &c) {
                                  return c[QStringLiteral("STATUS")].toString() + QLatin1Char(' ')
                                      + c[QStringLiteral("CODVENDA")].toString();
                              }).prefixo(QStringLiteral("Transação: ")));
    } else {
        b.elementos.push_back(Elemento::calculado(QRectF(64, y2, 60, 0), [](const Contexto &c) {
                                  return c[QStringLiteral("CODVENDA")].toString() + QLatin1Char(' ')
                                      + c[QStringLiteral("STATUS")].toString();
                              }).prefixo(QStringLiteral("Transação: ")));
        b.elementos.push_back(campo(126, y2, 40, "NUM_DOC", QStringLiteral("Nota : ")));
    }
    b.elementos.push_back(campo(168, y2, w - 168, "CFOP", comItens ? QStringLiteral("CFOP: ") : QStringLiteral("CFOP: ")));
    const double y3 = 1 + 2 * h;
    b.elementos.push_back(campo(0, y3, 45, "VALORINICIAL", QStringLiteral("Valor: "), dinheiro));
    b.elementos.push_back(campo(48, y3, 45, "DESCONTO", QStringLiteral("Desconto: "), dinheiro));
    b.elementos.push_back(campo(96, y3, 45, "ENTRADA", QStringLiteral("Entrada: "), dinheiro));
    b.elementos.push_back(
        campo(144, y3, w - 144, "VALORFRETE", comItens ? QStringLiteral("FRETE: ") : QStringLiteral("Frete: "), dinheiro));
}

} // namespace

Definicao definicao(QSqlDatabase db, Layout layout, const ResumoProduto::SelecaoCompras &selecao, const QString &titulo)
{
    // Read before the page is built and later copied by value into the summary's functions, which
    // therefore need neither this local nor the database when they run.
    const ResumoProduto::TotaisCompras totais = ResumoProduto::totaisCompras(db, selecao);
    Definicao d = paginaCarta(titulo);
    const double w = d.larguraUtil();
    const QFont normal = fonte(8);
    const QFont negrito = fonte(8, true);
    // The line height of the normal font drives every vertical position below, so a change of font
    // moves the blocks and the band heights together.
    const double h = alturaLinha(normal);
    const QString dinheiro = QStringLiteral("###,##0.00");

    Grupo nota;
    // Rows that share this code fall under one heading, so both queries below must select
    // CODENTRADA.
    nota.campo = QStringLiteral("CODENTRADA");
    blocoDaNota(nota.cabecalho, w, h, layout == Layout::ComprasEItens);
    // First free line under the shared block. With h = 4 the block's lines are at 1, 5 and 9, and
    // this one is at 13.5.
    const double y4 = 1.5 + 3 * h;

    // The payables are joined by swapping the " WHERE 1 = 1 " that deCompras leaves in its text.
    // The spaces must match exactly: otherwise nothing is replaced and the C columns have no
    // table. The account type is tested in the join, not in the WHERE, so that a note without
    // payables keeps its row.
    if (layout == Layout::Compras) {
        // Column captions of the page: the supplier over the blocks, the due
        // dates and instalment values over the payables.
        d.cabecalho.elementos = {
            Elemento::rotulo(QRectF(0, 0, 60, h), QStringLiteral("Emitente")).comFonte(negrito),
            Elemento::rotulo(QRectF(100, 0, 30, h), QStringLiteral("Data Vencimento")).comFonte(negrito),
            Elemento::rotulo(QRectF(132, 0, 30, h), QStringLiteral("Valor parcela"), Qt::AlignRight).comFonte(negrito),
            Elemento::rotulo(QRectF(w - 30, 0, 30, h), QStringLiteral("Total da Nota"), Qt::AlignRight).comFonte(negrito),
        };
        d.cabecalho.altura = h + 1;
        // The note's payables: CONTA rows tied to the note.
        d.dados = Dados::consulta(
            db,
            QStringLiteral("SELECT EN.CODENTRADA, EN.DATA, EN.VALORINICIAL, EN.ENTRADA, EN.DESCONTO, EN.CODVENDA, EN.STATUS, "
                           "EN.NUM_DOC, EN.CFOP, EN.VALORFRETE, F.EMPRESA, C.CONT_CODIGO, C.CONT_DATAVENCIMENTO, "
                           "C.CONT_VALOR")
                + ResumoProduto::deCompras(selecao).replace(
                    QStringLiteral(" WHERE 1 = 1 "),
                    QStringLiteral(" LEFT JOIN CONTA C ON C.CONT_CODENTRADA = EN.CODENTRADA AND C.CONT_TIPOCONTA = 1"
                                   " WHERE 1 = 1 "))
                + ResumoProduto::ordemCompras(selecao.ordem) + QStringLiteral(", C.CONT_DATAVENCIMENTO, C.CONT_CODIGO"),
            selecao.valores);
        nota.cabecalho.elementos.push_back(campo(0, y4, 60, "CODENTRADA", QStringLiteral("Código: ")));
        // Room for the shared block and the one line added to it; the items layout needs a line
        // more.
        nota.cabecalho.altura = y4 + h + 0.5;
        d.detalhe.elementos = {
            Elemento::campoLinha(QRectF(100, 0, 30, h), QStringLiteral("CONT_DATAVENCIMENTO")),
            Elemento::campoLinha(QRectF(132, 0, 30, h), QStringLiteral("CONT_VALOR"), dinheiro, Qt::AlignRight),
        };
        d.detalhe.altura = h + 0.3;
        // A note without payables still comes as one row, with CONT_CODIGO null. Its heading
        // prints and the empty detail line is left out.
        d.detalhe.imprime = [](const Contexto &c) { return !c[QStringLiteral("CONT_CODIGO")].isNull(); };
        d.resumo.elementos = {
            Elemento::traco(0.5, 0, w),
            Elemento::calculado(QRectF(0, 1.5, 90, h), [v = totais.liquido()](const Contexto &) { return v; },
                                QStringLiteral("$,###.00"))
                .prefixo(QStringLiteral("Total Liquido: "))
                .negrito(),
            Elemento::calculado(QRectF(100, 1.5, 90, h), [v = totais.desconto](const Contexto &) { return v; },
                                QStringLiteral("$,###.00"))
                .prefixo(QStringLiteral("Total Desconto : "))
                .negrito(),
        };
    } else {
        d.cabecalho.elementos = {
            Elemento::rotulo(QRectF(0, 0, w, h + 1), QStringLiteral("RESUMO DE COMPRAS"), Qt::AlignHCenter).comFonte(fonte(10, true)),
        };
        d.cabecalho.altura = h + 2;
        // The joins go in through the same " WHERE 1 = 1 " marker as in the other layout.
        // VALOR_TOTAL is worked out from quantity and price, so 3 at 12.50 shows 37.50, whatever
        // total the item has stored. IPI and ICMS come from the product register, not from the
        // note's line.
        d.dados = Dados::consulta(
            db,
            QStringLiteral("SELECT EN.CODENTRADA, EN.DATA, EN.VALORINICIAL, EN.ENTRADA, EN.DESCONTO, EN.CODVENDA, EN.STATUS, "
                           "EN.NUM_DOC, EN.CFOP, EN.VALORFRETE, F.EMPRESA, IE.COD_ITE_EN, IE.COD_ID, IE.CODBARRAS, "
                           "IE.DESCRICAO, IE.PRECO_UNI, IE.QUANTIDADE, IE.QUANTIDADE * IE.PRECO_UNI AS VALOR_TOTAL, "
                           "P.IPI, P.ICMS")
                + ResumoProduto::deCompras(selecao).replace(
                    QStringLiteral(" WHERE 1 = 1 "),
                    QStringLiteral(" LEFT JOIN ITENS_ENTRADA IE ON IE.COD_ITE_EN = EN.CODENTRADA"
                                   " LEFT JOIN PRODUTOS P ON P.CODPRODUTO = IE.COD_ITEM WHERE 1 = 1 "))
                + ResumoProduto::ordemCompras(selecao.ordem) + QStringLiteral(", IE.COD_ITEM, IE.COD_ID"),
            selecao.valores);
        // The items' group: the note's code and the captions.
        struct Col { double x, largura; const char *titulo; const char *campo; const char *mascara; bool direita; };
        // One table places both the caption and the value under it, so they cannot drift apart.
        // Each column starts 2 after the end of the one before: 104 + 22 = 126, and the next is at
        // 128. An empty mask leaves the value without a number format.
        static const Col cols[] = {
            {0, 28, "Código", "CODBARRAS", "", false},
            {30, 72, "Descrição", "DESCRICAO", "", false},
            {104, 22, "Valor Unit", "PRECO_UNI", "###,##0.00", true},
            {128, 18, "Quant", "QUANTIDADE", "0.00", true},
            {148, 24, "Total", "VALOR_TOTAL", "###,##0.00", true},
            {174, 10, "IPI", "IPI", "", true},
            {186, 10, "ICMS", "ICMS", "", true},
        };
        nota.cabecalho.elementos.push_back(campo(0, y4, 60, "CODENTRADA", QStringLiteral("Código: ")));
        for (const Col &c : cols) {
            const Qt::Alignment a = c.direita ? Qt::AlignRight : Qt::AlignLeft;
            // The caption belongs to the note's heading, one line under its code, while the value
            // sits at the top of its own detail band. Captions have accents and are read as UTF-8;
            // column names are plain ASCII.
            nota.cabecalho.elementos.push_back(
                Elemento::rotulo(QRectF(c.x, y4 + h, c.largura, h), QString::fromUtf8(c.titulo), a).comFonte(negrito));
            d.detalhe.elementos.push_back(Elemento::campoLinha(QRectF(c.x, 0, c.largura, h), QString::fromLatin1(c.campo),
                                                               QString::fromLatin1(c.mascara), a));
        }
        // Two lines here, the note's code and the captions, against one in the payables layout.
        nota.cabecalho.altura = y4 + 2 * h + 0.5;
        d.detalhe.altura = h + 0.3;
        // A note without items still has one row, with no item code: only its heading prints.
        d.detalhe.imprime = [](const Contexto &c) { return !c[QStringLiteral("COD_ITE_EN")].isNull(); };
        d.resumo.elementos = {
            Elemento::traco(0.5, 0, w),
            Elemento::calculado(QRectF(0, 1.5, 90, h), [v = totais.liquido()](const Contexto &) { return v; },
                                QStringLiteral("$,###.00"))
                .prefixo(QStringLiteral("Valor total: "))
                .negrito(),
        };
    }
    // The group is copied into the definition, so this has to come after its elements and height
    // are complete.
    d.grupos.push_back(nota);
    return d;
}

// Builds the definition inside Tela::executa and opens the preview only if that succeeded, so a
// failed query never leads to an empty report.
bool mostra(Layout layout, const ResumoProduto::SelecaoCompras &selecao, const QString &titulo, QWidget *parent)
{
    Definicao d;
    if (!Tela::executa(parent, [&] {
        d = definicao(DM->IBDatabase1(), layout, selecao, titulo);
    }))
        return false;
    return RelatorioPreview::mostra(d, OpcoesPreview::paginaInteira(true), parent);
}

} // namespace ImpressaoCompras
