/*
 * Sets up the database rows a product refers to, then gives tests two ways to get a product:
 * inserted directly with SQL, or typed into an open form field by field. Both ways reuse the keys
 * and values seeded in SetUp, so a change to those rows has to be carried into produto and
 * preencheObrigatorios. The form helpers are static and find widgets by object name, so they work
 * on whatever window is passed in. The screens behind the form's buttons are registered
 * separately, for tests that open them.
 */
#pragma once
// What the product tests share: a category 0, a supplier, a tax situation
// and products stored as the register stores them, and the product register
// shown as the main window shows it.
#include "registers/Fixture.h"

#include "registers/common/screens/TFrmFornecedores.h"
#include "registers/products/screens/TFrmCategoriaProduto.h"
#include "registers/products/screens/TFrmCores.h"
#include "registers/products/screens/TFrmMarcas.h"
#include "registers/products/screens/TFrmProdutos.h"
#include "registers/products/screens/TFrmRelProdutos.h"
#include "registers/products/screens/TFrmSubCategoriaProduto.h"
#include "ui/program/RegistroTelas.h"

#include "core/DataModule.h"

#include <QComboBox>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTest>

class ProdutosTest : public RegistrosTest {
protected:
    void SetUp() override
    {
        // Runs first because the base step prepares the database and the login; the inserts below
        // need that database.
        RegistrosTest::SetUp();
        exec("INSERT INTO CATEG_PRODUTO (CTG_PRO_CODIGO, CTG_PRO_DESCRICAO) VALUES (0, 'GERAL')");
        // CONTROLE and CODIGO are both 5, the number that produto stores and preencheObrigatorios
        // types as the supplier.
        exec("INSERT INTO TBFORNECEDOR (CONTROLE, CODIGO, EMPRESA, FANTASIA) VALUES (5, '5', 'DISTRIBUIDORA X LTDA', "
             "'DISTRIBUIDORA X')");
        exec("INSERT INTO TIPO_TRIBUTO (TT_CODIGO, TT_DESCRICAO, TT_COD_NF, TT_DESCRI_NF, TT_CFOP_NF, TT_ICMS_NF_PJ, "
             "TT_PERC_AGREGAD, TT_CODIGO_AUTO) VALUES ('01', 'TRIBUTADO 17%', '000', 'TRIBUTADA INTEGRALMENTE', "
             "'5102', 17, 0, '001')");
    }

    // A complete product as the register saves it.
    void produto(int codigo, const QString &codigoBarras, const QString &descricao = QStringLiteral("PRODUTO"))
    {
        // The fixed values point at SetUp's rows: supplier 5, category 0, tax situation '01' with
        // rate 17. CODUNIDADE carries the same 5102 as TT_CFOP_NF, and CODBARRA the same '001' as
        // TT_CODIGO_AUTO; the product's own bar code goes in CODBARRAS. Two products made here
        // differ only in code, bar code and description.
        exec("INSERT INTO PRODUTOS (CODPRODUTO, CODBARRAS, DESCRICAO, CODFORNECEDOR, FABRICANTE, CLAS_FISCAL, "
             "SIT_TRIBUTARIA, ALIQUOTA, UNIDADE, PRECOCOMPRA, PRECOCUSTO, PRECOVENDA, PRECOATACADO, CODCATEGORIA, "
             "CODUNIDADE, CODBARRA) VALUES (?, ?, ?, 5, '85171231', 'S', '01', '17', 'UN', 10, 11, 20, 20, 0, 5102, '001')",
             {codigo, codigoBarras, descricao});
    }

    // The screens the register's buttons open, as the back office has
    // them, registered until the returned guard goes.
    [[nodiscard]] static auto registraTelasDosBotoes()
    {
        RegistroTelas::registra<TFrmCategoriaProduto>();
        RegistroTelas::registra<TFrmSubCategoriaProduto>();
        RegistroTelas::registra<TFrmMarcas>();
        RegistroTelas::registra<TFrmCores>();
        RegistroTelas::registra<TFrmFornecedores>();
        RegistroTelas::registra<TFrmRelProdutos>();
        // The caller must keep the guard in a variable: a discarded one would be destroyed at once
        // and take the screens out before any button is clicked. The names listed here must match
        // the classes registered above, or a screen would stay registered for later tests.
        return qScopeGuard([] {
            for (const char *c : {"TFrmCategoriaProduto", "TFrmSubCategoriaProduto", "TFrmMarcas", "TFrmCores",
                                  "TFrmFornecedores", "TFrmRelProdutos"})
                RegistroTelas::remove(QString::fromLatin1(c));
        });
    }

    static void parametro(const char *coluna, const char *valor)
    {
        // A failed ASSERT returns from this helper only; the calling test goes on, though it is
        // marked as failed.
        ASSERT_TRUE(DM->gravaParametro(QString::fromLatin1(coluna), QString::fromLatin1(valor), nullptr));
    }

    // Chooses item `texto` of a list as the user does.
    static void escolhe(QWidget *f, const char *nome, const QString &texto)
    {
        auto *c = Ui::find<QComboBox>(f, QString::fromLatin1(nome));
        ASSERT_TRUE(c);
        const int i = c->findText(texto);
        // findText gives -1 for a missing text, and setCurrentIndex(-1) would silently clear the
        // choice instead of failing.
        ASSERT_GE(i, 0) << texto.toStdString();
        c->setFocus();
        c->setCurrentIndex(i);
        // Qt emits activated only when a user picks an item, not on setCurrentIndex, so it is
        // emitted by hand to run the slots tied to it.
        emit c->activated(i);
        QApplication::processEvents();
    }

    static QLineEdit *edit(QWidget *f, const char *nome) { return Ui::find<QLineEdit>(f, QString::fromLatin1(nome)); }
    static QString focado()
    {
        // Empty when nothing has the focus, and also when the focused widget has no object name.
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
    }

    // Fills every field a save requires on the register's current product.
    static void preencheObrigatorios(QWidget *f, const QString &codigoBarras)
    {
        Ui::type(f, QStringLiteral("DBEdit9"), codigoBarras);
        Ui::type(f, QStringLiteral("DBEdit2"), QStringLiteral("CANETA AZUL"));
        Ui::type(f, QStringLiteral("DBEdit15"), QStringLiteral("5"));
        Ui::type(f, QStringLiteral("DBEdit19"), QStringLiteral("96081000"));
        Ui::type(f, QStringLiteral("DBEdit10"), QStringLiteral("S"));
        // This needs the form's list to hold SetUp's tax row already. The 17 and 5102 typed next
        // are that row's rate and CFOP.
        escolhe(f, "DBLookupComboBox7", QStringLiteral("TRIBUTADO 17%"));
        Ui::type(f, QStringLiteral("DBEdit11"), QStringLiteral("17"));
        Ui::type(f, QStringLiteral("DBEditCFOP"), QStringLiteral("5102"));
    }
};
