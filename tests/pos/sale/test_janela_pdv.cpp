// The sale window as the cashier meets it: the coupon preview shows the
// coupon being sold after a paid sale and an import or a merge; the merge
// list merges what it shows marked, driven by keys; the item-cancel grid
// keeps every column in view; the options window opens an option by its
// digit alone.
#include "PrevendaTeste.h"

#include "pos/payment/logic/FechamentoCupomPdv.h"
#include "pos/presale/logic/ImportaPreVendaPdv.h"
#include "pos/presale/logic/JuntaPreVendasPdv.h"
#include "pos/presale/screens/TFrmListaPrevenda.h"
#include "pos/sale/screens/TFormPDV.h"
#include "pos/sale/screens/TFrmOpcoesPDV.h"
#include "support/Modal.h"
#include "support/ScriptedDialogs.h"
#include "support/Ui.h"
#include "ui/AvisoPassageiro.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QWindow>
#include <tuple>

using PrevendaTeste::Linha;
using VendaTeste::Arroz;
using VendaTeste::Feijao;
using VendaTeste::Oleo;

namespace {

class JanelaPdv : public PrevendaTeste::Base {
protected:
    void SetUp() override
    {
        PrevendaTeste::Base::SetUp();
        exec(QStringLiteral("UPDATE NEXT SET PEDIDO_CLIENTE = 900"));
        preVenda(919, 919, PreVendaOrcamento,
                 {{1, Arroz, "ARROZ PV919", 2, 12.5}, {2, Feijao, "FEIJAO PV919", 1, 8.0}, {3, Oleo, "OLEO PV919", 1, 6.4}});
        preVenda(922, 922, PreVendaOrcamento, {{2, Feijao, "FEIJAO PV922", 3, 8.0}, {3, Oleo, "OLEO PV922", 2, 6.4}});
        preVenda(929, 929, PreVendaOrcamento,
                 {{1, Arroz, "ARROZ PV929", 1, 12.5}, {2, Feijao, "FEIJAO PV929", 1, 8.0}});
        impressora(Pdv::ImpressoraBematech);
        tela = std::make_unique<TFormPDV>();
        tela->show();
        QApplication::setActiveWindow(tela.get());
        QApplication::processEvents();
        codigo = Ui::find<QLineEdit>(tela.get(), QStringLiteral("Edit3"));
    }
    void TearDown() override
    {
        tela.reset();
        PrevendaTeste::Base::TearDown();
    }
    void vende(const QString &barras)
    {
        Ui::type(tela.get(), QStringLiteral("Edit3"), barras);
        Ui::key(codigo, Qt::Key_Return);
    }
    // Three typed items, paid in cash as the payment panel hands them to
    // the close (which starts the next sale without redrawing the window).
    void vendaPaga()
    {
        vende(Arroz);
        vende(Feijao);
        vende(Oleo);
        ASSERT_EQ(lista()->count(), 9 + 6);
        const auto pago =
            Pdv::fechaVendaPdv(*tela->venda(), pagamento(Pdv::Finalizadora::Dinheiro, 2690, 3000));
        ASSERT_TRUE(pago.ok()) << pago.recusa().mensagem.toStdString();
        dialogs->clear();
    }
    QListWidget *lista() const { return Ui::find<QListWidget>(tela.get(), QStringLiteral("DBListBox1")); }
    QStringList mostradas() const
    {
        QStringList r;
        for (int i = 0; i < lista()->count(); ++i)
            r << lista()->item(i)->text();
        return r;
    }
    // The preview lines of the items (after the 9 header lines).
    QStringList linhasDosItens() const { return mostradas().mid(9); }
    void salvaImagem(QWidget *w, const QString &nome)
    {
        const QString pasta = qEnvironmentVariable("VENDRAL_SHOTS");
        if (pasta.isEmpty())
            return;
        QApplication::processEvents();
        EXPECT_TRUE(Ui::grab(w, QDir(pasta).filePath(nome)));
    }

    std::unique_ptr<TFormPDV> tela;
    QLineEdit *codigo = nullptr;
};

// Each imported line is two preview lines: its bar code and description,
// then its quantity and price.
void confereLinhasImportadas(const QStringList &itens, const QList<QPair<QString, QString>> &esperadas)
{
    ASSERT_EQ(itens.size(), 2 * esperadas.size()) << itens.join(QLatin1Char('\n')).toStdString();
    for (int i = 0; i < esperadas.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(itens.at(2 * i).startsWith(esperadas.at(i).first)) << itens.at(2 * i).toStdString();
        EXPECT_TRUE(itens.at(2 * i).endsWith(esperadas.at(i).second)) << itens.at(2 * i).toStdString();
        EXPECT_TRUE(itens.at(2 * i + 1).contains(QStringLiteral(" X "))) << itens.at(2 * i + 1).toStdString();
    }
}

} // namespace

