// The card payment at the till through the card-payment manager: the
// request files byte for byte, the answers the manager may give, and the
// card close of the coupon on the emulated printers with the stand-in
// manager answering in this process (each pause of the exchange is one
// step of the manager).
#include "FilhoPdv.h"
#include "TefTeste.h"
#include "VendaTeste.h"

#include "core/Clock.h"
#include "core/Config.h"
#include "core/TextosPrincipal.h"
#include "pos/payment/logic/FechamentoCupomPdv.h"
#include "pos/presale/logic/LancamentoPdv.h"
#include "pos/tef/logic/AdministrativoTef.h"
#include "pos/tef/logic/FechamentoCartaoPdv.h"
#include "pos/tef/logic/TefArquivos.h"
#include "pos/tef/logic/TransacaoPendenteTef.h"
#include "support/ScriptedDialogs.h"
#include "tefsim/SimuladorTef.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QThread>
#include <iostream>

using VendaTeste::Arroz;
using VendaTeste::Feijao;

namespace {

void grava(const QString &caminho, const QByteArray &dados)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(dados);
}

QByteArray le(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

// The till with the manager's eight folders, the working folder, the
// stand-in manager and a card plan.
class CartaoTef : public VendaTeste::Base {
protected:
    enum { PlanoCartao = 4 };

    void SetUp() override
    {
        Base::SetUp();
        Clock::setFixed(QDateTime(QDate(2026, 12, 13), QTime(10, 11, 12)));
        parametros({{QStringLiteral("R1_NUMERO_FABRICACAO"), QStringLiteral("BE0123456789")},
                    {QStringLiteral("R1_NUM_CAIXA"), QStringLiteral("03")},
                    {QStringLiteral("MESSAGEM"), QStringLiteral("OBRIGADO PELA PREFERENCIA")},
                    {QStringLiteral("PGT_CARTAO"), QStringLiteral("03")},
                    {QStringLiteral("PGT_DINHEIRO"), QStringLiteral("01")}});
        sessao().EditNomeUSU = QStringLiteral("MARIA CAIXA");
        TestDb::insereLinha(QStringLiteral("TIPODOCUMENTO"), {{QStringLiteral("CODIGO"), 12},
                                                              {QStringLiteral("DESCRICAO"), QStringLiteral("CUPOM")},
                                                              {QStringLiteral("TIPO_NOTA"), QStringLiteral("CF")},
                                                              {QStringLiteral("DOC_CFOP"), QStringLiteral("5102")}});
        TestDb::insereLinha(QStringLiteral("TIPOVENDA"), {{QStringLiteral("NUMERO"), int(PlanoCartao)},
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
        for (int produto = 1; produto <= 3; ++produto)
            TestDb::insereLinha(QStringLiteral("ESTOQUE"), {{QStringLiteral("EST_CODIGO_PRO"), produto},
                                                            {QStringLiteral("EST_CODIGO"), produto},
                                                            {QStringLiteral("EST_CODFILIAL"), 1},
                                                            {QStringLiteral("EST_QUANTIDADE"), 100.0}});
        pastasTef = std::make_unique<TefTeste::Troca>(folder());
        sim = pastasTef->sim.get();
        Tef::pausaTef() = [this](int ms) {
            pausas += ms;
            sim->processa();
        };
        Pdv::telasCartao().aviso = [this](const QString &t, int ms) {
            avisos << QStringLiteral("%1 (%2 ms)").arg(t).arg(ms);
        };
    }
    void TearDown() override
    {
        Pdv::aoFecharCupom() = {};
        pastasTef.reset();
        Base::TearDown();
    }

    QString req(Tef::Rede r, const QString &nome = QStringLiteral("INTPOS.001")) const
    {
        return textosPrincipal().PastasTEF.at(int(r) * 2) + nome;
    }
    QString resp(Tef::Rede r, const QString &nome = QStringLiteral("INTPOS.001")) const
    {
        return textosPrincipal().PastasTEF.at(int(r) * 2 + 1) + nome;
    }
    Tef::Troca troca(Tef::Rede r = Tef::Rede::TefDial) const
    {
        return Tef::Troca(Tef::parDe(textosPrincipal().PastasTEF, r), Pdv::pastaTrabalhoTef());
    }
    // What the manager took, after it looked at its folders once more (a
    // confirmation is not waited for).
    QStringList tipos() const
    {
        sim->processa();
        QStringList r;
        for (const auto &x : sim->recebidos())
            r << x.gerenciador + QLatin1Char(' ') + x.tipo;
        return r;
    }

    // A sale of `quantidade` x ARROZ (12,50) on the printer of `tipo`.
    Pdv::VendaPdv &vendeArroz(int tipo, const QString &quantidade = QStringLiteral("1"))
    {
        impressora(tipo);
        Pdv::VendaPdv &v = abreVenda();
        v.defineQuantidade(quantidade);
        EXPECT_TRUE(v.vende(Arroz).ok()) << dialogs->texts().join(" | ").toStdString();
        dialogs->clear();
        return v;
    }
    // A card payment of the whole sale (less `entrada`) on network `operadora`
    // of the network dialog.
    static Pdv::PagamentoVenda cartao(qint64 bruto, int operadora, qint64 entrada = 0)
    {
        Pdv::PagamentoVenda p;
        p.codPlano = PlanoCartao;
        p.finalizadora = Pdv::Finalizadora::Cartao;
        p.codVendedor = 1;
        p.bruto = Dinheiro::deCentavos(bruto);
        p.recebido = Dinheiro::deCentavos(entrada);
        p.trocoOuRestante = Dinheiro::deCentavos(bruto - entrada);
        p.codOperadoraCartao = operadora;
        p.parcelasCartao = 1;
        return p;
    }
    int documentos() { return scalar(QStringLiteral("SELECT COUNT(*) FROM ORCAMENTO WHERE CODORCAMENTO > 0")).toInt(); }
    std::optional<Ecf::Cupom> cupom() const
    {
        const auto &c = Pdv::impressoraCaixa().emulador()->estado().cupom;
        return c ? std::optional<Ecf::Cupom>(*c) : std::nullopt;
    }
    // The journal lines from the first that holds `inicio`.
    QStringList bobinaDesde(const QString &inicio) const
    {
        const QStringList b = bobina();
        for (int i = b.size() - 1; i >= 0; --i)
            if (b.at(i).contains(inicio))
                return b.mid(i);
        return {};
    }

    std::unique_ptr<TefTeste::Troca> pastasTef;
    TefSim::Simulador *sim = nullptr;
    QStringList avisos;
    qint64 pausas = 0;
};

} // namespace

// The requests as they land in the manager's folder, byte for byte.
TEST_F(CartaoTef, TheRequestsAreByteExact)
{
    const QByteArray resposta = "000-000 = CRT\r\n001-000 = 101112\r\n002-000 = 000123\r\n003-000 = 1575\r\n"
                                "009-000 = 0\r\n010-000 = VISANET\r\n012-000 = 004711\r\n027-000 = CTRL99\r\n"
                                "028-000 = 1\r\n029-001 = \"LINHA\"\r\n030-000 = APROVADA\r\n010-000 = VISANET\r\n"
                                "999-999 = 0\r\n";
    struct Caso {
        const char *nome;
        QByteArray pedido, esperado;
    };
    const Caso casos[] = {
        {"ATV", Tef::pedidoAtv(QTime(10, 11, 12)), "000-000 = ATV\r\n001-000 = 101112\r\n999-999 = 0\r\n"},
        {"ADM", Tef::pedidoAdm(QTime(9, 5, 0)), "000-000 = ADM\r\n001-000 = 090500\r\n999-999 = 0\r\n"},
        {"CRT", Tef::pedidoCrt(QTime(10, 11, 12), QStringLiteral("000123"), QStringLiteral("R$ 15,75")),
         "000-000 = CRT\r\n001-000 = 101112\r\n002-000 = 000123\r\n003-000 = 1575\r\n999-999 = 0\r\n"},
        {"CRT sem valor", Tef::pedidoCrt(QTime(10, 11, 12), QStringLiteral("000123"), QStringLiteral("R$ ,")),
         "000-000 = CRT\r\n001-000 = 101112\r\n002-000 = 000123\r\n003-000 = 0\r\n999-999 = 0\r\n"},
        {"CNF", Tef::pedidoCnf(resposta),
         "000-000 = CNF\r\n001-000 = 101112\r\n002-000 = 000123\r\n010-000 = VISANET\r\n012-000 = 004711\r\n"
         "027-000 = CTRL99\r\n010-000 = VISANET\r\n999-999 = 0\r\n"},
        {"NCN", Tef::pedidoNcn(resposta),
         "000-000 = NCN\r\n001-000 = 101112\r\n002-000 = 000123\r\n010-000 = VISANET\r\n012-000 = 004711\r\n"
         "027-000 = CTRL99\r\n999-999 = 0\r\n"},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(c.pedido, c.esperado) << c.nome;

    // What the manager takes from its folder is the same: the ATV of now.
    EXPECT_TRUE(troca().verificaGerenciador(3000));
    ASSERT_EQ(sim->recebidos().size(), 1);
    EXPECT_EQ(sim->recebidos().at(0).bytes, QByteArray("000-000 = ATV\r\n001-000 = 101112\r\n999-999 = 0\r\n"));
    EXPECT_EQ(sim->recebidos().at(0).gerenciador, QStringLiteral("TEF_DIAL"));
    // Nothing is left in the working folder.
    EXPECT_TRUE(QDir(Pdv::pastaTrabalhoTef()).entryList(QDir::Files).isEmpty());
}

// Each kind of answer to a card request: the result, the message, the
// receipt file and the panel's last text.
TEST_F(CartaoTef, EachAnswerGivesItsResultReceiptAndPanel)
{
    struct Caso {
        TefSim::Cenario cenario;
        int resultado;
        QString painel;
        QByteArray imprime;
    };
    sim->comprovante = {QStringLiteral("VIA DO CLIENTE"), QStringLiteral("VALOR %VALOR%")};
    const Caso casos[] = {
        {TefSim::Cenario::Aprova, 1, QStringLiteral("TRANSACAO APROVADA"), "VIA DO CLIENTE\r\nVALOR 15,75\r\n\r\n"},
        {TefSim::Cenario::Recusa, 0, QStringLiteral("TRANSACAO NAO AUTORIZADA"), "<ausente>"},
        {TefSim::Cenario::SemMensagem, 0, QStringLiteral("Mensagem campo 30 vazia"),
         "VIA DO CLIENTE\r\nVALOR 15,75\r\n\r\n"},
        {TefSim::Cenario::Silencio, -1, QString(), "<ausente>"},
    };
    for (const Caso &c : casos) {
        sim->cenario = c.cenario;
        pausas = 0;
        Tef::Troca t = troca(Tef::Rede::Hiper);
        QStringList painel;
        t.painel = [&](const QString &p) { painel << p; };
        const Tef::RespostaCrt r = t.enviaCartao(QStringLiteral("000123"), QStringLiteral("15,75"), QTime(10, 11, 12));
        SCOPED_TRACE(int(c.cenario));
        EXPECT_EQ(r.resultado, c.resultado);
        EXPECT_EQ(painel.value(painel.size() - 1), c.painel);
        EXPECT_EQ(le(Pdv::pastaTrabalhoTef() + QStringLiteral("/IMPRIME.TXT")), c.imprime);
        EXPECT_EQ(r.rede, c.cenario == TefSim::Cenario::Silencio ? QString() : QStringLiteral("HCard"));
        QFile::remove(Pdv::pastaTrabalhoTef() + QStringLiteral("/IMPRIME.TXT"));
        t.apagaResposta();
        // No answer at all: seven looks a second apart after the first 3 s.
        if (c.cenario == TefSim::Cenario::Silencio) {
            EXPECT_EQ(pausas, 3000 + 7 * 1000);
        }
    }
}

// The network of the answer gives the operator code the sale stores; the
// names are compared without regard to case; another name keeps the code.
TEST_F(CartaoTef, TheAnswersNetworkGivesTheOperatorCode)
{
    const std::pair<const char *, int> casos[] = {{"REDECARD", 1}, {"VISANET", 2}, {"CSHOP", 3}, {"HCard", 4},
                                                  {"AMEX", 5},     {"TECBAN", 6},  {"TRIBANCO", 6}, {"Redecard", 1},
                                                  {"hcard", 4},    {"ELO", 9},     {"", 9}};
    for (const auto &[nome, codigo] : casos)
        EXPECT_EQ(Tef::operadoraDoNome(QLatin1String(nome), 9), codigo) << nome;
    // The dialog's codes: 5 is Cred Shop there, and its sale stores CSHOP's 3.
    EXPECT_EQ(Tef::redeDoDialogo(5), Tef::Rede::CrediShop);
    EXPECT_EQ(Tef::operadoraDaRede(*Tef::redeDoDialogo(5)), 3);
    EXPECT_EQ(Tef::redeDoDialogo(4), Tef::Rede::Hiper);
    EXPECT_EQ(Tef::redeDoDialogo(2), Tef::Rede::TefDial);
    EXPECT_EQ(Tef::redeDoDialogo(6), Tef::Rede::Tecban);
    EXPECT_FALSE(Tef::redeDoDialogo(0));
    EXPECT_FALSE(Tef::redeDoDialogo(7));
}

// An approved card sale on a Bematech: ATV, CRT, the coupon closed with the
// card payment, the sale recorded once with the network's operator, the
// voucher printed twice with the cut and the tear-off notice after the
// first copy, PAF_GNF stored, CNF sent and the answer gone.
TEST_F(CartaoTef, AnApprovedCardSaleOnABematechRunsToTheConfirmation)
{
    sim->comprovante = {QStringLiteral("REDE: REDECARD"), QStringLiteral("VALOR: %VALOR%"), QStringLiteral("NSU %NSU%")};
    Pdv::VendaPdv &v = vendeArroz(Pdv::ImpressoraBematech);
    const QString coo = v.numeroCupom();
    const auto r = Pdv::fechaVendaPdv(v, cartao(1250, 1));
    ASSERT_TRUE(r.ok()) << r.recusa().mensagem.toStdString() << dialogs->texts().join(" | ").toStdString();
    EXPECT_EQ(tipos(), (QStringList{QStringLiteral("TEF_DIAL ATV"), QStringLiteral("TEF_DIAL CRT"),
                                    QStringLiteral("TEF_DIAL CNF")}));
    const QByteArray crt = sim->recebidos(QStringLiteral("CRT")).at(0).bytes;
    EXPECT_EQ(crt, QByteArray("000-000 = CRT\r\n001-000 = 101112\r\n002-000 = ") + coo.rightJustified(6, QLatin1Char('0')).toLatin1() +
                       "\r\n003-000 = 1250\r\n999-999 = 0\r\n");
    EXPECT_EQ(sim->recebidos(QStringLiteral("CNF")).at(0).bytes,
              QByteArray("000-000 = CNF\r\n001-000 = 101112\r\n002-000 = ") + coo.rightJustified(6, QLatin1Char('0')).toLatin1() +
                  "\r\n010-000 = REDECARD\r\n012-000 = 000001\r\n027-000 = CTRL000001\r\n999-999 = 0\r\n");
    EXPECT_FALSE(QFile::exists(resp(Tef::Rede::TefDial)));
    EXPECT_FALSE(QFile::exists(Pdv::pastaTrabalhoTef() + QStringLiteral("/IMPRIME.TXT")));

    EXPECT_EQ(documentos(), 1);
    QSqlQuery q(db());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT COD_OPERADORA, TIPOVENDA, VALORTOTAL, PAF_GNF FROM ORCAMENTO "
                                      "WHERE CODORCAMENTO > 0")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    // The sale entry's next document takes the same network.
    EXPECT_EQ(Pdv::operadoraCartaoDaSessao(), 1);
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("2-Cartão"));
    EXPECT_DOUBLE_EQ(q.value(2).toDouble(), 12.5);
    const QString gnf = q.value(3).toString().trimmed();
    EXPECT_FALSE(gnf.isEmpty());
    EXPECT_EQ(gnf.toInt(), Pdv::impressoraCaixa().emulador()->estado().gnf);

    // The journal: the coupon paid by card, then the voucher twice, the cut
    // between the copies.
    ASSERT_EQ(cupom()->estagio, Ecf::Cupom::Estagio::Fechado);
    ASSERT_EQ(cupom()->pagamentos.size(), 1);
    EXPECT_EQ(cupom()->pagamentos.at(0).valor, Dinheiro::deCentavos(1250));
    const QStringList voucher = bobinaDesde(QStringLiteral("COMPROVANTE CR"));
    ASSERT_FALSE(voucher.isEmpty()) << bobina().join('\n').toStdString();
    EXPECT_EQ(voucher.filter(QStringLiteral("REDE: REDECARD")).size(), 2);
    EXPECT_EQ(voucher.filter(QStringLiteral("VALOR: 12,50")).size(), 2);
    const int corte = int(voucher.indexOf(QRegularExpression(QStringLiteral(".*corte do papel.*"))));
    ASSERT_GT(corte, 0) << voucher.join('\n').toStdString();
    EXPECT_EQ(voucher.mid(0, corte).filter(QStringLiteral("REDE: REDECARD")).size(), 1);
    EXPECT_EQ(voucher.mid(corte).filter(QStringLiteral("REDE: REDECARD")).size(), 1);
    EXPECT_EQ(voucher.filter(QStringLiteral("corte do papel")).size(), 1);
    EXPECT_EQ(avisos, QStringList{QStringLiteral("Por favor, destaque a 1ª Via (1500 ms)")});
    // A new sale waits.
    EXPECT_FALSE(v.temLinhas());
}

// The printer refuses the card payment after the approval (Bematech,
// Daruma, Elgin): the card is cancelled with NCN at once, nothing is
// recorded as paid, the coupon stays open; the next close goes on and
// records the sale once, its footer carrying the coupon's tax total as a
// first close would (Bematech and Daruma print it; 10 % of 12,50), and the
// next sale's total starts again from nothing.
TEST_F(CartaoTef, APrinterFailureAfterTheApprovalCancelsTheCardAndRecordsNothing)
{
    struct Caso {
        int tipo;
        const char *chamada;
        bool pergunta; // the Bematech check asks whether to go on
        QStringList impostos; // the footer's tax line on the paper
    };
    const QStringList imposto{QStringLiteral("Lei 12.741/12 - Total Impostos:[R$ 1,25       ]")};
    const Caso casos[] = {{Pdv::ImpressoraBematech, "Bematech_FI_EfetuaFormaPagamento", true, imposto},
                          {Pdv::ImpressoraDaruma, "Daruma_FI_EfetuaFormaPagamentoDescricaoForma", false, imposto},
                          {Pdv::ImpressoraElgin, "Elgin_EfetuaFormaPagamento", false, {}}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.chamada);
        for (const char *tabela : {"CAIXA", "ITENS", "ORCAMENTO WHERE CODORCAMENTO > 0", "AUXILIOVENDA", "AUXILIO"})
            exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(tabela));
        *sim = TefSim::Simulador(TefSim::gerenciadoresDe(textosPrincipal().PastasTEF));
        Pdv::VendaPdv &v = vendeArroz(c.tipo);
        Ecf::Falhas f;
        f.proximoResultado.insert(QString::fromLatin1(c.chamada), 0);
        falhas(f);
        if (c.pergunta)
            dialogs->answerNo();
        const auto r = Pdv::fechaVendaPdv(v, cartao(1250, 4));
        ASSERT_FALSE(r.ok());
        EXPECT_FALSE(dialogs->pendingAnswers());
        EXPECT_TRUE(r.recusa().mensagem.contains(QStringLiteral("A transação do cartão foi cancelada")))
            << r.recusa().mensagem.toStdString();
        EXPECT_EQ(tipos(), (QStringList{QStringLiteral("HIPER ATV"), QStringLiteral("HIPER CRT"), QStringLiteral("HIPER NCN")}));
        ASSERT_EQ(sim->recebidos(QStringLiteral("NCN")).size(), 1);
        EXPECT_TRUE(sim->recebidos(QStringLiteral("NCN")).at(0).bytes.startsWith("000-000 = NCN\r\n001-000 = 101112\r\n"));
        EXPECT_TRUE(sim->recebidos(QStringLiteral("NCN")).at(0).bytes.contains("010-000 = HCard\r\n"));
        EXPECT_FALSE(QFile::exists(resp(Tef::Rede::Hiper)));
        EXPECT_EQ(documentos(), 0);
        EXPECT_NE(cupom()->estagio, Ecf::Cupom::Estagio::Fechado);
        EXPECT_TRUE(v.temLinhas());

        // Again, the printer well: a new card transaction, recorded once.
        dialogs->clear();
        const auto deNovo = Pdv::fechaVendaPdv(v, cartao(1250, 4));
        ASSERT_TRUE(deNovo.ok()) << deNovo.recusa().mensagem.toStdString() << dialogs->texts().join(" | ").toStdString();
        EXPECT_EQ(documentos(), 1);
        EXPECT_EQ(scalar(QStringLiteral("SELECT COD_OPERADORA FROM ORCAMENTO WHERE CODORCAMENTO > 0")).toInt(), 4);
        EXPECT_EQ(cupom()->estagio, Ecf::Cupom::Estagio::Fechado);
        EXPECT_EQ(cupom()->pagamentos.size(), 1);
        EXPECT_EQ(bobina().filter(QStringLiteral("Lei 12.741/12")), c.impostos) << bobina().join('\n').toStdString();
        sim->processa();
        EXPECT_EQ(sim->recebidos(QStringLiteral("CNF")).size(), 1);
    }
}

