// The merge of pre-sales at the till: the marks, two pre-sales (three and
// two lines) merged into one that carries their lines and discounts and is
// then imported, a printer error that stops the merge, and the sale screen's
// HOME and F11 keys driven as the cashier does.
#include "PrevendaTeste.h"

#include "core/Clock.h"
#include "core/DataModule.h"
#include "pos/payment/logic/FechamentoCupomPdv.h"
#include "pos/presale/logic/ImportaPreVendaPdv.h"
#include "pos/presale/logic/JuntaPreVendasPdv.h"
#include "pos/presale/screens/TFrmListaPrevenda.h"
#include "pos/sale/screens/TFormPDV.h"
#include "support/TextosPintados.h"
#include "support/Ui.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

using PrevendaTeste::Linha;
using VendaTeste::Arroz;
using VendaTeste::Feijao;
using VendaTeste::Oleo;

namespace {

class MesclaPreVenda : public PrevendaTeste::Base {
protected:
    void SetUp() override
    {
        PrevendaTeste::Base::SetUp();
        exec(QStringLiteral("UPDATE NEXT SET PEDIDO_CLIENTE = 500"));
        // 2 x 12,50 + 8,00 + 6,40 = 39,40, discount 1,00; 3 x 8,00 + 2 x 6,40 = 36,80, discount 0,50.
        preVenda(321, 123, PreVendaOrcamento,
                 {{1, Arroz, "ARROZ A", 2, 12.5}, {2, Feijao, "FEIJAO A", 1, 8.0}, {3, Oleo, "OLEO A", 1, 6.4}}, 1.0, 5);
        preVenda(322, 124, PreVendaOrcamento, {{2, Feijao, "FEIJAO B", 3, 8.0}, {3, Oleo, "OLEO B", 2, 6.4}}, 0.5);
        preVenda(323, 125, PreVendaOrcamento, {{1, Arroz, "ARROZ C", 1, 12.5}});
    }
    QString marca(int codigo)
    {
        return scalar(QStringLiteral("SELECT IDENT FROM ORCAMENTO WHERE CODORCAMENTO = ?"), {codigo}).toString();
    }
    void salvaImagem(QWidget *w, const QString &nome)
    {
        const QString pasta = qEnvironmentVariable("VENDRAL_SHOTS");
        if (pasta.isEmpty())
            return;
        QApplication::processEvents();
        EXPECT_TRUE(Ui::grab(w, QDir(pasta).filePath(nome)));
    }
};

// Runs `acao` on the next modal dialog of type T once it is open.
template <class T>
void noProximoModal(std::function<void(T *)> acao)
{
    auto *timer = new QTimer;
    auto tentativas = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tentativas, acao] {
        auto *dialogo = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!dialogo) {
            if (++*tentativas > 500) {
                timer->stop();
                timer->deleteLater();
                ADD_FAILURE() << "the dialog did not open";
            }
            return;
        }
        timer->stop();
        timer->deleteLater();
        acao(dialogo);
        if (dialogo->isVisible())
            dialogo->reject();
    });
    timer->start(10);
}

} // namespace

// The mark goes one step at a time; a merged pre-sale's "M" stays; a
// pre-sale that is no longer open is not marked.
TEST_F(MesclaPreVenda, TheMarkTogglesOneStep)
{
    preVenda(324, 126, PreVendaOrcamento, {{1, Arroz, "ARROZ D", 1, 12.5}}, 0, 0, QStringLiteral("Cancelada"),
             QStringLiteral("C"));
    struct Caso {
        const char *antes;
        const char *depois;
    };
    for (const Caso &c : std::vector<Caso>{{"", "S"}, {"N", "S"}, {"S", "N"}, {"M", "M"}}) {
        SCOPED_TRACE(c.antes);
        exec(QStringLiteral("UPDATE ORCAMENTO SET IDENT = ? WHERE CODORCAMENTO = 321"),
             {*c.antes ? QVariant(QString::fromLatin1(c.antes)) : QVariant()});
        const auto r = Pdv::alternaMarca(db(), 321);
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(*r, QString::fromLatin1(c.depois));
        EXPECT_EQ(marca(321), QString::fromLatin1(c.depois));
    }
    EXPECT_FALSE(Pdv::alternaMarca(db(), 324).ok());
    EXPECT_EQ(marca(324), QString());
}