// After a paid sale of three items, F11 imports a pre-sale of three lines:
// the preview shows the header and the pre-sale's lines, none of the sale
// before.
TEST_F(JanelaPdv, AfterF11ThePreviewShowsTheImportedPreSale)
{
    ASSERT_NO_FATAL_FAILURE(vendaPaga());
    dialogs->answerText(QStringLiteral("919"));
    Ui::key(codigo, Qt::Key_F11);

    EXPECT_EQ(mostradas(), tela->venda()->preview());
    confereLinhasImportadas(linhasDosItens(), {{Arroz, QStringLiteral("ARROZ PV919")},
                                               {Feijao, QStringLiteral("FEIJAO PV919")},
                                               {Oleo, QStringLiteral("OLEO PV919")}});
    EXPECT_EQ(Ui::text(tela.get(), QStringLiteral("Label17")), QStringLiteral("R$ 39,40"));
}

// On an imported pre-sale F4 on the payment's conclude button, as in the
// code field, sends the cashier to F12: the coupon and its lines stay.
TEST_F(JanelaPdv, F4OnTheConcludeButtonOfAnImportSendsToF12)
{
    // The import's notices as the till shows them (pictured on request).
    Pdv::avisoImportacao() = [this](const QString &texto, const std::function<void()> &espera) {
        avisoPassageiro(texto, [&] {
            if (texto.startsWith(QStringLiteral("Aguarde")))
                if (QWidget *aviso = QApplication::topLevelAt(QApplication::primaryScreen()->geometry().center()))
                    salvaImagem(aviso, QStringLiteral("aviso_abrindo_cupom.png"));
            espera();
        });
    };
    dialogs->answerText(QStringLiteral("919"));
    Ui::key(codigo, Qt::Key_F11);
    Pdv::avisoImportacao() = {};
    ASSERT_EQ(Ui::text(tela.get(), QStringLiteral("Label17")), QStringLiteral("R$ 39,40"));
    Ui::key(codigo, Qt::Key_F2);
    // Plan, seller, client, amount, change: on the button.
    for (int i = 0; i < 4; ++i)
        Ui::key(QApplication::focusWidget(), Qt::Key_Return);
    auto *concluir = Ui::find<QPushButton>(tela.get(), QStringLiteral("BtnConcluir"));
    ASSERT_EQ(QApplication::focusWidget(), concluir) << dialogs->texts().join(" | ").toStdString();
    dialogs->clear();

    Ui::key(concluir, Qt::Key_F4);

    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Depois de Importado, não pode cancelar cumpo por esta "
                                                           "função !!!\rUtilize a Tecla  <F12> Cancela Pré Venda ")});
    EXPECT_EQ(QApplication::focusWidget(), codigo);
    EXPECT_TRUE(tela->venda()->cupomAberto());
    EXPECT_EQ(linhasDosItens().size(), 6);
}

// After a paid sale, HOME merges two pre-sales (two lines each... three and
// two) and imports the merged one: the preview holds its lines alone.
TEST_F(JanelaPdv, AfterHomeThePreviewShowsTheMergedPreSale)
{
    ASSERT_NO_FATAL_FAILURE(vendaPaga());
    Ui::quandoModal(
        [&](QWidget *m) {
            auto *grade = Ui::find<QTableWidget>(m, QStringLiteral("DBGrid2"));
            grade->setFocus();
            Ui::key(grade, Qt::Key_Return); // 919
            Ui::key(grade, Qt::Key_Down);
            Ui::key(grade, Qt::Key_Return); // 922
            Ui::click(m, QStringLiteral("BtnConfirmar"));
        },
        "TFrmListaPrevenda");
    Ui::key(codigo, Qt::Key_Home);

    EXPECT_EQ(mostradas(), tela->venda()->preview());
    confereLinhasImportadas(linhasDosItens(), {{Arroz, QStringLiteral("ARROZ PV919")},
                                               {Feijao, QStringLiteral("FEIJAO PV919")},
                                               {Oleo, QStringLiteral("OLEO PV919")},
                                               {Feijao, QStringLiteral("FEIJAO PV922")},
                                               {Oleo, QStringLiteral("OLEO PV922")}});
}