// Refused, not running, silent after its acknowledgement, no network
// chosen: the coupon stays open, nothing is recorded, the cashier is told.
TEST_F(CartaoTef, ACardNotApprovedLeavesTheCouponOpen)
{
    struct Caso {
        const char *nome;
        TefSim::Cenario cenario;
        int operadora;
        QString mensagem;   // of the refusal
        QString caixa;      // the box shown (title: text)
        QString painel;
        QStringList tipos;
    };
    const Caso casos[] = {
        {"recusado", TefSim::Cenario::Recusa, 6, QString(),
         QStringLiteral("VENDRAL - Mensagem de retorno do TEF: TRANSACAO NAO AUTORIZADA"),
         QStringLiteral("TRANSACAO NAO AUTORIZADA"), {QStringLiteral("TECBAN ATV"), QStringLiteral("TECBAN CRT")}},
        {"inativo", TefSim::Cenario::Silencio, 6, QString(), QString(), QStringLiteral("O GERENCIADOR PADRÃO NÃO ESTÁ ATIVO!"),
         {QStringLiteral("TECBAN ATV")}},
        {"sem resposta", TefSim::Cenario::SoStatus, 5,
         QStringLiteral("A espera pela resposta do Gerenciador Padrão foi cancelada: o cupom continua aberto."),
         QStringLiteral("Atenção: O Gerenciador Padrão aceitou a transação, mas ainda não respondeu.\rContinuar aguardando a "
                        "resposta?"),
         QString(), {QStringLiteral("CREDI_SHOP ATV"), QStringLiteral("CREDI_SHOP CRT")}},
        {"sem rede", TefSim::Cenario::Aprova, 0,
         QStringLiteral("Escolha a bandeira do cartão (Rede Card, Cred Shop, Hiper Card ou TECBAN) antes de fechar a venda."),
         QString(), QString(), {}},
    };
    Pdv::VendaPdv &v = vendeArroz(Pdv::ImpressoraBematech);
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        *sim = TefSim::Simulador(TefSim::gerenciadoresDe(textosPrincipal().PastasTEF));
        sim->cenario = c.cenario;
        dialogs->clear();
        if (c.cenario == TefSim::Cenario::SoStatus) {
            Tef::limiteRespostaMs() = 5000;
            dialogs->answerYes(); // waits once more
            dialogs->answerNo();  // then gives up
        }
        const auto r = Pdv::fechaVendaPdv(v, cartao(1250, c.operadora));
        Tef::limiteRespostaMs() = 60000;
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.recusa().mensagem, c.mensagem);
        EXPECT_EQ(r.recusa().campo, QStringLiteral("Edit3"));
        QStringList caixas;
        for (const auto &s : dialogs->shown())
            caixas << s.title + QStringLiteral(": ") + s.text;
        if (c.caixa.isEmpty()) {
            EXPECT_TRUE(caixas.isEmpty()) << caixas.join(" | ").toStdString();
        } else {
            EXPECT_EQ(caixas.value(caixas.size() - 1), c.caixa);
        }
        if (!c.painel.isEmpty()) {
            EXPECT_EQ(v.painel(), c.painel);
        }
        EXPECT_EQ(tipos(), c.tipos);
        EXPECT_FALSE(dialogs->pendingAnswers());
        EXPECT_EQ(documentos(), 0);
        EXPECT_EQ(cupom()->estagio, Ecf::Cupom::Estagio::Vendendo);
        EXPECT_TRUE(v.temLinhas());
        // No request is ever left in the working folder.
        EXPECT_TRUE(QDir(Pdv::pastaTrabalhoTef()).entryList(QDir::Files).isEmpty());
        for (Tef::Rede rede : Tef::Redes)
            troca(rede).apagaResposta();
    }
    // The refused transaction's answer was removed, and the card then
    // approved closes the sale.
    sim->cenario = TefSim::Cenario::Aprova;
    ASSERT_TRUE(Pdv::fechaVendaPdv(v, cartao(1250, 1)).ok());
    EXPECT_EQ(documentos(), 1);
}