// Two marked pre-sales of three and two lines become one new pre-sale ("M",
// the next pre-sale number) of five lines with the sum of their discounts;
// they are cancelled with their numbers and dates kept; the unmarked one is
// untouched. The Bematech journal holds each one printed and cancelled. The
// merged pre-sale is then imported as any, and paid.
TEST_F(MesclaPreVenda, TwoPreSalesMergeIntoOneThatIsImported)
{
    impressora(Pdv::ImpressoraBematech);
    ASSERT_TRUE(Pdv::alternaMarca(db(), 321).ok());
    ASSERT_TRUE(Pdv::alternaMarca(db(), 322).ok());
    const int papel = int(bobina().size());
    const auto r = Pdv::mesclaMarcadas(Pdv::impressorasDoCaixa(), db(), paramDb());
    ASSERT_TRUE(r.ok()) << r.recusa().mensagem.toStdString();
    ASSERT_TRUE(r->has_value());
    EXPECT_EQ(**r, 501);

    QSqlQuery q(db());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT CODORCAMENTO, IDENT, STATUS, DESCONTO, VALORINICIAL, CODCLIENTE, "
                                      "CODVENDA, CODDOCUMENTO FROM ORCAMENTO WHERE PAF_DOC_PV = 501")));
    ASSERT_TRUE(q.next());
    const int nova = q.value(0).toInt();
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("M"));
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("Nao Pago"));
    EXPECT_DOUBLE_EQ(q.value(3).toDouble(), 1.5);
    EXPECT_DOUBLE_EQ(q.value(4).toDouble(), 76.2);
    EXPECT_EQ(q.value(5).toInt(), 0);
    EXPECT_EQ(q.value(6).toInt(), 1);
    EXPECT_EQ(q.value(7).toInt(), int(PreVendaOrcamento));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ITENS WHERE COD_ITE_OR = ?"), {nova}).toInt(), 5);
    for (int codigo : {321, 322}) {
        SCOPED_TRACE(codigo);
        EXPECT_EQ(statusDe(codigo), QStringLiteral("Cancelada"));
        EXPECT_EQ(marca(codigo), QString());
        EXPECT_EQ(scalar(QStringLiteral("SELECT PAF_DOC_PV FROM ORCAMENTO WHERE CODORCAMENTO = ?"), {codigo}).toInt(),
                  codigo - 198);
    }
    EXPECT_EQ(statusDe(323), QStringLiteral("Nao Pago"));
    const QString jornal = bobina().mid(papel).join(QLatin1Char('\n'));
    EXPECT_TRUE(jornal.contains(QStringLiteral("PV0000000123"))) << jornal.toStdString();
    EXPECT_TRUE(jornal.contains(QStringLiteral("PV0000000124")));
    EXPECT_TRUE(jornal.contains(QStringLiteral("ARROZ A")) || jornal.contains(QStringLiteral("ARROZ TIPO 1")));
    ASSERT_TRUE(cupom());
    EXPECT_EQ(cupom()->estagio, Ecf::Cupom::Estagio::Cancelado);

    // Nothing marked any more: a second confirmation writes nothing and
    // gives the merged pre-sale again.
    const QString antes = documentosGravados();
    const auto vazio = Pdv::mesclaMarcadas(Pdv::impressorasDoCaixa(), db(), paramDb());
    ASSERT_TRUE(vazio.ok());
    ASSERT_TRUE(vazio->has_value());
    EXPECT_EQ(**vazio, 501);
    EXPECT_EQ(documentosGravados(), antes);

    Pdv::VendaPdv &v = abreVenda();
    const auto importada = Pdv::importaPreVenda(v, QStringLiteral("501"));
    ASSERT_TRUE(importada.ok()) << importada.recusa().mensagem.toStdString();
    EXPECT_EQ(linhasDaVenda().size(), 5);
    EXPECT_EQ(cupom()->itens.size(), 5);
    EXPECT_EQ(Pdv::estadoVenda().DescontoPreVenda, QStringLiteral("1.5"));
    const auto pago = Pdv::fechaVendaPdv(v, pagamento(Pdv::Finalizadora::Dinheiro, 7620, 8000, 150));
    ASSERT_TRUE(pago.ok()) << pago.recusa().mensagem.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ORCAMENTO WHERE CODORCAMENTO = ?"), {nova}).toInt(), 0);
    EXPECT_DOUBLE_EQ(estoque(2), 96.0);
}

