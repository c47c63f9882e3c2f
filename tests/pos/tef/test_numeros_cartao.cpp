// Impossible numbers and foreign files in the card payment: the network
// dialog's instalments, the amount a card close is asked for, and answers
// in the manager's folders that are not the administrative request's own.
// Each is refused with a message, and nothing is sent to the manager,
// printed, confirmed or recorded.
#include "TefTeste.h"
#include "VendaTeste.h"

#include "core/Clock.h"
#include "core/TextosPrincipal.h"
#include "pos/payment/logic/FechamentoCupomPdv.h"
#include "pos/tef/logic/FechamentoCartaoPdv.h"
#include "pos/tef/logic/TefArquivos.h"
#include "pos/tef/screens/TFrmBandeiraCartao.h"
#include "pos/tef/screens/TFrmCartao.h"
#include "support/PasseioNumerico.h"
#include "support/ScriptedDialogs.h"
#include "support/Ui.h"
#include "tefsim/SimuladorTef.h"
#include "ui/CampoNumerico.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace numeros_cartao {

const QStringList Impossiveis{QStringLiteral("1e308"), QStringLiteral("1E308"), QStringLiteral("inf"),
                              QStringLiteral("nan"),   QStringLiteral("-5"),    QStringLiteral("0"),
                              QStringLiteral("1,2,3"), QStringLiteral("99999999999999")};


// The till with the manager's eight folders, the working folder and the
// stand-in manager, each pause one step of it.
class BaseTef : public VendaTeste::Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        Clock::setFixed(QDateTime(QDate(2026, 12, 14), QTime(9, 30, 0)));
        pastasTef = std::make_unique<TefTeste::Troca>(folder());
        sim = pastasTef->sim.get();
        ::Tef::pausaTef() = [this](int) {
            if (aCadaPausa)
                aCadaPausa();
            sim->processa();
        };
        Pdv::telasCartao().aviso = [](const QString &, int) {};
    }
    void TearDown() override
    {
        tela.reset();
        pastasTef.reset();
        Base::TearDown();
    }

    QString resp(::Tef::Rede r) const { return textosPrincipal().PastasTEF.at(int(r) * 2 + 1) + QStringLiteral("INTPOS.001"); }
    QStringList tipos() const
    {
        sim->processa();
        QStringList r;
        for (const auto &x : sim->recebidos())
            r << x.gerenciador + QLatin1Char(' ') + x.tipo;
        return r;
    }
    // Files left half-written anywhere in the exchange's folders.
    QStringList temporarios() const
    {
        return PasseioNumerico::arquivosSob(folder() + QStringLiteral("/tef")).filter(QStringLiteral(".tmp"))
               + PasseioNumerico::arquivosSob(Pdv::pastaTrabalhoTef()).filter(QStringLiteral(".tmp"));
    }

    std::unique_ptr<TefTeste::Troca> pastasTef;
    TefSim::Simulador *sim = nullptr;
    std::unique_ptr<TFrmCartao> tela;
    std::function<void()> aCadaPausa;
};

} // namespace numeros_cartao