// An answer with receipt lines is an approval only when it answers this
// till's request (field 001) with the status "0" (field 009): one of another
// request, or with status 5 and "TRANSACAO NAO AUTORIZADA", is shown as not
// authorised, nothing is confirmed or recorded and the coupon stays open for
// another payment, which then closes it.
TEST_F(CartaoTef, OnlyThisRequestsAnswerWithStatusZeroIsAnApproval)
{
    struct Caso {
        const char *nome;
        QByteArray de, para;
        QString mensagem;
        QString caixa;
    };
    const Caso casos[] = {
        {"situação 5", "009-000 = 0\r\n", "009-000 = 5\r\n", QStringLiteral("TRANSACAO NAO AUTORIZADA"),
         QStringLiteral("TRANSACAO NAO AUTORIZADA")},
        {"situação 5 dita aprovada", "009-000 = 0\r\n", "009-000 = 5\r\n", QStringLiteral("TRANSACAO APROVADA"),
         QStringLiteral("TRANSACAO NAO AUTORIZADA")},
        {"outro pedido", "001-000 = ", "001-000 = 9", QStringLiteral("TRANSACAO APROVADA"),
         QStringLiteral("TRANSACAO NAO AUTORIZADA: a resposta do Gerenciador Padrão não é desta transação.")},
    };
    Pdv::VendaPdv &v = vendeArroz(Pdv::ImpressoraBematech);
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        *sim = TefSim::Simulador(TefSim::gerenciadoresDe(textosPrincipal().PastasTEF));
        sim->mensagemAprovada = c.mensagem;
        Tef::pausaTef() = [this, &c](int) {
            sim->processa();
            QFile f(resp(Tef::Rede::TefDial));
            if (!f.open(QIODevice::ReadOnly))
                return;
            QByteArray b = f.readAll();
            f.close();
            if (!b.contains(c.de) || b.contains(c.para))
                return;
            b.replace(c.de, c.para);
            grava(resp(Tef::Rede::TefDial), b);
        };
        dialogs->clear();
        const auto r = Pdv::fechaVendaPdv(v, cartao(1250, 1));
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(dialogs->last(), c.caixa);
        EXPECT_EQ(documentos(), 0);
        EXPECT_EQ(cupom()->estagio, Ecf::Cupom::Estagio::Vendendo);
        EXPECT_TRUE(v.temLinhas());
        EXPECT_TRUE(sim->recebidos(QStringLiteral("CNF")).isEmpty());
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM AUXILIO WHERE PAG_FINALIZADORA IS NOT NULL")).toInt(), 0);
        EXPECT_FALSE(QFile::exists(Pdv::pastaTrabalhoTef() + QStringLiteral("/IMPRIME.TXT")));
    }
    // Another payment: the card approved by this request closes the sale.
    *sim = TefSim::Simulador(TefSim::gerenciadoresDe(textosPrincipal().PastasTEF));
    Tef::pausaTef() = [this](int) { sim->processa(); };
    ASSERT_TRUE(Pdv::fechaVendaPdv(v, cartao(1250, 1)).ok());
    EXPECT_EQ(documentos(), 1);
    sim->processa();
    EXPECT_EQ(sim->recebidos(QStringLiteral("CNF")).size(), 1);
}