// A marked pre-sale without a number is paid on the printer without a
// description, never as "PV0000000000".
TEST_F(MesclaPreVenda, APreSaleWithoutANumberIsPaidWithoutADescription)
{
    impressora(Pdv::ImpressoraBematech);
    exec(QStringLiteral("UPDATE ORCAMENTO SET PAF_DOC_PV = NULL WHERE CODORCAMENTO = 323"));
    ASSERT_TRUE(Pdv::alternaMarca(db(), 322).ok());
    ASSERT_TRUE(Pdv::alternaMarca(db(), 323).ok());
    const int papel = int(bobina().size());
    const auto r = Pdv::mesclaMarcadas(Pdv::impressorasDoCaixa(), db(), paramDb());
    ASSERT_TRUE(r.ok()) << r.recusa().mensagem.toStdString();
    ASSERT_TRUE(r->has_value());
    const QString jornal = bobina().mid(papel).join(QLatin1Char('\n'));
    EXPECT_TRUE(jornal.contains(QStringLiteral("PV0000000124"))) << jornal.toStdString();
    EXPECT_FALSE(jornal.contains(QStringLiteral("PV0000000000"))) << jornal.toStdString();
    EXPECT_EQ(statusDe(323), QStringLiteral("Cancelada"));
}

// Confirming with nothing marked writes nothing and gives the first
// pre-sale an earlier merge made (by date, then number), which the till
// then imports; none when no merge made one.
TEST_F(MesclaPreVenda, ConfirmingWithNothingMarkedGivesTheFirstMergedPreSale)
{
    struct Caso {
        const char *nome;
        QList<std::pair<int, QDate>> mescladas; // pre-sale number and date of each "M"
        std::optional<int> esperado;
    };
    const QDate hoje = Clock::today();
    const std::vector<Caso> casos = {
        {"no merged pre-sale", {}, std::nullopt},
        {"one", {{130, hoje}}, 130},
        {"the earlier day first", {{131, hoje}, {140, hoje.addDays(-1)}}, 140},
        {"the same day: the lower number", {{151, hoje}, {150, hoje}}, 150},
    };
    int codigo = 400;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        exec(QStringLiteral("UPDATE ORCAMENTO SET IDENT = NULL WHERE IDENT = 'M'"));
        for (const auto &[numero, data] : c.mescladas) {
            preVenda(++codigo, numero, PreVendaOrcamento, {{1, Arroz, "ARROZ M", 1, 12.5}}, 0, 0,
                     QStringLiteral("Nao Pago"), QStringLiteral("O"), data);
            exec(QStringLiteral("UPDATE ORCAMENTO SET IDENT = 'M' WHERE CODORCAMENTO = ?"), {codigo});
        }
        const QString antes = documentosGravados();
        const auto r = Pdv::mesclaMarcadas(Pdv::impressorasDoCaixa(), db(), paramDb());
        ASSERT_TRUE(r.ok()) << r.recusa().mensagem.toStdString();
        EXPECT_EQ(*r, c.esperado);
        EXPECT_EQ(documentosGravados(), antes);
    }
}

// A printer error stops the merge at once: no new pre-sale, the marked ones
// still open and marked, no coupon left open.
TEST_F(MesclaPreVenda, APrinterErrorStopsTheMergeWithThePreSalesAsTheyWere)
{
    impressora(Pdv::ImpressoraBematech);
    ASSERT_TRUE(Pdv::alternaMarca(db(), 321).ok());
    ASSERT_TRUE(Pdv::alternaMarca(db(), 322).ok());
    const QString antes = documentosGravados();
    for (const char *chamada : {"Bematech_FI_AbreCupom", "Bematech_FI_VendeItemDepartamento",
                                "Bematech_FI_TerminaFechamentoCupom"}) {
        SCOPED_TRACE(chamada);
        falhaNa(QString::fromLatin1(chamada));
        const auto r = Pdv::mesclaMarcadas(Pdv::impressorasDoCaixa(), db(), paramDb());
        ASSERT_FALSE(r.ok());
        EXPECT_TRUE(r.recusa().mensagem.contains(QStringLiteral("pré-venda 123"))) << r.recusa().mensagem.toStdString();
        EXPECT_EQ(documentosGravados(), antes);
        EXPECT_FALSE(cupom() && cupom()->estagio == Ecf::Cupom::Estagio::Vendendo);
    }
}

