/*
 * Adapts the back office product reports to the till in two layers. Free functions reshape a
 * listing definition or lay out a label sheet from data already read, and the screen class decides
 * which of them to call. A click on the view button validates the label start, gathers the
 * filters, fills the grid, reads the data again for printing and opens the preview. The screen
 * relies on its base for filters, ordering, grouping and the report kind, and replaces just the
 * button handler and the F8 key.
 */
#include "pos/products/screens/RelatoriosProdutoPdv.h"

#include "registers/products/logic/PesquisaProdutos.h"
#include "registers/products/screens/ImpressaoProdutos.h"
#include "registers/products/screens/TFrmPesquisaProduto.h"

#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Sessao.h"
#include "core/Sql.h"
#include "reports/RelatorioPreview.h"
#include "ui/Tela.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace Relatorio;
using RelatorioProdutos::Tipo;

namespace RelatoriosProdutoPdv {

// Starts from the back office definition and edits its columns in place, so a change made there
// reaches the till too. Kinds other than the two handled here pass through unchanged.
Definicao listagem(Tipo tipo, Dados dados)
{
    Definicao d = ImpressaoProdutos::listagem(tipo, std::move(dados));
    if (tipo == Tipo::PorFornecedor) {
        // Only the field behind the column is swapped; its title, width and position stay as the
        // base listing set them.
        for (Coluna &c : d.colunas)
            if (c.campo == QLatin1String("LARGURA"))
                c.campo = QStringLiteral("FABRICANTE");
    } else if (tipo == Tipo::Inventario) {
        // One code column: the bar code.
        std::erase_if(d.colunas, [](const Coluna &c) { return c.campo == QLatin1String("CODPRODUTO"); });
        // Runs after the product code column is gone, so the listing does not end up with two
        // columns headed as the code.
        for (Coluna &c : d.colunas)
            if (c.campo == QLatin1String("CODBARRAS"))
                c.titulo = QStringLiteral("Código");
    }
    return d;
}

namespace {

// Display format shared by the price fields of the labels.
const QString Preco = QStringLiteral("R$ 0.00");

// The bar code text is worked out for each record when it is printed, from that record's
// CODBARRAS, rather than fixed when the layout is built.
Elemento code39(const QRectF &area)
{
    return Elemento::code39Calculado(
        area, [](const Contexto &c) { return QVariant(ImpressaoProdutos::textoCode39(c[QStringLiteral("CODBARRAS")])); });
}

Elemento descricao(const QRectF &area)
{
    return Elemento::campoLinha(area, QStringLiteral("DESCRICAO")).multilinha();
}

Elemento fixo(const QRectF &area, const QString &texto)
{
    return Elemento::rotulo(area, texto).comFonte(fonte(8, true, QStringLiteral("Arial Narrow")));
}

// The 3189 sheets: retail price, the cash discount note and the code as text.
std::vector<Elemento> varejo(double largura)
{
    // Widths follow the label: at 65.09 mm the description gets 61.09 mm and the price 35.09 mm,
    // while at 71.17 mm they get 67.17 and 41.17. Left and top positions are fixed, so a much
    // narrower label would squeeze the price first.
    return {descricao(QRectF(2, 1, largura - 4, 7)),
            fixo(QRectF(2, 9, 25, 0), QStringLiteral("Preço Varejo :")),
            Elemento::campoLinha(QRectF(28, 9, largura - 30, 0), QStringLiteral("PRECOVENDA"), Preco).negrito(),
            fixo(QRectF(2, 14, largura - 4, 0), QStringLiteral("Desconto 10% em Dinheiro")).tamanho(10),
            fixo(QRectF(2, 20, 14, 0), QStringLiteral("Código :")),
            Elemento::campoLinha(QRectF(16, 19.5, largura - 18, 0), QStringLiteral("CODBARRAS"))
                .comFonte(fonte(12, false, QStringLiteral("Times New Roman")))};
}

// The sheet of a label kind: paper, margins (left, top, right, bottom, mm),
// columns, the gap between them and one label's size (mm).
void folha(Etiquetas &e, QPageSize::PageSizeId papel, const QMarginsF &margens, int colunas, double espacoColunas,
           double largura, double altura)
{
    e.papel = QPageSize(papel);
    e.margens = margens;
    e.colunas = colunas;
    e.espacoColunas = espacoColunas;
    e.largura = largura;
    e.altura = altura;
}

} // namespace

Etiquetas etiquetas(Tipo tipo, Dados dados, int inicio)
{
    Etiquetas e;
    e.dados = std::move(dados);
    // Cells count from 1, so 0 or a negative start becomes 1, while 5 stays 5. There is no upper
    // limit here.
    e.inicio = std::max(1, inicio);
    // A reference into the result, so each assignment to it below fills the label that is
    // returned.
    auto &el = e.etiqueta.elementos;
    switch (tipo) {
    case Tipo::EtiquetaVarejo:
        // Three labels of 63.50 mm take 190.50 mm, exactly what Letter's 215.9 mm leaves after two
        // margins of 12.70 mm. Change a width, gap or margin together with the others or the
        // columns drift off the printed cells.
        folha(e, QPageSize::Letter, QMarginsF(12.70, 7.62, 12.70, 7.62), 3, 0, 63.50, 26.19);
        el = {Elemento::campoLinha(QRectF(2, 1, 59.5, 0), QStringLiteral("DESCRICAO")),
              fixo(QRectF(2, 5.5, 13, 0), QStringLiteral("Preço :")),
              Elemento::campoLinha(QRectF(16, 5.5, 44, 0), QStringLiteral("PRECOVENDA"), Preco).negrito(),
              code39(QRectF(2, 11, 58, 12))};
        break;
    case Tipo::EtiquetaA4:
        folha(e, QPageSize::Letter, QMarginsF(7.00, 12.00, 7.70, 7.62), 3, 3.00, 65.09, 28.58);
        // Must follow the sheet setup, because the layout is computed from the label width set
        // there.
        el = varejo(e.largura);
        break;
    case Tipo::EtiquetaArgoxBijoux: // A4 251
        folha(e, QPageSize::Letter, QMarginsF(0.50, 1.00, 0.05, 0.30), 2, 1.00, 107.16, 25.93);
        el = {descricao(QRectF(2, 1, 103, 7)),
              code39(QRectF(2, 8.5, 70, 8)),
              fixo(QRectF(2, 19, 24, 0), QStringLiteral("Preço Avista:")),
              Elemento::campoLinha(QRectF(27, 19, 26, 0), QStringLiteral("PRECOVENDA"), Preco).negrito(),
              fixo(QRectF(55, 19, 23, 0), QStringLiteral("Preço Prazo:")),
              Elemento::campoLinha(QRectF(79, 19, 26, 0), QStringLiteral("PRECOATACADO"), Preco).negrito()};
        break;
    case Tipo::EtiquetaPrecos: // A4 251 without price
        folha(e, QPageSize::A4, QMarginsF(0.50, 7.25, 0.05, 0.05), 3, 1.55, 68.79, 26.99);
        el = {descricao(QRectF(2, 1, 64.5, 7)), code39(QRectF(2, 9, 64, 8))};
        break;
    case Tipo::EtiquetaRoupas: // 3189 with price
        folha(e, QPageSize::Letter, QMarginsF(0.20, 1.00, 0.05, 0.30), 3, 1.00, 71.17, 28.84);
        el = varejo(e.largura);
        break;
    // A kind that is not a label gets its data and start but no sheet size or elements.
    default:
        break;
    }
    return e;
}

} // namespace RelatoriosProdutoPdv