// On a Daruma an entry of 10,00 in cash and 40,00 by card: both on the
// coupon, the card's amount in the request.
TEST_F(CartaoTef, ADarumaCardSaleWithACashEntry)
{
    Pdv::VendaPdv &v = vendeArroz(Pdv::ImpressoraDaruma, QStringLiteral("4"));
    const auto r = Pdv::fechaVendaPdv(v, cartao(5000, 1, 1000));
    ASSERT_TRUE(r.ok()) << r.recusa().mensagem.toStdString() << dialogs->texts().join(" | ").toStdString();
    EXPECT_TRUE(sim->recebidos(QStringLiteral("CRT")).at(0).bytes.contains("003-000 = 4000\r\n"));
    ASSERT_EQ(cupom()->estagio, Ecf::Cupom::Estagio::Fechado);
    QStringList pagos;
    const auto fechado = cupom();
    for (const auto &p : fechado->pagamentos)
        pagos << p.forma + QLatin1Char(' ') + p.valor.texto();
    EXPECT_EQ(pagos, (QStringList{QStringLiteral("Dinheiro 10,00"), QStringLiteral("Cartao 40,00")}));
    EXPECT_EQ(documentos(), 1);
    sim->processa();
    EXPECT_EQ(sim->recebidos(QStringLiteral("CNF")).size(), 1);
}

// A card sale closed with the card manager on till 0 posts nothing to the
// cash book and keeps no grand total; on a numbered till it posts the down
// payment and the sale, and keeps the printer's grand total.
TEST_F(CartaoTef, ACardSaleOnTillZeroPostsNoCashAndKeepsNoGrandTotal)
{
    struct Caso {
        const char *indice;
        QStringList caixa; // the cash rows: credit and mark
        bool grandeTotal;
    };
    const std::vector<Caso> casos = {{"0", {}, false}, {"12", {QStringLiteral("10,00 S"), QStringLiteral("40,00")}, true}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.indice);
        for (const char *tabela : {"CAIXA", "ITENS", "ORCAMENTO WHERE CODORCAMENTO > 0", "AUXILIOVENDA", "AUXILIO"})
            exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(tabela));
        parametros({{QStringLiteral("INDICE"), QString::fromLatin1(c.indice)}});
        Pdv::VendaPdv &v = vendeArroz(Pdv::ImpressoraBematech, QStringLiteral("4"));
        // What the item entry kept; the close stores it again or not.
        parametros({{QStringLiteral("R1_PAF_GT"), QStringLiteral("ANTERIOR")}});
        const auto r = Pdv::fechaVendaPdv(v, cartao(5000, 1, 1000));
        ASSERT_TRUE(r.ok()) << r.recusa().mensagem.toStdString() << dialogs->texts().join(" | ").toStdString();
        EXPECT_EQ(documentos(), 1);
        QStringList caixa;
        QSqlQuery q(db());
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT CCREDITO, ABERTURA_FECH FROM CAIXA ORDER BY CODCAIXA")));
        while (q.next())
            caixa << (Dinheiro::doBanco(q.value(0)).texto() +
                      (q.value(1).toString().trimmed().isEmpty() ? QString() : QStringLiteral(" ") + q.value(1).toString().trimmed()));
        EXPECT_EQ(caixa, c.caixa);
        const QString gt = paramScalar(QStringLiteral("SELECT R1_PAF_GT FROM PARAMETROS")).toString().trimmed();
        EXPECT_EQ(gt != QStringLiteral("ANTERIOR"), c.grandeTotal) << gt.toStdString();
        venda.reset();
    }
}

