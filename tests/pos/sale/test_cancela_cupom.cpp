// F4 on a sale typed at the till, on each vendor's printer: the printer and
// the sale never disagree. Either the printer cancels the coupon and the
// sale goes to the books as that cancelled coupon, or (Dataregis, whose
// driver has no coupon cancel)
// both stay and the cashier is told to conclude the sale. Either way the
// next item sells normally and the concluded sale equals its coupon.
#include "PagamentoTeste.h"

#include "core/PasswordHash.h"
#include "pos/payment/logic/FechamentoCupomPdv.h"
#include "pos/sale/screens/TFormPDV.h"
#include "support/Ui.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using PagamentoTeste::Arroz;
using PagamentoTeste::Feijao;
using PagamentoTeste::Oleo;

const QString NaoCancelaDataregis = QStringLiteral("A impressora fiscal Dataregis não cancela o cupom");

class CancelaCupom : public PagamentoTeste::Base {
protected:
    void SetUp() override
    {
        PagamentoTeste::Base::SetUp();
        // A supervisor: F4 goes on without the password.
        exec(QStringLiteral("UPDATE USUARIO SET TIPO = 'A' WHERE CODUSUARIO = 1"));
    }

    Ecf::EmuladorEcf &ecf() { return *Pdv::impressoraCaixa().emulador(); }
    const Ecf::Cupom *cupom() { return ecf().estado().cupom ? &*ecf().estado().cupom : nullptr; }
    int vivas(const Ecf::Cupom &c)
    {
        int n = 0;
        for (const auto &i : c.itens)
            n += !i.cancelado;
        return n;
    }
    int auxilios() { return scalar(QStringLiteral("SELECT COUNT(*) FROM AUXILIO")).toInt(); }

    // Concludes the sale in cash; the printer's coupon and the recorded sale
    // are then the same.
    void conclui(Pdv::VendaPdv &v, int itens)
    {
        Pdv::PagamentoVenda p;
        p.codPlano = PagamentoTeste::PlanoDinheiro;
        p.finalizadora = Pdv::Finalizadora::Dinheiro;
        p.codVendedor = 1;
        p.bruto = v.total();
        p.recebido = v.total();
        const Dinheiro total = v.total();
        const Resultado<> r = Pdv::fechaVendaPdv(v, p);
        ASSERT_TRUE(r.ok()) << r.recusa().mensagem.toStdString() << " | " << dialogs->texts().join(" | ").toStdString();
        EXPECT_EQ(ecf().estado().aberto, Ecf::Estado::Documento::Nenhum);
        ASSERT_NE(cupom(), nullptr);
        EXPECT_EQ(cupom()->estagio, Ecf::Cupom::Estagio::Fechado);
        EXPECT_EQ(vivas(*cupom()), itens);
        EXPECT_EQ(cupom()->subtotal(), total);
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ORCAMENTO WHERE CODORCAMENTO > 0 AND STATUS = 'Pago'"))
                      .toInt(),
                  1);
        const QString pago = QStringLiteral(" FROM ORCAMENTO WHERE CODORCAMENTO > 0 AND STATUS = 'Pago'");
        EXPECT_EQ(Dinheiro::doBanco(scalar(QStringLiteral("SELECT VALORTOTAL") + pago)), total);
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ITENS WHERE COD_ITE_OR = (SELECT CODORCAMENTO") + pago +
                         QLatin1Char(')'))
                      .toInt(),
                  itens);
        EXPECT_EQ(scalar(QStringLiteral("SELECT NUM_DOC") + pago).toInt(), cupom()->coo);
    }
};

struct Fabricante {
    const char *nome;
    int tipo;
    bool cancela; // the printer cancels a coupon by command
};
const std::vector<Fabricante> Fabricantes{{"Dataregis", Pdv::ImpressoraDataregis, false},
                                          {"Bematech", Pdv::ImpressoraBematech, true},
                                          {"Daruma", Pdv::ImpressoraDaruma, true},
                                          {"Sweda", Pdv::ImpressoraSweda, true},
                                          {"Elgin", Pdv::ImpressoraElgin, true}};

} // namespace