// End goes to the last pre-sale, Up to the one before: Enter marks the row
// the cursor is on, the list shows those marks and "Confirma" merges those
// two alone.
TEST_F(JanelaPdv, TheMergeListMergesWhatItShowsMarked)
{
    TFrmListaPrevenda lista(tela->venda()->impressoras(), db(), paramDb());
    lista.show();
    QApplication::setActiveWindow(&lista);
    QApplication::processEvents();
    auto *grade = Ui::find<QTableWidget>(&lista, QStringLiteral("DBGrid2"));
    ASSERT_EQ(grade->rowCount(), 3);
    EXPECT_EQ(QApplication::focusWidget(), grade);
    Ui::key(grade, Qt::Key_End);
    Ui::key(grade, Qt::Key_Return);
    Ui::key(grade, Qt::Key_Up);
    Ui::key(grade, Qt::Key_Return);

    QStringList vistas;
    for (int i = 0; i < grade->rowCount(); ++i)
        vistas << grade->item(i, 1)->text() + QLatin1Char('=') + grade->item(i, 0)->text();
    EXPECT_EQ(vistas, (QStringList{QStringLiteral("919="), QStringLiteral("922=S"), QStringLiteral("929=S")}));
    EXPECT_EQ(grade->currentRow(), 1);
    EXPECT_TRUE(grade->selectionModel()->isRowSelected(1, QModelIndex()));

    Ui::key(grade, Qt::Key_Tab);
    auto *confirma = Ui::find<QPushButton>(&lista, QStringLiteral("BtnConfirmar"));
    ASSERT_EQ(QApplication::focusWidget(), confirma);
    Ui::key(confirma, Qt::Key_Space);

    ASSERT_TRUE(lista.preVendaMesclada().has_value());
    EXPECT_EQ(statusDe(919), QStringLiteral("Nao Pago"));
    EXPECT_EQ(statusDe(922), QStringLiteral("Cancelada"));
    EXPECT_EQ(statusDe(929), QStringLiteral("Cancelada"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ITENS WHERE COD_ITE_OR = (SELECT CODORCAMENTO FROM ORCAMENTO "
                                    "WHERE PAF_DOC_PV = ?)"),
                     {*lista.preVendaMesclada()})
                  .toInt(),
              4);
}

// A mark the list does not show (set meanwhile elsewhere) merges nothing:
// the list is drawn again with it and the cashier confirms what is seen.
TEST_F(JanelaPdv, AMarkTheListDoesNotShowMergesNothing)
{
    TFrmListaPrevenda lista(tela->venda()->impressoras(), db(), paramDb());
    lista.show();
    QApplication::setActiveWindow(&lista);
    QApplication::processEvents();
    auto *grade = Ui::find<QTableWidget>(&lista, QStringLiteral("DBGrid2"));
    Ui::key(grade, Qt::Key_Down);
    Ui::key(grade, Qt::Key_Return); // 922 marked on the list
    exec(QStringLiteral("UPDATE ORCAMENTO SET IDENT = 'S' WHERE CODORCAMENTO = 919"));
    const QString antes = documentosGravados();

    Ui::click(&lista, QStringLiteral("BtnConfirmar"));

    EXPECT_FALSE(lista.preVendaMesclada().has_value());
    EXPECT_EQ(documentosGravados(), antes);
    EXPECT_EQ(dialogs->texts(),
              QStringList{QStringLiteral("As marcas das pré-vendas mudaram: confira a lista e confirme outra vez.")});
    EXPECT_EQ(grade->item(0, 0)->text(), QStringLiteral("S"));
    EXPECT_EQ(grade->item(1, 0)->text(), QStringLiteral("S"));
    EXPECT_EQ(grade->currentRow(), 1);
}

// The line grid of Delete shows every column, the quantity and the price
// included, beside a long description.
TEST_F(JanelaPdv, TheItemCancelGridKeepsEveryColumnInView)
{
    produto(4, QStringLiteral("7891000000042"),
            QStringLiteral("SABAO EM PO CONCENTRADO PERFUME FLORES CAMPO 5KG"), 31.9, QStringLiteral("01"));
    TestDb::insereLinha(QStringLiteral("ESTOQUE"), {{QStringLiteral("EST_CODIGO_PRO"), 4},
                                                    {QStringLiteral("EST_CODIGO"), 4},
                                                    {QStringLiteral("EST_CODFILIAL"), 1},
                                                    {QStringLiteral("EST_QUANTIDADE"), 100.0}});
    vende(QStringLiteral("7891000000042"));
    vende(Arroz);
    Ui::key(codigo, Qt::Key_Delete);
    auto *grade = Ui::find<QTableWidget>(tela.get(), QStringLiteral("DBGridAuxilioVenda"));
    ASSERT_TRUE(grade->isVisible());
    QApplication::processEvents();
    salvaImagem(tela.get(), QStringLiteral("tela_pdv_cancela_item.png"));
    const int largura = grade->viewport()->width();
    for (int c = 0; c < grade->columnCount(); ++c) {
        SCOPED_TRACE(grade->horizontalHeaderItem(c)->text().toStdString());
        const int inicio = grade->horizontalHeader()->sectionViewportPosition(c);
        EXPECT_GE(inicio, 0);
        EXPECT_LE(inicio + grade->horizontalHeader()->sectionSize(c), largura);
    }
    EXPECT_LE(grade->geometry().right(), tela->rect().right());
    Ui::key(grade, Qt::Key_Escape);
    EXPECT_FALSE(grade->isVisible());
}

