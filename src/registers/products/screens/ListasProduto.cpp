/*
 * Keeps the product screen's supplier and tax lists in step with the codes the row holds. The
 * supplier's edit and the bound tax list are the source: their change signals call the two
 * sincroniza methods, which only move the other lists. A choice made by hand goes the other way,
 * into the edit or the bound list, and comes back through those signals. carrega refills the
 * lists, then synchronizes them again.
 */
#include "registers/products/screens/ListasProduto.h"

#include "registers/products/screens/TFrmProdutos.h"

#include "core/DataModule.h"
#include "core/Listas.h"
#include "ui/search/ListaConsulta.h"
#include "ui/Tela.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSqlQueryModel>
#include <QTableView>

ListasProduto::ListasProduto(TFrmProdutos *tela, QLineEdit *fornecedor, QComboBox *tributo)
    : QObject(tela), m_tela(tela), m_fornecedor(fornecedor), m_tributo(tributo)
{
    connect(fornecedor, &QLineEdit::textChanged, this, [this] { sincronizaFornecedor(); });
    // activated fires on a choice by the user, not on setCurrentIndex, so the synchronizing below
    // cannot come back here as a choice.
    connect(tela->DBLookupComboBox1, &QComboBox::activated, this, [this](int i) {
        if (i >= 0 && m_tela->tabela().emEdicao())
            m_fornecedor->setText(m_tela->DBLookupComboBox1->itemData(i).toString());
    });
    connect(tributo, &QComboBox::currentIndexChanged, this, [this] { sincronizaTributo(); });
    connect(tela->DBLookupComboBox8, &QComboBox::activated, this, [this](int i) {
        if (i < 0 || !m_tela->tabela().emEdicao())
            return;
        // setCurrentIndex does not emit activated, so it is emitted by hand for whoever listens
        // for a choice in the bound list; j is -1 when that list lacks the key.
        const int j = m_tributo->findData(m_tela->DBLookupComboBox8->itemData(i));
        m_tributo->setCurrentIndex(j);
        emit m_tributo->activated(j);
    });
}

void ListasProduto::carrega()
{
    QSqlDatabase db = DM->IBDatabase1();
    Tela::executa(m_tela, [&] {
        // The three views of the tax situation share one reading of its rows;
        // the items shown are chosen below, from the row's codes.
        using ListaConsulta::liga;
        using ListaConsulta::Atual;
        ListaConsulta::atualiza(
            {liga(m_tela->DBLookupComboBox1,
                  Listas::fornecedores(Listas::NomeFornecedor::Fantasia, Listas::Zero::Lista), {.atual = Atual::Livre}),
             liga(m_tela->DBLookupComboBox8, Listas::situacoesTributarias(), {.atual = Atual::Livre, .texto = 1}),
             liga(m_tela->BoxNFE, Listas::situacoesTributarias(), {.atual = Atual::Livre, .texto = 2}),
             liga(m_tela->BoxPAF_ECF, Listas::situacoesTributarias(), {.atual = Atual::Livre, .texto = 3})});
        QTableView *grade = m_tela->DBGrid4;
        // The cast is unchecked: DBGrid4 must already hold a QSqlQueryModel here.
        auto *m = static_cast<QSqlQueryModel *>(grade->model());
        m->setQuery(QStringLiteral("SELECT TT_CODIGO, TT_DESCRICAO, TT_COD_NF, TT_DESCRI_NF, TT_CFOP_NF, TT_ICMS_NF_PJ, "
                                   "TT_ICMS_NF_PF, TT_PERC_DESC_PJ, TT_PERC_DESC_PF, TT_PERC_AGREGAD, TT_COD_NSITTRIB "
                                   "FROM TIPO_TRIBUTO ORDER BY TT_CODIGO"),
                    db);
        // Titles go by position, eleven for eleven columns, and after setQuery, as the model
        // refuses a header for a column it lacks.
        const QStringList titulos{"Sit._ECF", "Descrição SIT.PAF/ECF", "Sit._NFE", "Descrição SIT.NFE", "CFOP", "ICMS PJ",
                                  "ICMS PF", "DESC¨% PJ", "DESC¨% PF", "% Agregação", "Cod (N) NFE"};
        for (int i = 0; i < titulos.size(); ++i)
            m->setHeaderData(i, Qt::Horizontal, titulos.at(i));
        grade->resizeColumnsToContents();
    });
    sincronizaFornecedor();
    sincronizaTributo();
}

// Compares as trimmed text: "7 " finds the item of code 7, "07" does not. A blank or unknown code
// leaves the list with no choice.
void ListasProduto::sincronizaFornecedor()
{
    QComboBox *lista = m_tela->DBLookupComboBox1;
    const QString codigo = m_fornecedor->text().trimmed();
    int i = -1;
    for (int k = 0; k < lista->count() && !codigo.isEmpty(); ++k)
        if (lista->itemData(k).toString() == codigo) {
            i = k;
            break;
        }
    lista->setCurrentIndex(i);
}

void ListasProduto::sincronizaTributo()
{
    const QVariant chave = m_tributo->currentIndex() >= 0 ? m_tributo->currentData() : QVariant();
    for (QComboBox *c : {m_tela->DBLookupComboBox8, m_tela->BoxNFE, m_tela->BoxPAF_ECF})
        c->setCurrentIndex(chave.isValid() ? c->findData(chave) : -1);
}
