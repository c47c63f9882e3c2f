/*
 * Feeds a register's grid from either its table or a search list, and builds the printed listing
 * from the same column declarations. configura picks the model once, hides its fields and brings
 * back the declared ones. From then on a row chosen in the grid moves the list or the table, while
 * mostra carries a row the other way. Both directions share m_sincronizando, so a selection made
 * by code does not return as a move. mostra needs the model that configura sets before it can
 * select a row.
 */
#include "ui/register/GradeCadastro.h"

#include "core/DataModule.h"
#include "core/ModeloTabela.h"
#include "reports/RelatorioPreview.h"
#include "ui/ColunaDecimais.h"
#include "ui/FormHelpers.h"
#include "ui/register/TabelaDados.h"
#include "ui/search/ListaPesquisa.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSqlField>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>

#include <algorithm>

GradeCadastro::GradeCadastro(QTableView *grade, TabelaDados *tabela, QObject *parent)
    : QObject(parent), m_grade(grade), m_tabela(tabela)
{
}

QLineEdit *GradeCadastro::paginaConsulta(QTableView *grade, QWidget *pagina, const QString &rotulo, int tamanho,
                                         const QString &nomeVoltar, QPushButton *&voltar)
{
    auto *edit = Form::edit(QStringLiteral("Edit1"), pagina);
    Controles::setBloqueavel(edit, false); // a search box, not a field
    edit->setMaxLength(tamanho);
    Form::maiusculas(edit);
    auto *r = Form::rotulo(rotulo, pagina);
    r->setBuddy(edit);
    voltar = Form::botao(nomeVoltar, QStringLiteral("Voltar"), 0, pagina);
    // In a dialog an auto-default button can be pressed by Enter typed in another control, so
    // Enter in the search box could leave the page.
    voltar->setAutoDefault(false);
    auto *topo = new QHBoxLayout;
    topo->addWidget(r);
    topo->addWidget(edit, 1);
    topo->addWidget(voltar);
    // Installs itself on the page, which must not have a layout yet.
    auto *consulta = new QVBoxLayout(pagina);
    consulta->addLayout(topo);
    // Also makes the page the grid's parent, which is how TFrmCadastroBase::monta sees that the
    // grid already has a place.
    consulta->addWidget(grade, 1);
    return edit;
}

void GradeCadastro::configura(ListaPesquisa *lista, const QList<CamposCadastro::Coluna> &colunas,
                              const CamposCadastro &campos)
{
    m_lista = lista;
    QAbstractItemModel *modelo = m_lista ? static_cast<QAbstractItemModel *>(m_lista->modelo())
                                         : static_cast<QAbstractItemModel *>(m_tabela->modelo());
    m_grade->setModel(modelo);
    // Field positions in this record serve below as the model's column numbers.
    const QSqlRecord rec = m_lista ? m_lista->modelo()->record() : m_tabela->modelo()->record();
    for (int c = 0; c < rec.count(); ++c)
        m_grade->setColumnHidden(c, true);
    QHeaderView *h = m_grade->horizontalHeader();
    int visual = 0;
    int colunaNome = -1;
    for (const CamposCadastro::Coluna &col : colunas) {
        const int c = rec.indexOf(col.first);
        // A declared column that the query lacks is skipped and takes no visual position.
        if (c < 0)
            continue;
        m_grade->setColumnHidden(c, false);
        modelo->setHeaderData(c, Qt::Horizontal, col.second);
        // The visual index is read anew each time because earlier moves shift the others. With
        // fields CODIGO, NOME and columns declared NOME, CODIGO, NOME goes from 1 to 0 and CODIGO,
        // now at 1, stays there.
        h->moveSection(h->visualIndex(c), visual++);
        // A column without a declared field keeps the default delegate. The view does not own its
        // delegates, so the grid is made their parent.
        if (const CampoCadastro *campo = campos.procura(col.first)) {
            if (campo->ehNome())
                colunaNome = c;
            // Numbers with fixed decimals show as their field does.
            if (const int casas = Controles::decimais(campo->controle()); casas >= 0)
                m_grade->setItemDelegateForColumn(c, new ColunaDecimais(casas, m_grade));
        }
    }
    // The name column takes the width left by the others.
    if (colunaNome >= 0) {
        // Otherwise the last column would also stretch and share the free width with the name.
        h->setStretchLastSection(false);
        h->setSectionResizeMode(colunaNome, QHeaderView::Stretch);
    }
    // setModel creates a new selection model, so this connection must come after it and would be
    // lost if the model were set again.
    connect(m_grade->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &atual) {
                // Skips selections made by mostra, and the invalid index sent when there is no
                // current row.
                if (m_sincronizando || !atual.isValid())
                    return;
                if (m_lista)
                    m_lista->setLinha(atual.row()); // the register brings the table there when it says so
                else if (m_tabela->navegando())
                    m_tabela->vaiPara(atual.row());
            });
    // Columns as wide as what they show, read again with the rows (the name
    // column keeps the width left).
    auto ajustaColunas = [grade = m_grade] {
        const QHeaderView *cab = grade->horizontalHeader();
        for (int c = 0; c < cab->count(); ++c)
            if (!cab->isSectionHidden(c) && cab->sectionResizeMode(c) != QHeaderView::Stretch)
                grade->resizeColumnToContents(c);
    };
    ajustaColunas();
    // The grid is the context object, so the connection ends with the grid that the lambda
    // captured.
    connect(modelo, &QAbstractItemModel::modelReset, m_grade, ajustaColunas);
    if (!m_lista) {
        // The table's rows are read a page at a time: scrolling to the top
        // reads the rows above, keeping the ones in view where they are
        // (the rows below are read by the view itself).
        QScrollBar *barra = m_grade->verticalScrollBar();
        connect(barra, &QScrollBar::valueChanged, this, [this, barra](int valor) {
            if (valor != barra->minimum() || !m_tabela->navegando())
                return;
            // The count of rows added above is also the new position of the row that was on top.
            // With 50 rows read, the bar goes to 50 when scrolling by item, or to 1200 by pixel
            // with 24-pixel rows. That setValue enters this slot again, but leaves at once because
            // the bar is no longer at its minimum.
            const int lidas = m_tabela->leAcima();
            if (lidas > 0)
                barra->setValue(m_grade->verticalScrollMode() == QAbstractItemView::ScrollPerItem
                                    ? lidas
                                    : lidas * m_grade->verticalHeader()->defaultSectionSize());
        });
    }
    // abreTabela checks this to configure the grid only once; a second run would double the
    // connections above.
    m_pronta = true;
}