// In the options window the digit of a caption opens its option; an option
// that a coupon in progress disables stays closed.
TEST_F(JanelaPdv, TheOptionsOpenByTheirDigit)
{
    TFrmOpcoesPDV::Acoes antes = TFrmOpcoesPDV::acoes();
    QStringList abertas;
    TFrmOpcoesPDV::acoes().admTef = [&](QWidget *) { abertas << QStringLiteral("1"); };
    TFrmOpcoesPDV::acoes().manutencaoFiscal = [&](QWidget *) { abertas << QStringLiteral("2"); };
    TFrmOpcoesPDV::acoes().menuFiscal = [&](QWidget *) { abertas << QStringLiteral("4"); };
    for (const bool cupom : {false, true}) {
        SCOPED_TRACE(cupom ? "coupon in progress" : "no coupon");
        abertas.clear();
        for (const Qt::Key k : {Qt::Key_1, Qt::Key_2, Qt::Key_4}) {
            TFrmOpcoesPDV menu(cupom, tela.get());
            menu.show();
            QApplication::setActiveWindow(&menu);
            QApplication::processEvents();
            QTest::keyClick(QApplication::focusWidget(), k);
        }
        EXPECT_EQ(abertas, cupom ? QStringList() : (QStringList{QStringLiteral("1"), QStringLiteral("2"),
                                                                QStringLiteral("4")}));
    }
    TFrmOpcoesPDV menu(false, tela.get());
    menu.show();
    QApplication::setActiveWindow(&menu);
    QApplication::processEvents();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_6);
    EXPECT_FALSE(menu.isVisible());
    TFrmOpcoesPDV::acoes() = antes;
}

namespace {

// Scripted boxes that also note, as each one shows, whether the sale window
// is on the screen and where.
class AvisosSobreATela : public ScriptedDialogs {
public:
    QPointer<QWidget> tela;
    QList<std::tuple<QString, bool, QRect>> vistos;
    void show(Dialogs::Kind kind, const QString &title, const QString &text, QWidget *parent) override
    {
        QWindow *janela = tela ? tela->windowHandle() : nullptr;
        vistos << std::make_tuple(text, janela && janela->isVisible(), tela ? tela->frameGeometry() : QRect());
        ScriptedDialogs::show(kind, title, text, parent);
    }
};

} // namespace

// The sale window opened again on a coupon left open says "Existe Cupom
// Aberto" over itself already on the screen at its whole size (on a bare X
// server a window not yet shown is a 100x30 stub behind the box); the
// coupon's line is back in the preview.
TEST_F(JanelaPdv, TheOpenCouponMessageShowsOverTheWholeSaleWindow)
{
    vende(Arroz);
    ASSERT_GT(lista()->count(), 9);
    tela.reset();

    auto avisos = std::make_shared<AvisosSobreATela>();
    const auto anterior = Dialogs::setProvider(avisos);
    auto nova = std::make_unique<TFormPDV>();
    avisos->tela = nova.get();
    nova->show();
    QApplication::processEvents();
    Dialogs::setProvider(anterior);

    ASSERT_EQ(avisos->vistos.size(), 1) << avisos->texts().join(QLatin1Char('|')).toStdString();
    const auto &[texto, naTela, onde] = avisos->vistos.first();
    EXPECT_EQ(texto, QStringLiteral("Existe Cupom Aberto"));
    EXPECT_TRUE(naTela);
    // Already placed over the screen.
    EXPECT_EQ(onde.topLeft(), nova->screen()->availableGeometry().topLeft());
    EXPECT_GE(onde.width(), nova->screen()->availableGeometry().width());
    auto *previa = Ui::find<QListWidget>(nova.get(), QStringLiteral("DBListBox1"));
    QStringList linhas;
    for (int i = 0; i < previa->count(); ++i)
        linhas << previa->item(i)->text();
    EXPECT_TRUE(linhas.join(QLatin1Char('\n')).contains(QStringLiteral("ARROZ"))) << linhas.join(QLatin1Char('\n')).toStdString();
}