// The instalments of the network dialog: an impossible number is refused
// on Enter with a message naming it, and a network button then chooses
// nothing; empty (or spaces) is one instalment.
TEST(NumerosCartao, TheInstalmentsRefuseImpossibleNumbersAndChooseNothing)
{
    auto dialogs = ScriptedDialogs::install();
    struct Caso {
        QString texto;
        bool aceito;
    };
    std::vector<Caso> casos;
    for (const QString &v : numeros_cartao::Impossiveis)
        casos.push_back({v, false});
    casos.push_back({QStringLiteral("   "), true});
    casos.push_back({QString(), true});
    casos.push_back({QStringLiteral("12"), true});
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.texto.toStdString());
        TFrmBandeiraCartao d;
        d.show();
        QApplication::setActiveWindow(&d);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        QLineEdit *parcelas = d.findChild<QLineEdit *>(QStringLiteral("EditParcelas"));
        ASSERT_TRUE(parcelas);
        parcelas->setFocus();
        parcelas->clear();
        QTest::keyClicks(parcelas, c.texto);
        dialogs->clear();
        QTest::keyClick(parcelas, Qt::Key_Return);
        if (c.aceito) {
            EXPECT_TRUE(dialogs->shown().empty()) << dialogs->texts().join(" | ").toStdString();
        } else {
            ASSERT_EQ(dialogs->shown().size(), 1u);
            EXPECT_TRUE(dialogs->last().contains(QStringLiteral("Parcelas"))) << dialogs->last().toStdString();
            EXPECT_EQ(parcelas->text(), c.texto);
        }
        EXPECT_TRUE(d.isVisible());
        dialogs->clear();
        d.findChild<QPushButton *>(QStringLiteral("BitBtn4"))->click();
        EXPECT_EQ(d.result() == QDialog::Accepted, c.aceito);
        EXPECT_EQ(d.CodOperadoraCartao, c.aceito ? 4 : 0);
        EXPECT_EQ(dialogs->shown().size(), c.aceito ? 0u : 1u) << dialogs->texts().join(" | ").toStdString();
        if (c.aceito) {
            EXPECT_EQ(CampoNumerico::valor(parcelas).value_or(1), c.texto == QStringLiteral("12") ? 12 : 1);
        }
        if (const QString pasta = qEnvironmentVariable("VENDRAL_GRAB_DIR"); !pasta.isEmpty() && c.texto == QStringLiteral("1e308"))
            Ui::grab(&d, pasta + QStringLiteral("/bandeira-parcelas-recusadas.png"));
    }
}

namespace numeros_cartao {

class FechamentoCartao : public BaseTef {
protected:
    void SetUp() override
    {
        BaseTef::SetUp();
        TestDb::insereLinha(QStringLiteral("TIPODOCUMENTO"), {{QStringLiteral("CODIGO"), 12},
                                                              {QStringLiteral("DESCRICAO"), QStringLiteral("CUPOM")},
                                                              {QStringLiteral("TIPO_NOTA"), QStringLiteral("CF")},
                                                              {QStringLiteral("DOC_CFOP"), QStringLiteral("5102")}});
        TestDb::insereLinha(QStringLiteral("TIPOVENDA"), {{QStringLiteral("NUMERO"), 4},
                                                          {QStringLiteral("DESCRICAO"), QStringLiteral("CARTAO")},
                                                          {QStringLiteral("ENVIA_CAIXA"), QStringLiteral("S")},
                                                          {QStringLiteral("FATOR"), 1.0},
                                                          {QStringLiteral("COD_FINALIZADORA"), 2},
                                                          {QStringLiteral("COD_ESPECIFICACAO"), 1},
                                                          {QStringLiteral("PLANO_PARCELA"), 1},
                                                          {QStringLiteral("DIA_VENCIMENTO1"), 0},
                                                          {QStringLiteral("PLANO_DUPLICATA"), QStringLiteral("N")}});
        TestDb::insereLinha(QStringLiteral("FUNCIONARIOS"),
                            {{QStringLiteral("CODIGO"), 1}, {QStringLiteral("NOME"), QStringLiteral("ANA VENDEDORA")}});
        TestDb::insereLinha(QStringLiteral("ESTOQUE"), {{QStringLiteral("EST_CODIGO_PRO"), 1},
                                                        {QStringLiteral("EST_CODIGO"), 1},
                                                        {QStringLiteral("EST_CODFILIAL"), 1},
                                                        {QStringLiteral("EST_QUANTIDADE"), 100.0}});
    }
};

} // namespace numeros_cartao

using numeros_cartao::FechamentoCartao;

