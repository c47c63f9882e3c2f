#pragma once
// Answers the product pickers a key opens on a line's bar code: the
// product search (F8) by the start of a name, the stock screen (F10) on a
// product's row. Call before the key; the picker closes with the choice.
#include "registers/products/screens/TFrmPesquisaProduto.h"
#include "registers/stock/screens/TFrmEstoque.h"
#include "support/Modal.h"
#include "support/Ui.h"
#include "ui/search/ListaPesquisa.h"

namespace EscolhaProduto {

inline void pesquisa(const QString &nome)
{
    Ui::quandoModal(
        [nome](QWidget *w) {
            auto *d = qobject_cast<TFrmPesquisaProduto *>(w);
            ASSERT_TRUE(d);
            Ui::type(d, QStringLiteral("EdtNome"), nome);
            Ui::click(d, QStringLiteral("BotOk"));
        },
        "TFrmPesquisaProduto");
}

inline void noEstoque(int produto)
{
    Ui::quandoModal(
        [produto](QWidget *w) {
            auto *e = qobject_cast<TFrmEstoque *>(w);
            ASSERT_TRUE(e);
            ListaPesquisa *l = e->IBQyEstoque();
            const int linha = l->procura(QStringLiteral("CODPRODUTO"), produto);
            ASSERT_GE(linha, 0);
            l->setLinha(linha);
            Ui::click(e, QStringLiteral("BtnFechar"));
        },
        "TFrmEstoque");
}

} // namespace EscolhaProduto