void GradeCadastro::mostra(int linha)
{
    // selectRow reports the new current row before it returns, so the flag must be up around the
    // whole change.
    m_sincronizando = true;
    if (linha >= 0) {
        m_grade->selectRow(linha);
        m_grade->scrollTo(m_grade->model()->index(linha, 0));
    } else {
        m_grade->clearSelection();
    }
    m_sincronizando = false;
}

Relatorio::Definicao ListagemCadastro::definicao(const QString &titulo, const QList<CamposCadastro::Coluna> &colunas,
                                                 const CamposCadastro &campos, const TabelaDados &tabela)
{
    using namespace Relatorio;
    Relatorio::Definicao def = listagemDeCadastro(titulo, {}, Dados());
    const ModeloTabela *modelo = tabela.modelo();
    // Without a model there are no field types to read: the listing keeps its title and has no
    // columns.
    if (!modelo)
        return def;
    // Codes and numbers take a narrow column; the texts share the rest.
    const QSqlRecord rec = modelo->record();
    std::vector<bool> texto;
    double fixa = 0;
    for (const CamposCadastro::Coluna &col : colunas) {
        const int i = rec.indexOf(col.first);
        if (i < 0)
            continue;
        // Width 0 marks a text column whose width is worked out after the loop.
        Coluna c(col.second, col.first, 0);
        switch (rec.field(i).metaType().id()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Short: c.largura = 25; break;
        case QMetaType::Double:
        case QMetaType::Float: {
            c.largura = 30;
            c.alinhamento = Qt::AlignRight;
            const CampoCadastro *campo = campos.procura(col.first);
            const int casas = campo ? Controles::decimais(campo->controle()) : -1;
            // Two decimals give "0.00" and none gives "0"; a negative count, or no declared field,
            // leaves the format alone.
            if (casas >= 0)
                c.formato = casas > 0 ? QStringLiteral("0.") + QString(casas, QLatin1Char('0')) : QStringLiteral("0");
            break;
        }
        case QMetaType::QDate:
        case QMetaType::QDateTime: c.largura = 25; break;
        default: break;
        }
        texto.push_back(c.largura == 0);
        fixa += c.largura;
        def.colunas.push_back(c);
    }
    const int nTextos = int(std::count(texto.begin(), texto.end(), true));
    if (nTextos > 0) {
        // With a usable width of 190, gaps of 2, a code (25), a number (30) and two texts, 190 -
        // 55 - 3 * 2 leaves 129, or 64.5 for each text. A share under 20 is raised to 20, even if
        // the columns then pass the usable width.
        const double resto = def.larguraUtil() - fixa - def.espacoColunas * double(def.colunas.size() - 1);
        for (Coluna &c : def.colunas)
            if (c.largura == 0)
                c.largura = std::max(20.0, resto / nTextos);
    }
    // Every row of the table in key order, read as the listing is laid out.
    def.dados = Dados::consulta(DM->IBDatabase1(), modelo->consultaCompleta());
    return def;
}