// The amount left for the card (after the down payment) zero, below zero
// or beyond what an amount can be: refused before the manager is asked,
// the coupon open, nothing printed, sent or recorded.
TEST_F(FechamentoCartao, AnImpossibleCardAmountSendsNothing)
{
    impressora(Pdv::ImpressoraBematech);
    Pdv::VendaPdv &v = abreVenda();
    v.defineQuantidade(QStringLiteral("1"));
    ASSERT_TRUE(v.vende(VendaTeste::Arroz).ok()) << dialogs->texts().join(" | ").toStdString();
    dialogs->clear();
    const QStringList bobinaAntes = bobina();
    const QStringList arquivosAntes = PasseioNumerico::arquivosSob(folder() + QStringLiteral("/tef"));
    const int documentos = scalar(QStringLiteral("SELECT COUNT(*) FROM ORCAMENTO WHERE CODORCAMENTO > 0")).toInt();
    struct Caso {
        qint64 entrada;  // down payment, in cents (the sale is 12,50)
        qint64 restante; // what the card is asked for
    };
    const Caso casos[] = {
        {1250, 0},
        {2000, -750},
        {0, -500},
        {0, 9'999'999'999'999'900LL}, // 99.999.999.999.999,00
        {0, Dinheiro::MaximoCentavos + 1},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.restante);
        Pdv::PagamentoVenda p;
        p.codPlano = 4;
        p.finalizadora = Pdv::Finalizadora::Cartao;
        p.codVendedor = 1;
        p.bruto = Dinheiro::deCentavos(1250);
        p.recebido = Dinheiro::deCentavos(c.entrada);
        p.trocoOuRestante = Dinheiro::deCentavos(c.restante);
        p.codOperadoraCartao = 1;
        p.parcelasCartao = 1;
        const auto r = Pdv::fechaVendaPdv(v, p);
        ASSERT_FALSE(r.ok());
        EXPECT_FALSE(r.recusa().mensagem.isEmpty());
        EXPECT_TRUE(tipos().isEmpty()) << tipos().join(", ").toStdString();
        EXPECT_EQ(PasseioNumerico::arquivosSob(folder() + QStringLiteral("/tef")), arquivosAntes);
        EXPECT_TRUE(temporarios().isEmpty());
        EXPECT_EQ(bobina(), bobinaAntes);
        ASSERT_TRUE(Pdv::impressoraCaixa().emulador()->estado().cupom);
        EXPECT_NE(Pdv::impressoraCaixa().emulador()->estado().cupom->estagio, Ecf::Cupom::Estagio::Fechado);
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ORCAMENTO WHERE CODORCAMENTO > 0")).toInt(), documentos);
    }
}

