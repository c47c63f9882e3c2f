// The register's grid columns and its printed listing.
#include "ui/TFrmCadastroBase.h"

#include "ui/ListaPesquisa.h"
#include "ui/ListaConsulta.h"
#include "ui/TamanhoCampos.h"
#include "core/Sql.h"
#include "core/NovoRegistro.h"
#include "core/Transaction.h"

#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/ModeloTabela.h"
#include "core/RotinasRegistro.h"
#include "core/Permissoes.h"
#include "reports/RelatorioPreview.h"
#include "ui/Tela.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSqlField>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStatusBar>
#include <QStackedWidget>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

// A register that declared no columns of its own gets one for each field, in field order, headed
// by the field's label. configuraGrade and colunasListagem both start from this list, so a change
// here reaches the screen and the printed listing.
QList<TFrmCadastroBase::ColunaGrade> TFrmCadastroBase::colunasGrade() const
{
    if (!m_colunasGrade.isEmpty())
        return m_colunasGrade;
    QList<ColunaGrade> l;
    for (const CampoCadastro &c : m_campos)
        l << ColunaGrade{c.coluna(), c.texto()};
    return l;
}

QList<TFrmCadastroBase::ColunaGrade> TFrmCadastroBase::colunasListagem() const
{
    QList<ColunaGrade> l = colunasGrade();
    // Edits the local copy by reference, so a field's listing title replaces the heading on paper
    // while the grid keeps its own. Order and column set stay the same.
    for (ColunaGrade &c : l)
        if (const CampoCadastro *campo = procuraCampo(c.first); campo && !campo->tituloListagem().isEmpty())
            c.second = campo->tituloListagem();
    return l;
}

Relatorio::Definicao TFrmCadastroBase::definicaoListagem() const
{
    using namespace Relatorio;
    Relatorio::Definicao def = listagemDeCadastro(m_def.tituloListagem, {}, Dados());
    const ModeloTabela *modelo = m_tabela->modelo();
    // Without a model there are no column types to lay out, so the definition goes back with its
    // title, no columns and empty data.
    if (!modelo)
        return def;
    // Codes and numbers take a narrow column; the texts share the rest.
    const QSqlRecord rec = modelo->record();
    QStringList campos;
    std::vector<bool> texto;
    double fixa = 0;
    for (const ColunaGrade &col : colunasListagem()) {
        const int i = rec.indexOf(col.first);
        // A declared column the table does not have is left out, as configuraGrade does in the
        // grid.
        if (i < 0)
            continue;
        Coluna c(col.second, col.first, 0);
        switch (rec.field(i).metaType().id()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Short: c.largura = 25; break;
        case QMetaType::Double:
        case QMetaType::Float: {
            c.largura = 30;
            c.alinhamento = Qt::AlignRight;
            const CampoCadastro *campo = procuraCampo(col.first);
            const int casas = campo ? Controles::decimais(campo->controle()) : -1;
            // Two decimals give the format "0.00" and none gives "0". Without a field, or with a
            // field that fixes no decimals, casas is negative and the format is left alone.
            if (casas >= 0)
                c.formato = casas > 0 ? QStringLiteral("0.") + QString(casas, QLatin1Char('0')) : QStringLiteral("0");
            break;
        }
        case QMetaType::QDate:
        case QMetaType::QDateTime: c.largura = 25; break;
        default: break;
        }
        // Width 0 marks a column still without a width. The loop after this one finds the text
        // columns by that same 0, so a fixed width must never be 0.
        texto.push_back(c.largura == 0);
        fixa += c.largura;
        def.colunas.push_back(c);
        campos << col.first;
    }
    const int nTextos = int(std::count(texto.begin(), texto.end(), true));
    if (nTextos > 0) {
        // With a usable width of 190, gaps of 2, and an integer, a decimal and two text columns,
        // the rest is 190 - 55 - 6 = 129, or 64.5 for each text. The floor of 20 also covers a
        // rest that is small or negative.
        const double resto = def.larguraUtil() - fixa - def.espacoColunas * double(def.colunas.size() - 1);
        for (Coluna &c : def.colunas)
            if (c.largura == 0)
                c.largura = std::max(20.0, resto / nTextos);
    }
    // Every row of the table in key order, read as the listing is laid out.
    def.dados = Dados::consulta(DM->IBDatabase1(), modelo->consultaCompleta());
    return def;
}

void TFrmCadastroBase::BtnImprimirClick()
{
    // The order matters: a screen may have no print button, and that is tested before its tag is
    // read.
    if (!BtnImprimir || (m_def.verificaImprimir && !permitido(tagOf(BtnImprimir))) || recusaEmEdicao())
        return;
    imprime();
}

void TFrmCadastroBase::imprime()
{
    // A listing function set by the screen replaces the standard listing entirely, including the
    // title check and the reopening of the table.
    if (m_listagem) {
        m_listagem(*this);
        return;
    }
    // An empty title means the register has no standard listing. The table is opened before
    // definicaoListagem asks its model for columns and query.
    if (m_def.tituloListagem.isEmpty() || !abreTabela()) // reads the rows again
        return;
    RelatorioPreview::mostra(definicaoListagem(), Relatorio::OpcoesPreview::percentual(80), this);
}