// The receipt file gone before the voucher: the cashier is told, the sale
// is recorded and the card confirmed.
TEST_F(CartaoTef, AMissingReceiptFileIsSaid)
{
    Pdv::VendaPdv &v = vendeArroz(Pdv::ImpressoraBematech);
    Pdv::aoFecharCupom() = [] { QFile::remove(Pdv::pastaTrabalhoTef() + QStringLiteral("/IMPRIME.TXT")); };
    ASSERT_TRUE(Pdv::fechaVendaPdv(v, cartao(1250, 1)).ok());
    EXPECT_TRUE(dialogs->texts().join(" | ").contains(QStringLiteral("IMPRIME.TXT"))) << dialogs->texts().join(" | ").toStdString();
    EXPECT_EQ(documentos(), 1);
    sim->processa();
    EXPECT_EQ(sim->recebidos(QStringLiteral("CNF")).size(), 1);
}

// Answers left in the HIPER and TECBAN folders: TECBAN is cancelled at the
// first activation (NCN with its answer's lines, the notice with its data),
// HIPER at the next, then nothing is left.
TEST_F(CartaoTef, LeftOverAnswersAreCancelledTecbanFirst)
{
    grava(resp(Tef::Rede::Hiper), "000-000 = CRT\r\n001-000 = 090000\r\n002-000 = 000045\r\n003-000 = 12345\r\n"
                                  "010-000 = HCard\r\n012-000 = 000777\r\n027-000 = CTRL7\r\n999-999 = 0\r\n");
    grava(resp(Tef::Rede::Tecban), "000-000 = CRT\r\n001-000 = 093000\r\n027-000 = CTRL8\r\n027-000 = CTRL8\r\n"
                                   "030-000 = APROVADA\r\n999-999 = 0\r\n");
    avisos.clear();
    EXPECT_EQ(Pdv::cancelaTransacaoPendente(), Pdv::ResultadoPendente::Cancelada);
    sim->processa();
    EXPECT_EQ(tipos(), (QStringList{QStringLiteral("TECBAN ATV"), QStringLiteral("TECBAN NCN")}));
    EXPECT_EQ(sim->recebidos(QStringLiteral("NCN")).at(0).bytes,
              QByteArray("000-000 = NCN\r\n001-000 = 093000\r\n027-000 = CTRL8\r\n999-999 = 0\r\n"));
    EXPECT_EQ(avisos, (QStringList{QStringLiteral("Verificando Grenciador Padrão (400 ms)"),
                                   QStringLiteral("Cancelando Transação TEF (400 ms)")}));
    EXPECT_EQ(dialogs->last(), QStringLiteral("Dados da Transação Cancelada\r\rRede: VENDRAL\rDoc Nº: 0\rValor: 0,00"));
    EXPECT_FALSE(QFile::exists(resp(Tef::Rede::Tecban)));
    EXPECT_TRUE(QFile::exists(resp(Tef::Rede::Hiper)));

    EXPECT_EQ(Pdv::cancelaTransacaoPendente(), Pdv::ResultadoPendente::Cancelada);
    EXPECT_EQ(sim->recebidos(QStringLiteral("NCN")).size(), 1);
    sim->processa();
    ASSERT_EQ(sim->recebidos(QStringLiteral("NCN")).size(), 2);
    EXPECT_EQ(sim->recebidos(QStringLiteral("NCN")).at(1).gerenciador, QStringLiteral("HIPER"));
    EXPECT_EQ(sim->recebidos(QStringLiteral("NCN")).at(1).bytes,
              QByteArray("000-000 = NCN\r\n001-000 = 090000\r\n002-000 = 000045\r\n010-000 = HCard\r\n012-000 = 000777\r\n"
                         "027-000 = CTRL7\r\n999-999 = 0\r\n"));
    EXPECT_EQ(dialogs->last(), QStringLiteral("Dados da Transação Cancelada\r\rRede: HCard\rDoc Nº: 000777\rValor: 123,45"));
    EXPECT_EQ(dialogs->shown().back().title, QStringLiteral("Atenção"));

    dialogs->clear();
    EXPECT_EQ(Pdv::cancelaTransacaoPendente(), Pdv::ResultadoPendente::Nenhuma);
    EXPECT_TRUE(dialogs->texts().isEmpty());
}

// The manager stops taking requests after the card request was put in its
// folder: the till gives up waiting. It comes back, takes that request and
// approves it. The cashier's next card close (or administrative request)
// settles that approval before sending its own: cancelled (NCN), as no sale
// is recorded paid by it. The stand-in's log: every card approval it gave
// is confirmed or cancelled, once.
TEST_F(CartaoTef, ALateApprovalIsSettledBeforeTheNextRequest)
{
    struct Caso {
        const char *nome;
        bool administrativo;
        QStringList pedidos; // the stand-in's log
    };
    const Caso casos[] = {
        {"fechamento", false,
         {QStringLiteral("TEF_DIAL ATV"), QStringLiteral("TEF_DIAL CRT"), QStringLiteral("TEF_DIAL ATV"),
          QStringLiteral("TEF_DIAL NCN"), QStringLiteral("TEF_DIAL CRT"), QStringLiteral("TEF_DIAL CNF")}},
        {"administrativo", true,
         {QStringLiteral("TEF_DIAL CRT"), QStringLiteral("TEF_DIAL ATV"), QStringLiteral("TEF_DIAL NCN"),
          QStringLiteral("TEF_DIAL ADM"), QStringLiteral("TEF_DIAL CNF")}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        for (const char *tabela : {"CAIXA", "ITENS", "ORCAMENTO WHERE CODORCAMENTO > 0", "AUXILIOVENDA", "AUXILIO"})
            exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(tabela));
        const QString log = folder() + QStringLiteral("/tefsim_%1.log").arg(QLatin1String(c.nome));
        *sim = TefSim::Simulador(TefSim::gerenciadoresDe(textosPrincipal().PastasTEF), log);
        Tef::pausaTef() = [this](int) { sim->processa(); };
        dialogs->clear();
        if (c.administrativo) {
            // The card request of a till that gave up waiting.
            impressora(Pdv::ImpressoraBematech);
            grava(req(Tef::Rede::TefDial), Tef::pedidoCrt(QTime(9, 0, 0), QStringLiteral("000001"), QStringLiteral("12,50")));
        } else {
            Pdv::VendaPdv &v = vendeArroz(Pdv::ImpressoraBematech);
            // The manager answers the ATV but never takes the card request.
            Tef::pausaTef() = [this](int) {
                if (!le(req(Tef::Rede::TefDial)).startsWith("000-000 = CRT"))
                    sim->processa();
            };
            const auto r = Pdv::fechaVendaPdv(v, cartao(1250, 1));
            ASSERT_FALSE(r.ok());
            EXPECT_EQ(r.recusa().mensagem, QStringLiteral("O Gerenciador padrão não está ativo !"));
            Tef::pausaTef() = [this](int) { sim->processa(); };
        }
        // The manager comes back: the request taken and approved.
        ASSERT_TRUE(le(req(Tef::Rede::TefDial)).startsWith("000-000 = CRT"));
        EXPECT_EQ(sim->processa(), 1);
        ASSERT_TRUE(le(resp(Tef::Rede::TefDial)).contains("012-000 = 000001"));

        dialogs->clear();
        if (c.administrativo) {
            EXPECT_EQ(Pdv::administrativoTef(Tef::Rede::TefDial, Pdv::impressorasDoCaixa(), {}).tipo,
                      Pdv::ResultadoAdm::Tipo::Relatorio);
        } else {
            const auto deNovo = Pdv::fechaVendaPdv(*venda, cartao(1250, 1));
            ASSERT_TRUE(deNovo.ok()) << deNovo.recusa().mensagem.toStdString()
                                     << dialogs->texts().join(" | ").toStdString();
            EXPECT_EQ(documentos(), 1);
        }
        EXPECT_TRUE(dialogs->texts().contains(
            QStringLiteral("Dados da Transação Cancelada\r\rRede: REDECARD\rDoc Nº: 000001\rValor: 12,50")))
            << dialogs->texts().join(" | ").toStdString();
        sim->processa();

        // The log: each card approval (its NSU in field 012) confirmed or
        // cancelled once, the late one cancelled.
        QStringList pedidos, aprovadas, acertadas;
        for (const QString &l : QString::fromLatin1(le(log)).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QString tipo = l.section(QLatin1Char(' '), 3, 3).chopped(1);
            pedidos << l.section(QLatin1Char(' '), 2, 2) + QLatin1Char(' ') + tipo;
            const QString nsu = l.section(QStringLiteral("012-000 = "), 1).section(QLatin1Char(' '), 0, 0);
            if ((tipo == QLatin1String("CNF") || tipo == QLatin1String("NCN")) && !nsu.isEmpty())
                acertadas << nsu;
        }
        // The card requests were answered first, numbered from 1.
        for (int i = 1; i <= int(sim->recebidos(QStringLiteral("CRT")).size()); ++i)
            aprovadas << QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
        EXPECT_EQ(pedidos, c.pedidos);
        EXPECT_EQ(acertadas, aprovadas);
        ASSERT_FALSE(sim->recebidos(QStringLiteral("NCN")).isEmpty());
        EXPECT_TRUE(sim->recebidos(QStringLiteral("NCN")).at(0).bytes.contains("012-000 = 000001\r\n"));
        EXPECT_FALSE(QFile::exists(resp(Tef::Rede::TefDial)));
        EXPECT_FALSE(QFile::exists(req(Tef::Rede::TefDial)));
    }
}