// A marked pre-sale that another workstation changed while the merge ran
// (here unmarked as the merged one is written) refuses the merge: the
// refusal is returned and nothing of the merge is written.
TEST_F(MesclaPreVenda, APreSaleChangedMeanwhileRefusesTheMergeAndWritesNothing)
{
    ASSERT_TRUE(Pdv::alternaMarca(db(), 321).ok());
    ASSERT_TRUE(Pdv::alternaMarca(db(), 322).ok());
    exec(QStringLiteral("CREATE TRIGGER T_OUTRO_CAIXA FOR ORCAMENTO AFTER INSERT AS BEGIN "
                        "IF (NEW.IDENT = 'M') THEN UPDATE ORCAMENTO SET IDENT = 'N' WHERE CODORCAMENTO = 322; END"));
    const QString antes = documentosGravados();
    const int linhas = scalar(QStringLiteral("SELECT COUNT(*) FROM ITENS")).toInt();
    const auto r = Pdv::mesclaMarcadas(Pdv::impressorasDoCaixa(), db(), paramDb());
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.recusa().mensagem, QStringLiteral("Não foi possível mesclar as pré-vendas (nada foi gravado):\n"
                                                  "A pré-venda 124 mudou enquanto era mesclada."));
    EXPECT_EQ(documentosGravados(), antes);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ITENS")).toInt(), linhas);
    EXPECT_EQ(marca(321), QStringLiteral("S"));
    EXPECT_EQ(marca(322), QStringLiteral("S"));
}

// The cashier's keys: HOME shows the list, Enter marks the first two rows,
// "&Confirma" merges them and the merged pre-sale is imported on the sale
// screen; F11 asks a number and imports it.
TEST_F(MesclaPreVenda, HomeAndF11OnTheSaleScreen)
{
    impressora(Pdv::ImpressoraBematech);
    TFormPDV tela;
    tela.resize(1024, 768);
    tela.show();
    QApplication::processEvents();
    auto *codigo = Ui::find<QLineEdit>(&tela, QStringLiteral("Edit3"));

    // The list closed without merging: the panel says the pre-sales are
    // still open, nothing is imported.
    noProximoModal<TFrmListaPrevenda>([&](TFrmListaPrevenda *lista) {
        Ui::find<QPushButton>(lista, QStringLiteral("BitBtn2"))->click();
    });
    Ui::key(codigo, Qt::Key_Home);
    EXPECT_EQ(Ui::text(&tela, QStringLiteral("PnlMensagem")),
              QStringLiteral("Existe Pré Vendas em Aberto favor Cancelar ou Fechar !"));
    EXPECT_TRUE(linhasDaVenda().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), codigo);
    salvaImagem(&tela, QStringLiteral("tela_pdv_prevendas_abertas.png"));

    bool viu = false;
    noProximoModal<TFrmListaPrevenda>([&](TFrmListaPrevenda *lista) {
        lista->activateWindow();
        QApplication::processEvents();
        auto *grade = Ui::find<QTableWidget>(lista, QStringLiteral("DBGrid2"));
        ASSERT_EQ(grade->rowCount(), 3);
        EXPECT_EQ(QApplication::focusWidget(), grade);
        Ui::key(grade, Qt::Key_Return);
        Ui::key(grade, Qt::Key_Down);
        Ui::key(grade, Qt::Key_Return);
        EXPECT_EQ(grade->item(0, 0)->text(), QStringLiteral("S"));
        EXPECT_EQ(grade->item(1, 0)->text(), QStringLiteral("S"));
        EXPECT_EQ(grade->item(2, 0)->text(), QString());
        lista->resize(1024, 768);
        salvaImagem(lista, QStringLiteral("mescla_prevenda.png"));
        lista->resize(760, 480);
        // Tab to "&Confirma" and press it.
        Ui::key(grade, Qt::Key_Tab);
        auto *confirma = Ui::find<QPushButton>(lista, QStringLiteral("BtnConfirmar"));
        ASSERT_EQ(QApplication::focusWidget(), confirma);
        Ui::key(confirma, Qt::Key_Space);
        viu = true;
    });
    Ui::key(codigo, Qt::Key_Home);
    ASSERT_TRUE(viu);
    EXPECT_EQ(linhasDaVenda().size(), 5);
    EXPECT_EQ(Ui::text(&tela, QStringLiteral("Label17")), QStringLiteral("R$ 76,20"));
    EXPECT_EQ(QApplication::focusWidget(), codigo);
    salvaImagem(&tela, QStringLiteral("tela_pdv_prevenda.png"));

    // F11 while a sale is under way is refused without asking.
    dialogs->clear();
    Ui::key(codigo, Qt::Key_F11);
    EXPECT_TRUE(dialogs->texts().contains(Pdv::ImportaJaTemMovimento));
}