TEST_F(CancelaCupom, F4EitherCancelsCouponAndSaleOrKeepsBoth)
{
    for (const Fabricante &f : Fabricantes) {
        SCOPED_TRACE(f.nome);
        for (const char *tabela : {"ITENS", "AUXILIOVENDA", "AUXILIO"})
            exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(tabela)));
        exec(QStringLiteral("DELETE FROM ORCAMENTO WHERE CODORCAMENTO > 0"));
        impressora(f.tipo);
        Pdv::VendaPdv &v = abreVenda();
        ASSERT_TRUE(v.vende(Arroz).ok()) << dialogs->texts().join(" | ").toStdString();
        ASSERT_TRUE(v.vende(Feijao).ok()) << dialogs->texts().join(" | ").toStdString();
        const int coo = cupom()->coo;
        dialogs->clear();

        const Resultado<> r = v.teclaF4();

        EXPECT_EQ(dialogs->texts(), QStringList());
        ASSERT_NE(cupom(), nullptr);
        EXPECT_EQ(cupom()->coo, coo);
        if (f.cancela) {
            ASSERT_TRUE(r.ok()) << r.recusa().mensagem.toStdString();
            EXPECT_EQ(cupom()->estagio, Ecf::Cupom::Estagio::Cancelado);
            EXPECT_EQ(ecf().estado().aberto, Ecf::Estado::Documento::Nenhum);
            EXPECT_EQ(linhas(), 0);
            EXPECT_EQ(auxilios(), 0);
            EXPECT_FALSE(v.temLinhas());
            EXPECT_EQ(v.total(), Dinheiro());
            // In the books as the printer has it: cancelled, with its lines.
            const QString cancelado =
                QStringLiteral(" FROM ORCAMENTO WHERE CODORCAMENTO > 0 AND STATUS = 'Cancelada' AND QUITADO = 'C'");
            EXPECT_EQ(scalar(QStringLiteral("SELECT NUM_DOC") + cancelado).toInt(), coo);
            EXPECT_EQ(Dinheiro::doBanco(scalar(QStringLiteral("SELECT VALORINICIAL") + cancelado)),
                      Dinheiro::deCentavos(1250 + 800));
            EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ITENS WHERE COD_ITE_OR = (SELECT CODORCAMENTO") + cancelado +
                             QLatin1Char(')'))
                          .toInt(),
                      2);
        } else {
            ASSERT_FALSE(r.ok());
            EXPECT_TRUE(r.recusa().mensagem.startsWith(NaoCancelaDataregis)) << r.recusa().mensagem.toStdString();
            EXPECT_EQ(cupom()->estagio, Ecf::Cupom::Estagio::Vendendo);
            EXPECT_EQ(linhas(), 2);
            EXPECT_EQ(auxilios(), 1);
            EXPECT_EQ(v.total(), Dinheiro::deCentavos(1250 + 800));
            EXPECT_EQ(cupom()->subtotal(), v.total());
            // Nor does its item cancel send the cashier to a cancel there is not.
            const Resultado<> item = v.cancelaItem(2);
            ASSERT_FALSE(item.ok());
            EXPECT_FALSE(item.recusa().mensagem.contains(QStringLiteral("cancele o cupom"), Qt::CaseInsensitive))
                << item.recusa().mensagem.toStdString();
            EXPECT_FALSE(item.recusa().mensagem.contains(QStringLiteral("F4"))) << item.recusa().mensagem.toStdString();
        }

        // The next item sells normally: on a new coupon, or on the one kept.
        const Resultado<> proximo = v.vende(Oleo);
        ASSERT_TRUE(proximo.ok()) << proximo.recusa().mensagem.toStdString() << " | "
                                  << dialogs->texts().join(" | ").toStdString();
        EXPECT_EQ(cupom()->estagio, Ecf::Cupom::Estagio::Vendendo);
        EXPECT_EQ(cupom()->coo == coo, !f.cancela);
        EXPECT_EQ(linhas(), f.cancela ? 1 : 3);
        EXPECT_EQ(cupom()->subtotal(), v.total());
        ASSERT_NO_FATAL_FAILURE(conclui(v, f.cancela ? 1 : 3));
        venda.reset();
    }
}