// A "Confp.ini" without its [TEF] section gives all eight folders "C:\", so
// each manager's requests and answers would share one folder. Each network
// of the card close is refused naming its manager's two keys: nothing is
// sent, nothing is recorded and the coupon stays open. The administrative
// request is refused the same way, and a request left in such a folder is
// never taken for a pending answer at start.
TEST_F(CartaoTef, AManagerWhoseTwoFoldersAreOneIsRefusedNamingItsKeys)
{
    ASSERT_FALSE(le(Config::confpPath()).toUpper().contains("[TEF]"));
    textosPrincipal().leConfp();
    ASSERT_EQ(textosPrincipal().PastasTEF, QStringList(8, QStringLiteral("C:\\")));
    const QString umaPasta = Config::localPath(QStringLiteral("C:\\"));
    QDir().mkpath(umaPasta);
    // The stand-in manager on those folders, as tefsim would read them.
    TefSim::Simulador mesmo(TefSim::gerenciadoresDe(textosPrincipal().PastasTEF));
    Tef::pausaTef() = [&](int) { mesmo.processa(); };
    struct Caso {
        int operadora;
        Tef::Rede rede;
        const char *req, *resp;
    };
    const Caso casos[] = {{1, Tef::Rede::TefDial, "TEF_DIAL_REQ", "TEF_DIAL_RESP"},
                          {4, Tef::Rede::Hiper, "HIPER_REQ", "HIPER_RESP"},
                          {5, Tef::Rede::CrediShop, "CREDI_SHOP_REQ", "CREDI_SHOP_RESP"},
                          {6, Tef::Rede::Tecban, "TECBAN_REQ", "TECBAN_RESP"}};
    Pdv::VendaPdv &v = vendeArroz(Pdv::ImpressoraBematech);
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.req);
        const QString esperado = QStringLiteral("As pastas de requisição (%1) e de resposta (%2) do Gerenciador "
                                                "Padrão são a mesma pasta (\"C:\\\").")
                                     .arg(QLatin1String(c.req), QLatin1String(c.resp));
        dialogs->clear();
        const auto r = Pdv::fechaVendaPdv(v, cartao(1250, c.operadora));
        ASSERT_FALSE(r.ok());
        const QString dito = r.recusa().mensagem + dialogs->texts().join(QLatin1Char('|'));
        EXPECT_TRUE(dito.contains(esperado)) << dito.toStdString();
        EXPECT_TRUE(mesmo.recebidos().isEmpty());
        EXPECT_EQ(QDir(umaPasta).entryList(QDir::Files), QStringList());
        EXPECT_EQ(documentos(), 0);
        ASSERT_TRUE(cupom());
        EXPECT_EQ(cupom()->estagio, Ecf::Cupom::Estagio::Vendendo);
        EXPECT_TRUE(v.temLinhas());

        dialogs->clear();
        const auto adm = Pdv::administrativoTef(c.rede, v.impressoras(), {});
        EXPECT_EQ(adm.tipo, Pdv::ResultadoAdm::Tipo::Erro);
        EXPECT_TRUE(dialogs->texts().join(QLatin1Char('|')).contains(esperado)) << dialogs->texts().join('|').toStdString();
        EXPECT_TRUE(mesmo.recebidos().isEmpty());
    }
    // A request of this till left in the one folder is no answer to cancel.
    const QByteArray pedido = "000-000 = CRT\r\n001-000 = 090000\r\n003-000 = 500\r\n999-999 = 0\r\n";
    grava(umaPasta + QStringLiteral("INTPOS.001"), pedido);
    dialogs->clear();
    EXPECT_EQ(Pdv::cancelaTransacaoPendente(), Pdv::ResultadoPendente::Nenhuma);
    EXPECT_EQ(le(umaPasta + QStringLiteral("INTPOS.001")), pedido);
    EXPECT_TRUE(mesmo.recebidos().isEmpty());
    EXPECT_FALSE(QFile::exists(umaPasta + QStringLiteral("INTPOS.STS")));
}

// The stand-in manager never serves a manager whose two folders are one: a
// file there is left alone, unanswered; a manager with folders of its own
// beside it is served.
TEST_F(CartaoTef, TheStandInManagerNeverAnswersInAFolderOfBothSides)
{
    const QString base = folder() + QStringLiteral("/tefsim/");
    QStringList pastas;
    for (int i = 0; i < 8; ++i)
        pastas << base + (i < 2 ? QStringLiteral("dial_%1/").arg(i) : QStringLiteral("um/"));
    for (const QString &p : pastas)
        QDir().mkpath(p);
    TefSim::Simulador s(TefSim::gerenciadoresDe(pastas));
    const QList<TefSim::Gerenciador> g = TefSim::gerenciadoresDe(pastas);
    EXPECT_TRUE(TefSim::recusaPastasIguais(g.at(0)).isEmpty());
    for (int i = 1; i < 4; ++i)
        EXPECT_TRUE(TefSim::recusaPastasIguais(g.at(i)).contains(g.at(i).nome + QStringLiteral("_REQ e ") +
                                                                  g.at(i).nome + QStringLiteral("_RESP")))
            << TefSim::recusaPastasIguais(g.at(i)).toStdString();
    const QByteArray atv = "000-000 = ATV\r\n001-000 = 101112\r\n999-999 = 0\r\n";
    grava(base + QStringLiteral("um/INTPOS.001"), atv);
    grava(pastas.at(0) + QStringLiteral("INTPOS.001"), atv);
    EXPECT_EQ(s.processa(), 1);
    EXPECT_EQ(le(base + QStringLiteral("um/INTPOS.001")), atv);
    EXPECT_FALSE(QFile::exists(base + QStringLiteral("um/INTPOS.STS")));
    EXPECT_TRUE(QFile::exists(pastas.at(1) + QStringLiteral("INTPOS.STS")));
    ASSERT_EQ(s.recebidos().size(), 1);
    EXPECT_EQ(s.recebidos().at(0).gerenciador, QStringLiteral("TEF_DIAL"));
}

