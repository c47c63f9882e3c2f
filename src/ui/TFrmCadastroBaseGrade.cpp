// The register's grid: its columns, number cells and widths, the look-up
// lists of its fields, and the grid following the current row.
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
#include "ui/ColunaDecimais.h"

#include <QStatusBar>
#include <QStackedWidget>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

void TFrmCadastroBase::configuraGrade()
{
    QAbstractItemModel *modelo = m_lista ? static_cast<QAbstractItemModel *>(m_lista->modelo())
                                         : static_cast<QAbstractItemModel *>(m_tabela->modelo());
    DBGrid1->setModel(modelo);
    const QSqlRecord rec = m_lista ? m_lista->modelo()->record() : m_tabela->modelo()->record();
    for (int c = 0; c < rec.count(); ++c)
        DBGrid1->setColumnHidden(c, true);
    QHeaderView *h = DBGrid1->horizontalHeader();
    int visual = 0;
    int colunaNome = -1;
    for (const ColunaGrade &col : colunasGrade()) {
        const int c = rec.indexOf(col.first);
        if (c < 0)
            continue;
        DBGrid1->setColumnHidden(c, false);
        modelo->setHeaderData(c, Qt::Horizontal, col.second);
        h->moveSection(h->visualIndex(c), visual++);
        if (const CampoCadastro *campo = procuraCampo(col.first)) {
            if (campo->ehNome())
                colunaNome = c;
            // Numbers with fixed decimals show as their field does.
            if (const int casas = Controles::decimais(campo->controle()); casas >= 0)
                DBGrid1->setItemDelegateForColumn(c, new ColunaDecimais(casas, DBGrid1));
        }
    }
    // The name column takes the width left by the others.
    if (colunaNome >= 0) {
        h->setStretchLastSection(false);
        h->setSectionResizeMode(colunaNome, QHeaderView::Stretch);
    }
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &atual) {
                if (m_sincronizando || !atual.isValid())
                    return;
                if (m_lista)
                    m_lista->setLinha(atual.row()); // the register brings the table there when it says so
                else if (m_tabela->navegando())
                    m_tabela->vaiPara(atual.row());
            });
    // Columns as wide as what they show, read again with the rows (the name
    // column keeps the width left).
    auto ajustaColunas = [this] {
        const QHeaderView *cab = DBGrid1->horizontalHeader();
        for (int c = 0; c < cab->count(); ++c)
            if (!cab->isSectionHidden(c) && cab->sectionResizeMode(c) != QHeaderView::Stretch)
                DBGrid1->resizeColumnToContents(c);
    };
    ajustaColunas();
    connect(modelo, &QAbstractItemModel::modelReset, DBGrid1, ajustaColunas);
    if (!m_lista) {
        // The table's rows are read a page at a time: scrolling to the top
        // reads the rows above, keeping the ones in view where they are
        // (the rows below are read by the view itself).
        QScrollBar *barra = DBGrid1->verticalScrollBar();
        connect(barra, &QScrollBar::valueChanged, this, [this, barra](int valor) {
            if (valor != barra->minimum() || !m_tabela->navegando())
                return;
            const int lidas = m_tabela->leAcima();
            if (lidas > 0)
                barra->setValue(DBGrid1->verticalScrollMode() == QAbstractItemView::ScrollPerItem
                                    ? lidas
                                    : lidas * DBGrid1->verticalHeader()->defaultSectionSize());
        });
    }
    ajustaTamanhos();
    m_gradePronta = true;
}

void TFrmCadastroBase::ajustaTamanhos()
{
    // Text fields take at most the characters their column holds (a size
    // the register declared stays when it is smaller); memos included.
    for (const CampoCadastro &c : m_campos)
        if (!Controles::ehConsulta(c.controle()))
            Form::limitaPelaColuna(c.controle(), m_def.tabela, c.coluna());
}

void TFrmCadastroBase::carregaConsultas()
{
    QList<QComboBox *> combos;
    for (const CampoCadastro &c : m_campos) {
        auto *combo = qobject_cast<QComboBox *>(c.controle());
        if (!combo || !Controles::ehConsulta(combo))
            continue;
        const auto [tabela, chave, exibe] = Controles::consulta(combo);
        QStringList outras;
        for (const auto &copia : c.copias())
            outras << copia.first;
        bool nomesValidos = Sql::nomeValido(tabela) && Sql::nomeValido(chave) && Sql::nomeValido(exibe);
        for (const QString &col : outras)
            nomesValidos = nomesValidos && Sql::nomeValido(col);
        if (!nomesValidos)
            continue; // refused by verificaDeclaracao() already
        // The copied columns go with each item, from Qt::UserRole + 1 on.
        ListaConsulta::Opcoes opcoes;
        for (int i = 0; i < outras.size(); ++i)
            opcoes.papeis.append({i + 2, Qt::UserRole + 1 + i});
        ListaConsulta::liga(combo, Listas::daTabela(tabela, chave, exibe, outras), opcoes);
        combos << combo;
    }
    ListaConsulta::atualiza(combos, this);
}

void TFrmCadastroBase::sincronizaGrade(int linha)
{
    if (!m_gradePronta || m_lista)
        return;
    mostraNaGrade(linha);
}

void TFrmCadastroBase::mostraNaGrade(int linha)
{
    m_sincronizando = true;
    if (linha >= 0) {
        DBGrid1->selectRow(linha);
        DBGrid1->scrollTo(DBGrid1->model()->index(linha, 0));
    } else {
        DBGrid1->clearSelection();
    }
    m_sincronizando = false;
}