// The same through the sale screen, with the keys, in the code field and on
// the payment's conclude button: F4 on Dataregis shows why the coupon stays
// and keeps every line on the screen; the next code sells on the same
// coupon. On Bematech F4 clears the screen for a new sale; a cashier gives
// the supervisor password first and is told it is right, wherever F4 was
// pressed.
TEST_F(CancelaCupom, F4OnTheSaleScreenSaysWhyACouponStays)
{
    struct Caso {
        const char *nome;
        int tipo;
        bool cancela;
        bool noConcluir; // F4 on the conclude button, reached by keys after F2
        bool caixa = false; // a cashier (no supervisor rights) who gives the password
    };
    const QStringList comSenha{QStringLiteral("Digite Senha para Cancelar Venda:"),
                               QStringLiteral("Senha Administrador Correta")};
    for (const Caso &c : {Caso{"Dataregis", Pdv::ImpressoraDataregis, false, false},
                          Caso{"Bematech", Pdv::ImpressoraBematech, true, false},
                          Caso{"Dataregis, conclude button", Pdv::ImpressoraDataregis, false, true},
                          Caso{"Bematech, conclude button", Pdv::ImpressoraBematech, true, true},
                          Caso{"Bematech, cashier", Pdv::ImpressoraBematech, true, false, true},
                          Caso{"Bematech, conclude button, cashier", Pdv::ImpressoraBematech, true, true, true}}) {
        SCOPED_TRACE(c.nome);
        exec(QStringLiteral("DELETE FROM AUXILIOVENDA"));
        exec(QStringLiteral("DELETE FROM AUXILIO"));
        exec(QStringLiteral("UPDATE USUARIO SET TIPO = ? WHERE CODUSUARIO = 1"),
             {c.caixa ? QVariant() : QVariant(QStringLiteral("A"))});
        parametros({{QStringLiteral("SENHADESC"), PasswordHash::make(QStringLiteral("segredo"))}});
        impressora(c.tipo);
        TFormPDV tela;
        tela.resize(1024, 768);
        tela.show();
        QApplication::setActiveWindow(&tela);
        QApplication::processEvents();
        auto *codigo = Ui::find<QLineEdit>(&tela, QStringLiteral("Edit3"));
        auto vende = [&](const QString &barras) {
            Ui::type(&tela, QStringLiteral("Edit3"), barras);
            Ui::key(codigo, Qt::Key_Return);
            QApplication::processEvents();
        };
        vende(Arroz);
        vende(Feijao);
        ASSERT_EQ(linhas(), 2) << dialogs->texts().join(" | ").toStdString();
        auto *concluir = Ui::find<QPushButton>(&tela, QStringLiteral("BtnConcluir"));
        if (c.noConcluir) {
            // The cash plan, seller, client, amount, change: on the button.
            Ui::key(codigo, Qt::Key_F2);
            QTest::keyClick(QApplication::focusWidget(), '1');
            for (int i = 0; i < 4; ++i)
                Ui::key(QApplication::focusWidget(), Qt::Key_Return);
            ASSERT_EQ(QApplication::focusWidget(), concluir) << dialogs->texts().join(" | ").toStdString();
        }
        dialogs->clear();
        if (c.caixa)
            dialogs->answerText(QStringLiteral("segredo"));

        Ui::key(QApplication::focusWidget(), Qt::Key_F4);
        QApplication::processEvents();

        EXPECT_EQ(QApplication::focusWidget(), codigo);
        EXPECT_FALSE(dialogs->pendingAnswers());
        if (c.cancela) {
            EXPECT_EQ(dialogs->texts(), c.caixa ? comSenha : QStringList());
            EXPECT_EQ(linhas(), 0);
            EXPECT_EQ(cupom()->estagio, Ecf::Cupom::Estagio::Cancelado);
            // Nothing left to pay: the payment waits for the next F2.
            EXPECT_FALSE(concluir->isEnabled());
        } else {
            ASSERT_EQ(dialogs->texts().size(), 1);
            EXPECT_TRUE(dialogs->texts().at(0).startsWith(NaoCancelaDataregis)) << dialogs->texts().at(0).toStdString();
            EXPECT_EQ(linhas(), 2);
            EXPECT_EQ(Ui::text(&tela, QStringLiteral("Label17")), QStringLiteral("R$ 20,50"));
            EXPECT_EQ(cupom()->estagio, Ecf::Cupom::Estagio::Vendendo);
            if (const QString pasta = qEnvironmentVariable("VENDRAL_SHOTS"); !pasta.isEmpty()) {
                EXPECT_TRUE(Ui::grab(&tela, QDir(pasta).filePath(c.noConcluir ? QStringLiteral("f4_concluir_dataregis.png")
                                                                                  : QStringLiteral("f4_dataregis.png"))));
            }
        }
        dialogs->clear();
        vende(Oleo);
        EXPECT_EQ(dialogs->texts(), QStringList());
        EXPECT_EQ(linhas(), c.cancela ? 1 : 3);
        EXPECT_EQ(Ui::text(&tela, QStringLiteral("Label17")), c.cancela ? QStringLiteral("R$ 6,40") : QStringLiteral("R$ 26,90"));
        EXPECT_EQ(cupom()->estagio, Ecf::Cupom::Estagio::Vendendo);
        EXPECT_EQ(cupom()->subtotal(), Dinheiro::deCentavos(c.cancela ? 640 : 2690));
    }
}