// A new till folder as scripts/run-pos.sh makes it: its "Confp.ini" gets
// the parameter screen's eight folders, all distinct; the tefsim program
// serves them (started at every pause of the exchange, as a manager
// running beside the till would answer), and a card sale runs to its
// confirmation, its voucher with the transaction's own NSU.
TEST_F(CartaoTef, ANewTillFolderGetsEightFoldersAndACardSaleRunsWithTefsimOnThem)
{
    ASSERT_FALSE(le(Config::confpPath()).toUpper().contains("[TEF]"));
    QProcess bash;
    bash.start(QStringLiteral("bash"), {QStringLiteral("-c"),
                                        QStringLiteral("set -euo pipefail; source \"$0\"; pastas_tef_padrao \"$1\""),
                                        QStringLiteral(VENDRAL_SCRIPTS "/pdv-passos.sh"), Config::programFolder()});
    ASSERT_TRUE(bash.waitForFinished(30000));
    ASSERT_EQ(bash.exitCode(), 0) << bash.readAllStandardError().toStdString();
    textosPrincipal().leConfp();
    const QStringList pastas = textosPrincipal().PastasTEF;
    EXPECT_EQ(pastas, (QStringList{"C:\\TEF_DIAL\\REQ\\", "C:\\TEF_DIAL\\RESP\\", "C:\\TEF_CSHP\\REQ\\",
                                   "C:\\TEF_CSHP\\RESP\\", "C:\\HIPERTEF\\REQ\\", "C:\\HIPERTEF\\RESP\\",
                                   "C:\\TEF_DISC\\REQ\\", "C:\\TEF_DISC\\RESP\\"}));
    QStringList locais;
    for (Tef::Rede r : Tef::Redes) {
        EXPECT_TRUE(Tef::recusaPastasIguais(pastas, r).isEmpty());
        locais << Tef::parDe(pastas, r).req << Tef::parDe(pastas, r).resp;
    }
    locais.removeDuplicates();
    EXPECT_EQ(locais.size(), 8);

    const QString log = folder() + QStringLiteral("/tefsim.log");
    Tef::pausaTef() = [&](int) {
        QProcess tefsim;
        tefsim.start(QStringLiteral(TEFSIM_BINARY), {QStringLiteral("--confp"), Config::confpPath(),
                                                     QStringLiteral("--uma-vez"), QStringLiteral("--log"), log});
        tefsim.waitForFinished(30000);
        EXPECT_EQ(tefsim.exitCode(), 0) << tefsim.readAllStandardError().toStdString();
    };
    Pdv::VendaPdv &v = vendeArroz(Pdv::ImpressoraBematech);
    const auto r = Pdv::fechaVendaPdv(v, cartao(1250, 1));
    ASSERT_TRUE(r.ok()) << r.recusa().mensagem.toStdString() << dialogs->texts().join(" | ").toStdString();
    Tef::pausaTef()(0); // the confirmation taken
    QStringList pedidos;
    for (const QString &l : QString::fromLatin1(le(log)).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        pedidos << l.section(QLatin1Char(' '), 2, 3).chopped(1);
    EXPECT_EQ(pedidos, (QStringList{QStringLiteral("TEF_DIAL ATV"), QStringLiteral("TEF_DIAL CRT"),
                                    QStringLiteral("TEF_DIAL CNF")}));
    EXPECT_EQ(documentos(), 1);
    ASSERT_TRUE(cupom());
    EXPECT_EQ(cupom()->estagio, Ecf::Cupom::Estagio::Fechado);
    // The voucher carries the NSU the manager confirmed for this sale.
    const QString cnf = QString::fromLatin1(le(log)).split(QLatin1Char('\n')).filter(QStringLiteral(" CNF:")).value(0);
    const QString nsu = cnf.section(QStringLiteral("012-000 = "), 1).section(QLatin1Char(' '), 0, 0);
    ASSERT_FALSE(nsu.isEmpty()) << cnf.toStdString();
    // Both copies of the voucher, and no other NSU anywhere on the paper.
    const QStringList papel = bobina();
    EXPECT_EQ(papel.filter(QStringLiteral("NSU: ") + nsu).size(), 2) << papel.join('\n').toStdString();
    EXPECT_EQ(papel.filter(QStringLiteral("NSU: ")).size(), 2);
}

// A manager that does not answer: the cashier is told and asked to try
// again; giving up leaves the answer for the next activation, which
// cancels it once the manager runs.
TEST_F(CartaoTef, AnInactiveManagerAtStartCanBeLeftForLater)
{
    grava(resp(Tef::Rede::TefDial), "000-000 = CRT\r\n001-000 = 090000\r\n003-000 = 500\r\n010-000 = VISANET\r\n"
                                    "012-000 = 12\r\n999-999 = 0\r\n");
    sim->cenario = TefSim::Cenario::Silencio;
    dialogs->answerYes();
    dialogs->answerNo();
    EXPECT_EQ(Pdv::cancelaTransacaoPendente(), Pdv::ResultadoPendente::Adiada);
    EXPECT_FALSE(dialogs->pendingAnswers());
    const QStringList textos = dialogs->texts();
    EXPECT_EQ(textos.filter(QStringLiteral("O Gerenciador Padrão não se encontra ATIVO!")).size(), 2);
    EXPECT_EQ(textos.filter(QStringLiteral("GERENCIADOR PADRÃO TEF, encontra-se  inativo. ")).size(), 2);
    EXPECT_EQ(tipos(), (QStringList{QStringLiteral("TEF_DIAL ATV"), QStringLiteral("TEF_DIAL ATV")}));
    EXPECT_TRUE(QFile::exists(resp(Tef::Rede::TefDial)));

    sim->cenario = TefSim::Cenario::Aprova;
    EXPECT_EQ(Pdv::cancelaTransacaoPendente(), Pdv::ResultadoPendente::Cancelada);
    EXPECT_EQ(dialogs->last(), QStringLiteral("Dados da Transação Cancelada\r\rRede: VISANET\rDoc Nº: 12\rValor: 5,00"));
    EXPECT_FALSE(QFile::exists(resp(Tef::Rede::TefDial)));
}

// The child of the restart test: a card sale approved and its coupon closed
// on the printer, then the till stops before the recording (killed there).
TEST(CartaoTefFilho, ClosesByCardAndWaitsToBeKilled)
{
    const QString pasta = qEnvironmentVariable("VENDRAL_CARTAO_FILHO");
    if (pasta.isEmpty())
        GTEST_SKIP() << "started by the restart test only";
    ScriptedDialogs::install();
    Clock::setFixed(QDateTime(QDate(2026, 12, 13), QTime(10, 11, 12)));
    Clock::setPauseFactor(0);
    Ecf::Relogio::usaCorrido([] { return qint64(0); });
    Config::setProgramFolder(pasta);
    sessao().EditCoEmpresa = QStringLiteral("1");
    DM = new TDM;
    QString erro;
    ASSERT_TRUE(DM->conectaParametro(&erro)) << erro.toStdString();
    ASSERT_TRUE(DM->conectaPrincipal(Config::databaseName(), &erro)) << erro.toStdString();
    ASSERT_TRUE(Pdv::impressoraCaixa().abre(Pdv::ImpressoraBematech, pasta + QStringLiteral("/ECF"), &erro))
        << erro.toStdString();
    textosPrincipal().PastasTEF = qEnvironmentVariable("VENDRAL_CARTAO_PASTAS").split(QLatin1Char('|'));
    Pdv::pastaTrabalhoTef() = pasta + QStringLiteral("/trabalho");
    TefSim::Simulador sim(TefSim::gerenciadoresDe(textosPrincipal().PastasTEF));
    Tef::pausaTef() = [&](int) { sim.processa(); };
    Pdv::ImpressorasVenda imp = Pdv::impressorasDoCaixa();
    imp.delay = nullptr;
    Pdv::VendaPdv v(imp, DM->IBDatabase1(), DM->IBDatabaseParametro());
    v.inicia();
    ASSERT_TRUE(v.vende(Arroz).ok());
    Pdv::aoFecharCupom() = [] {
        std::cout << "pronto" << std::endl;
        for (;;)
            QThread::sleep(1);
    };
    Pdv::PagamentoVenda p;
    p.codPlano = 4;
    p.finalizadora = Pdv::Finalizadora::Cartao;
    p.codVendedor = 1;
    p.bruto = Dinheiro::deCentavos(1250);
    p.trocoOuRestante = Dinheiro::deCentavos(1250);
    p.codOperadoraCartao = 1;
    Pdv::fechaVendaPdv(v, p);
    FAIL() << "the card close ended without reaching the printer's close";
}

// Killed (kill -9) after the approval and the printer's close, before the
// recording: at the restart the sale is offered and recorded once, and the
// card transaction, never confirmed, is confirmed with its manager at the
// main window's activation (the coupon it paid is closed and recorded);
// nothing happens twice.
TEST_F(CartaoTef, AKillBetweenTheApprovalAndTheRecordingIsSafeAtTheRestart)
{
    impressora(Pdv::ImpressoraBematech);
    ASSERT_NO_FATAL_FAILURE(FilhoPdv::mataQuandoPronto(
        QStringLiteral("CartaoTefFilho.ClosesByCardAndWaitsToBeKilled"),
        {{QStringLiteral("VENDRAL_CARTAO_FILHO"), folder()},
         {QStringLiteral("VENDRAL_CARTAO_PASTAS"), textosPrincipal().PastasTEF.join(QLatin1Char('|'))}},
        FilhoPdv::impressora(Pdv::ImpressoraBematech, pastaEcf())));
    dialogs->clear();
    ASSERT_EQ(cupom()->estagio, Ecf::Cupom::Estagio::Fechado);
    EXPECT_EQ(documentos(), 0);
    ASSERT_TRUE(QFile::exists(resp(Tef::Rede::TefDial)));

    // The restart: the sale offered and recorded once, by card.
    dialogs->answerYes();
    abreVenda();
    EXPECT_FALSE(dialogs->pendingAnswers());
    EXPECT_EQ(documentos(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COD_OPERADORA FROM ORCAMENTO WHERE CODORCAMENTO > 0")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT TIPOVENDA FROM ORCAMENTO WHERE CODORCAMENTO > 0")).toString(),
              QStringLiteral("2-Cartão"));
    // The main window's activation: the card paid the coupon the printer
    // closed and the sale is recorded so: the transaction is confirmed.
    EXPECT_EQ(Pdv::cancelaTransacaoPendente(), Pdv::ResultadoPendente::Confirmada);
    EXPECT_EQ(tipos(), (QStringList{QStringLiteral("TEF_DIAL ATV"), QStringLiteral("TEF_DIAL CNF")}));
    EXPECT_TRUE(sim->recebidos(QStringLiteral("CNF")).at(0).bytes.contains("010-000 = REDECARD\r\n"));
    EXPECT_EQ(dialogs->last(), QStringLiteral("Dados da Transação Confirmada\r\rRede: REDECARD\rDoc Nº: 000001\rValor: 12,50"));

    // Nothing again.
    dialogs->clear();
    abreVenda();
    EXPECT_EQ(Pdv::cancelaTransacaoPendente(), Pdv::ResultadoPendente::Nenhuma);
    EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->texts().join(" | ").toStdString();
    EXPECT_EQ(documentos(), 1);
}