TFrmRelProdutosPdv::TFrmRelProdutosPdv(QWidget *parent) : TFrmRelProdutos(parent)
{
    // Hiding the parent of RB_Majora takes everything else in that container off the screen with
    // it.
    for (QWidget *w : std::initializer_list<QWidget *>{RBSimplesConferencia, RB_Tabela_Preco, RBLocalizacao, CHMINIMO,
                                                       CBSemPreco, RB9_SemBarras, RB_Majora->parentWidget()})
        w->hide();
    RB3->setText(QStringLiteral("Inventário Categoria: Estoque x Custo"));
    RB8->setText(QStringLiteral("Código de Barras A4 251 [começo] :"));
    RB9->setText(QStringLiteral("Cód.Barras A4 251 [ Sem Preço ] :"));
    RB9->setToolTip(QString());
    RB_1->setText(QStringLiteral("Etiquetas  A4 3189 [Com Preço]:"));
    // Drops the handlers already attached to the button, so a click does not also run the back
    // office report. It has to come before the connect below, which it would otherwise undo.
    disconnect(BitBtn1, &QPushButton::clicked, nullptr, nullptr);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmRelProdutosPdv::BitBtn1PdvClick);
}

void TFrmRelProdutosPdv::BitBtn1PdvClick()
{
    using namespace RelatorioProdutos;
    const Tipo t = tipo();
    // Also serves as the label flag for the rest of the method: it holds a value only when the
    // chosen kind is a label.
    std::optional<int> inicio;
    if (ehEtiqueta(t)) {
        // Each label kind has its own start box; the last branch takes whichever label kind the
        // four tests leave over.
        QLineEdit *edit = t == Tipo::EtiquetaVarejo ? EditComecoEtiqueta
            : t == Tipo::EtiquetaA4                 ? EditEtiquetaVarejoAtacado
            : t == Tipo::EtiquetaArgoxBijoux        ? EditQtdA4_251
            : t == Tipo::EtiquetaPrecos             ? EditQtdA4_251SP
                                                    : EditRB_1;
        bool ok = false;
        // Blank or non-numeric text is refused and the focus goes back to the box. " 7 " is read
        // as 7, and 0 is accepted here because the sheet builder raises it to 1.
        const int n = edit->text().trimmed().toInt(&ok);
        if (!ok) {
            Dialogs::show(QStringLiteral("Posição inicial da etiqueta inválida: ") + edit->text(), QString(), this);
            edit->setFocus();
            return;
        }
        inicio = n;
    }
    const std::optional<Filtros> f = filtros();
    if (!f)
        return;
    const int empresa = sessao().EditCoEmpresa.toInt();
    // The grid is filled first with the same filters and ordering as the print; if that reports
    // false, nothing is printed.
    if (!abreGrade(consulta(*f, empresa, ordenacao(), agrupamento(t), Colunas::Grade)))
        return;
    // A listing reads only the columns it prints, as the back office's does;
    // the labels and the supplier list print columns of the till's own.
    const Consulta c = inicio || t == Tipo::PorFornecedor
                           ? consulta(*f, empresa, ordenacao(), agrupamento(t), Colunas::Todas)
                           : consulta(*f, empresa, ordenacao(), t);
    const Dados dados = Dados::consulta(DM->IBDatabase1(), c.sql, c.valores);
    if (inicio) {
        RelatorioPreview::mostra(RelatoriosProdutoPdv::etiquetas(t, dados, *inicio), OpcoesPreview::paginaInteira(),
                                 this);
        // Labels leave here, so the waiting notice below is shown for listings only.
        return;
    }
    mostraAguarde(true);
    RelatorioPreview::mostra(RelatoriosProdutoPdv::listagem(t, dados), {}, this);
    mostraAguarde(false);
}

void TFrmRelProdutosPdv::PesquisaProdutoPdv()
{
    escolheProduto({QStringLiteral("Código de Barras"), QStringLiteral("Nome"), QStringLiteral("Preco de Venda"),
                    QStringLiteral("Consulta Por Código do Fornecedor"), QStringLiteral("Consulta por Trecho")},
                   PesquisaProdutos::Nome);
}

void TFrmRelProdutosPdv::keyPressEvent(QKeyEvent *event)
{
    QWidget *foco = focusWidget();
    // An editable combo box gives the keyboard focus to its inner line edit, so that widget is
    // tested as well as the combo itself.
    if (event->key() == Qt::Key_F8
        && (foco == CheckProduto || foco == ComboBoxProdutos || foco == ComboBoxProdutos->lineEdit())) {
        PesquisaProdutoPdv();
        // Returning here keeps F8 from reaching the base class too; other keys, and F8 with the
        // focus elsewhere, go on to it.
        return;
    }
    TFrmRelProdutos::keyPressEvent(event);
}