namespace numeros_cartao {

class AdmTef : public BaseTef {
protected:
    void SetUp() override
    {
        BaseTef::SetUp();
        sim->relatorio = {QStringLiteral("RELATORIO DO GERENCIADOR")};
        impressora(Pdv::ImpressoraBematech);
    }
    TFrmCartao &abreTela()
    {
        tela = std::make_unique<TFrmCartao>();
        tela->show();
        QApplication::setActiveWindow(tela.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(tela.get()));
        return *tela;
    }
    void grava(const QByteArray &bytes)
    {
        QFile f(resp(::Tef::Rede::Hiper));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray respostaHiper() const
    {
        QFile f(resp(::Tef::Rede::Hiper));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
    }
};

// Answers that are not the administrative request's own.
struct Estranha {
    const char *nome;
    QByteArray bytes;
    bool nossa; // the request's own answer (removed once refused)
};

const std::vector<Estranha> &estranhas()
{
    static const std::vector<Estranha> v{
        {"binario", QByteArray("\x00\x01\xfe\xff\x7f", 5) + "ADM\r\n029-001 = \"RELATORIO BINARIO\"\r\n\x1b\x02\r\n", false},
        {"situacao 1e308",
         "000-000 = ADM\r\n001-000 = 093000\r\n009-000 = 1e308\r\n028-000 = 1\r\n029-001 = \"RELATORIO 1E308\"\r\n"
         "030-000 = OPERACAO CONCLUIDA\r\n999-999 = 0\r\n",
         true},
        {"outro pedido",
         "000-000 = ADM\r\n001-000 = 101010\r\n009-000 = 0\r\n028-000 = 1\r\n029-001 = \"RELATORIO DE OUTRO\"\r\n"
         "030-000 = OPERACAO CONCLUIDA\r\n999-999 = 0\r\n",
         false},
        {"venda",
         "000-000 = CRT\r\n001-000 = 093000\r\n009-000 = 0\r\n010-000 = HCard\r\n028-000 = 1\r\n"
         "029-001 = \"COMPROVANTE DE VENDA\"\r\n030-000 = APROVADA\r\n999-999 = 0\r\n",
         false},
    };
    return v;
}

} // namespace numeros_cartao

using numeros_cartao::AdmTef;

// The manager's folder gets, as the answer of the ADM request, a file that
// is no answer, an answer with an impossible status, another request's
// answer or a card sale's: a message, nothing printed, nothing confirmed
// (no CNF nor any other request), the buttons back; another request's file
// stays where it is.
TEST_F(AdmTef, AForeignOrGarbledAnswerIsNeitherPrintedNorConfirmed)
{
    for (const numeros_cartao::Estranha &e : numeros_cartao::estranhas()) {
        SCOPED_TRACE(e.nome);
        *sim = TefSim::Simulador(TefSim::gerenciadoresDe(textosPrincipal().PastasTEF));
        sim->cenario = TefSim::Cenario::SoStatus;
        QFile::remove(resp(::Tef::Rede::Hiper));
        bool gravada = false;
        aCadaPausa = [&] {
            if (!gravada && !sim->recebidos(QStringLiteral("ADM")).isEmpty()) {
                gravada = true;
                grava(e.bytes);
            }
        };
        dialogs->clear();
        const QStringList bobinaAntes = bobina();
        TFrmCartao &t = abreTela();
        QTest::keyClick(&t, Qt::Key_3);
        aCadaPausa = {};
        EXPECT_TRUE(gravada);
        EXPECT_EQ(tipos(), (QStringList{QStringLiteral("HIPER ATV"), QStringLiteral("HIPER ADM")}));
        ASSERT_EQ(dialogs->shown().size(), 1u) << dialogs->texts().join(" | ").toStdString();
        EXPECT_TRUE(dialogs->last().contains(QStringLiteral("nada foi impresso nem confirmado"), Qt::CaseInsensitive))
            << dialogs->last().toStdString();
        EXPECT_EQ(bobina(), bobinaAntes);
        EXPECT_TRUE(t.MemoComprovante->toPlainText().isEmpty());
        EXPECT_EQ(respostaHiper(), e.nossa ? QByteArray("<ausente>") : e.bytes);
        EXPECT_TRUE(temporarios().isEmpty()) << temporarios().join(", ").toStdString();
        EXPECT_TRUE(t.BitBtn3->isEnabled() && t.BtnImprimeGerencial->isEnabled());
        if (const QString pasta = qEnvironmentVariable("VENDRAL_GRAB_DIR"); !pasta.isEmpty() && !e.nossa)
            Ui::grab(&t, pasta + QStringLiteral("/adm-tef-estranha.png"));
        QTest::keyClick(&t, Qt::Key_Escape);
        EXPECT_FALSE(t.isVisible());
    }
}

// The same files found by "Confirmar" after an ADM request of this run: a
// message for those that claim to be an administrative answer, silence for
// the card sale's (not this screen's to take); never printed or confirmed.
TEST_F(AdmTef, ConfirmarTakesNoForeignOrGarbledAnswer)
{
    sim->cenario = TefSim::Cenario::SoStatus;
    TFrmCartao &t = abreTela();
    bool esc = false;
    aCadaPausa = [&] {
        if (!esc && !sim->recebidos(QStringLiteral("ADM")).isEmpty()) {
            esc = true;
            QTest::keyClick(&t, Qt::Key_Escape);
        }
    };
    QTest::keyClick(&t, Qt::Key_3);
    aCadaPausa = {};
    ASSERT_TRUE(esc);
    for (const numeros_cartao::Estranha &e : numeros_cartao::estranhas()) {
        SCOPED_TRACE(e.nome);
        grava(e.bytes);
        dialogs->clear();
        const QStringList bobinaAntes = bobina();
        TFrmCartao &outra = abreTela();
        outra.BtnImprimeGerencial->click();
        const bool venda = QByteArray(e.nome) == "venda";
        EXPECT_EQ(dialogs->shown().size(), venda ? 0u : 1u) << dialogs->texts().join(" | ").toStdString();
        EXPECT_EQ(bobina(), bobinaAntes);
        EXPECT_EQ(tipos(), (QStringList{QStringLiteral("HIPER ATV"), QStringLiteral("HIPER ADM")}));
        EXPECT_EQ(respostaHiper(), e.nossa ? QByteArray("<ausente>") : e.bytes);
        EXPECT_TRUE(outra.MemoComprovante->toPlainText().isEmpty());
        EXPECT_TRUE(temporarios().isEmpty());
    }
}