// "Hiper Card" in the administration: ATV then ADM to the HIPER folders;
// an answer with receipt lines is printed once as a management report and
// confirmed; an answer with a message only shows it, is removed and is not
// confirmed; a manager not running gets no ADM.
TEST_F(CartaoTef, TheAdministrativeRequestPrintsTheReportAndConfirmsOnlyThen)
{
    vendeArroz(Pdv::ImpressoraBematech);
    ASSERT_TRUE(Pdv::fechaVendaPdv(*venda, cartao(1250, 1)).ok());
    sim->processa();
    *sim = TefSim::Simulador(TefSim::gerenciadoresDe(textosPrincipal().PastasTEF));
    sim->relatorio = {QStringLiteral("RELATORIO DO GERENCIADOR HIPER"), QStringLiteral("TOTAL DO DIA: 3 TRANSACOES")};
    QStringList mensagens;
    Pdv::telasCartao().mensagemGerenciador = [&](const QString &m) { mensagens << m; };
    QStringList painel;
    const auto r = Pdv::administrativoTef(Tef::Rede::Hiper, venda->impressoras(), [&](const QString &t) { painel << t; });
    EXPECT_EQ(r.tipo, Pdv::ResultadoAdm::Tipo::Relatorio);
    EXPECT_TRUE(r.confirmada);
    EXPECT_EQ(tipos(), (QStringList{QStringLiteral("HIPER ATV"), QStringLiteral("HIPER ADM"), QStringLiteral("HIPER CNF")}));
    EXPECT_EQ(sim->recebidos(QStringLiteral("ADM")).at(0).bytes, QByteArray("000-000 = ADM\r\n001-000 = 101112\r\n999-999 = 0\r\n"));
    EXPECT_TRUE(painel.contains(QStringLiteral("Aguardando Resposta...")));
    const QStringList relatorio = bobinaDesde(QStringLiteral("RELAT"));
    EXPECT_EQ(relatorio.filter(QStringLiteral("RELATORIO DO GERENCIADOR HIPER")).size(), 1) << bobina().join('\n').toStdString();
    EXPECT_EQ(relatorio.filter(QStringLiteral("TOTAL DO DIA: 3 TRANSACOES")).size(), 1);
    EXPECT_TRUE(mensagens.isEmpty());
    EXPECT_FALSE(QFile::exists(resp(Tef::Rede::Hiper)));

    sim->cenario = TefSim::Cenario::Recusa;
    sim->mensagemRecusada = QStringLiteral("OPERACAO CANCELADA PELO OPERADOR");
    const auto m = Pdv::administrativoTef(Tef::Rede::Hiper, venda->impressoras(), {});
    EXPECT_EQ(m.tipo, Pdv::ResultadoAdm::Tipo::Mensagem);
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("OPERACAO CANCELADA PELO OPERADOR")});
    EXPECT_EQ(sim->recebidos(QStringLiteral("CNF")).size(), 1);
    EXPECT_FALSE(QFile::exists(resp(Tef::Rede::Hiper)));
    EXPECT_EQ(tipos().mid(3), (QStringList{QStringLiteral("HIPER ATV"), QStringLiteral("HIPER ADM")}));

    sim->cenario = TefSim::Cenario::Silencio;
    EXPECT_EQ(Pdv::administrativoTef(Tef::Rede::Hiper, venda->impressoras(), {}).tipo, Pdv::ResultadoAdm::Tipo::Inativo);
    EXPECT_EQ(tipos().mid(5), QStringList{QStringLiteral("HIPER ATV")});
}

// The result check of the report calls: one box with every status bit set.
TEST_F(CartaoTef, TheReportsResultCheckNamesEveryStatusBit)
{
    struct Caso {
        int codigo, ack, st1, st2;
        bool ok;
        QString caixa;
    };
    const Caso casos[] = {
        {1, 6, 0, 0, true, QString()},
        {1, 6, 66, 0, false, QStringLiteral("Pouco Papel\rCupom Fiscal Aberto\r")},
        {1, 6, 128, 1, false, QStringLiteral("Fim de Papel\rComando não executado\r")},
        {1, 21, 0, 0, false, QStringLiteral("A Impressora retornou NAK !\rErro de Protocolo de Comunicação !")},
        {0, 0, 0, 0, false, QStringLiteral("Erro de Comunicação !")},
        {-27, 0, 0, 0, false, QStringLiteral("Status diferente de 6, 0, 0 !")},
        {-99, 0, 0, 0, false, QString()},
    };
    for (const Caso &c : casos) {
        dialogs->clear();
        EXPECT_EQ(Pdv::AnalisaRetornoBematech(c.codigo, c.ack, c.st1, c.st2), c.ok) << c.codigo << ' ' << c.st1;
        if (c.caixa.isEmpty()) {
            EXPECT_TRUE(dialogs->shown().empty());
        } else {
            ASSERT_EQ(dialogs->shown().size(), 1u);
            EXPECT_EQ(dialogs->shown().at(0).text, c.caixa);
            EXPECT_EQ(dialogs->shown().at(0).title, QStringLiteral("Atenção"));
        }
    }
}
