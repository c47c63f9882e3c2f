// The till's own sale screen from its main window: F2 opens it on today's
// open till, a scanned code is sold on the till's printer, and F9 leaves
// only once the sale is empty.
#include "PdvTest.h"
#include "Telas.h"

#include "core/Clock.h"
#include "pos/sale/logic/VendaPdv.h"
#include "support/InsereLinha.h"

#include <QLineEdit>
#include <QToolButton>
#include <QTimer>

TEST_F(PdvTest, F2OpensTheSaleScreenThatSellsOnTheTillsPrinter)
{
    parametros({{QStringLiteral("INDICE"), QStringLiteral("3")}});
    impressora(Pdv::ImpressoraBematech);
    registraTelasPdv();
    entra();
    ASSERT_TRUE(principal->botao(QStringLiteral("BtnRelAberatas"))->isEnabled());
    exec(QStringLiteral("INSERT INTO CAIXA (CODCAIXA, DATA, CODEMPRESA, PROCESSO, ABERTURA_FECH) VALUES (1, ?, ?, 3, 'A')"),
         {Clock::today(), sessao().EditCoEmpresa.toInt()});
    TestDb::insereLinha(QStringLiteral("PRODUTOS"), {{QStringLiteral("CODPRODUTO"), 1},
                                                     {QStringLiteral("CODBARRAS"), QStringLiteral("7891000000011")},
                                                     {QStringLiteral("DESCRICAO"), QStringLiteral("ARROZ TIPO 1 5KG")},
                                                     {QStringLiteral("PRECOVENDA"), 12.5},
                                                     {QStringLiteral("UNIDADE"), QStringLiteral("UN")},
                                                     {QStringLiteral("SIT_TRIBUTARIA"), QStringLiteral("01")}});
    dialogs->clear();

    QString total;
    bool vista = false;
    int avisos = 0;
    // The screen is modal: the cashier works in it once it shows.
    QTimer::singleShot(0, [&] {
        QWidget *tela = QApplication::activeModalWidget();
        ASSERT_NE(tela, nullptr);
        vista = tela->objectName() == QLatin1String("FormPDV");
        auto *codigo = tela->findChild<QLineEdit *>(QStringLiteral("Edit3"));
        ASSERT_NE(codigo, nullptr);
        Ui::type(tela, QStringLiteral("Edit3"), QStringLiteral("7891000000011"));
        Ui::key(codigo, Qt::Key_Return);
        total = Ui::text(tela, QStringLiteral("Label17"));
        // F9 with a line on the sale stays; with none, asks and leaves.
        Ui::key(codigo, Qt::Key_F9);
        avisos = int(dialogs->shown().size());
        exec(QStringLiteral("DELETE FROM AUXILIOVENDA"));
        dialogs->answerYes();
        Ui::key(codigo, Qt::Key_F9);
    });
    QApplication::setActiveWindow(principal.get());
    Ui::key(principal.get(), Qt::Key_F2);
    QApplication::processEvents();

    EXPECT_TRUE(vista);
    EXPECT_EQ(total, QStringLiteral("R$ 12,50"));
    EXPECT_EQ(avisos, 1);
    EXPECT_EQ(dialogs->texts().value(0), QStringLiteral("Existem itens lançados é nescessário cancelar para sair!!"));
    EXPECT_EQ(dialogs->texts().value(1), QStringLiteral("Você deseja sair da tela de vendas?"));
    EXPECT_EQ(Pdv::estadoPdv().NumeroCaixa, 3);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}