// HOME with no open pre-sale says there is nothing to merge, opens no list
// and writes nothing; the cursor stays in the code field.
TEST_F(MesclaPreVenda, HomeWithNothingToMergeSaysSo)
{
    impressora(Pdv::ImpressoraBematech);
    exec(QStringLiteral("UPDATE ORCAMENTO SET STATUS = 'Cancelada'"));
    const QString antes = documentosGravados();
    TFormPDV tela;
    tela.resize(1024, 768);
    tela.show();
    QApplication::processEvents();
    auto *codigo = Ui::find<QLineEdit>(&tela, QStringLiteral("Edit3"));
    dialogs->clear();
    Ui::key(codigo, Qt::Key_Home);
    EXPECT_EQ(dialogs->texts(), QStringList{Pdv::NadaParaMesclar});
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(documentosGravados(), antes);
    EXPECT_TRUE(linhasDaVenda().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), codigo);
}

// What the merge list's message group shows as the merge goes, as painted:
// on a Bematech each marked pre-sale printed and cancelled, then each one's
// lines added and each one cancelled; "&Fechar" with marks says it unmarks.
TEST_F(MesclaPreVenda, TheMessageGroupSaysWhatTheMergeIsDoing)
{
    impressora(Pdv::ImpressoraBematech);
    for (bool confirma : {true, false}) {
        SCOPED_TRACE(confirma);
        TFrmListaPrevenda lista(Pdv::impressorasDoCaixa(), db(), paramDb());
        lista.show();
        QApplication::processEvents();
        auto *grade = Ui::find<QTableWidget>(&lista, QStringLiteral("DBGrid2"));
        auto *grupo = Ui::findWidget(&lista, QStringLiteral("GroupBox2Mensagem"));
        auto *rotulo = Ui::find<QLabel>(&lista, QStringLiteral("LabelMesagem_Z"));
        EXPECT_FALSE(grupo->isVisible());
        Ui::TextosPintados pintura(rotulo);
        grade->setCurrentCell(0, 0);
        Ui::key(grade, Qt::Key_Return);
        Ui::key(grade, Qt::Key_Down);
        Ui::key(grade, Qt::Key_Return);
        if (confirma) {
            Ui::find<QPushButton>(&lista, QStringLiteral("BtnConfirmar"))->click();
            const QString hoje = Clock::today().toString(QStringLiteral("dd/MM/yyyy"));
            EXPECT_EQ(pintura.vistos(),
                      (QStringList{Pdv::TextoCancelandoEmAberto,
                                   QStringLiteral("Aguarde-Cancelando Pré-Vendas em Aberto: PV0000000123 Data: ") + hoje,
                                   Pdv::TextoCancelandoEmAberto,
                                   QStringLiteral("Aguarde-Cancelando Pré-Vendas em Aberto: PV0000000124 Data: ") + hoje,
                                   Pdv::TextoAdicionando, Pdv::TextoCancelandoMescladas}));
            EXPECT_EQ(lista.preVendaMesclada(), std::optional<int>(501));
        } else {
            Ui::key(grade, Qt::Key_Escape);
            EXPECT_EQ(pintura.vistos(), QStringList{QStringLiteral("Desmarcando Mesclagem de  Pre Vendas")});
            EXPECT_EQ(marca(323), QString());
        }
        EXPECT_FALSE(grupo->isVisible());
    }
}

// F11 on an empty sale asks the number and imports the pre-sale.
TEST_F(MesclaPreVenda, F11ImportsByTheNumberTyped)
{
    impressora(Pdv::ImpressoraBematech);
    TFormPDV tela;
    tela.resize(1024, 768);
    tela.show();
    QApplication::processEvents();
    dialogs->answerText(QStringLiteral("124"));
    Ui::key(Ui::find<QLineEdit>(&tela, QStringLiteral("Edit3")), Qt::Key_F11);
    EXPECT_FALSE(dialogs->pendingAnswers());
    EXPECT_EQ(linhasDaVenda(), (QStringList{QStringLiteral("1 FEIJAO B 3,000 8,00"), QStringLiteral("2 OLEO B 2,000 6,40")}));
    EXPECT_EQ(Ui::text(&tela, QStringLiteral("Label17")), QStringLiteral("R$ 36,80"));
}
