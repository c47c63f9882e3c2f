// The till's item cancellation: the printer cancels the item first, then
// the line is marked cancelled and its value leaves the total; a refused
// cancellation leaves line and coupon live; the supervisor password.
#include "VendaTeste.h"

#include "core/ConfirmaOkCancela.h"
#include "core/PasswordHash.h"
#include "support/Modal.h"
#include "support/ScriptedDialogs.h"
#include "ui/program/ProvedoresPadrao.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QSqlQuery>

using VendaTeste::Base;

namespace {

using VendaTeste::Arroz;
using VendaTeste::Feijao;
using VendaTeste::Oleo;

class CancelaItem : public Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        sessao().EditCodUSU = QStringLiteral("1");
        parametros({{QStringLiteral("SENHADESC"), PasswordHash::make(QStringLiteral("segredo"))}});
    }

    // A sale of 12,50 + 2 x 8,00 + 6,40 on the printer of `tipo`.
    Pdv::VendaPdv &vendeTres(int tipo, const Ecf::Falhas &falhas = {})
    {
        exec(QStringLiteral("DELETE FROM AUXILIOVENDA"));
        exec(QStringLiteral("DELETE FROM AUXILIO"));
        impressora(tipo, falhas);
        Pdv::VendaPdv &v = abreVenda();
        EXPECT_TRUE(v.vende(Arroz).ok()) << dialogs->texts().join(" | ").toStdString();
        v.defineQuantidade(QStringLiteral("2"));
        EXPECT_TRUE(v.vende(Feijao).ok()) << dialogs->texts().join(" | ").toStdString();
        EXPECT_TRUE(v.vende(Oleo).ok()) << dialogs->texts().join(" | ").toStdString();
        return v;
    }

    QString situacao(int numero)
    {
        return scalar(QStringLiteral("SELECT SITUACAO_ITEM FROM AUXILIOVENDA WHERE NUMERO = ?"), {numero}).toString();
    }

    const Ecf::Cupom *cupom() const
    {
        const auto &c = Pdv::impressoraCaixa().emulador()->estado().cupom;
        return c ? &*c : nullptr;
    }
};

} // namespace

// On every printer that cancels an item (and on a till without one): item 2
// cancelled on the coupon and in the sale, the total reduced, and the next
// item numbered 4.
TEST_F(CancelaItem, TheSecondOfThreeItemsIsCancelledOnThePrinterAndInTheSale)
{
    struct Caso {
        int tipo;
        const char *nome;
    };
    for (const Caso &c : {Caso{Pdv::ImpressoraBematech, "Bematech"}, Caso{Pdv::ImpressoraDaruma, "Daruma"},
                          Caso{Pdv::ImpressoraSweda, "Sweda"}, Caso{Pdv::ImpressoraElgin, "Elgin"},
                          Caso{9, "no fiscal printer"}}) {
        SCOPED_TRACE(c.nome);
        Pdv::VendaPdv &v = vendeTres(c.tipo);
        const qsizetype antes = bobina().size();
        exec(QStringLiteral("UPDATE USUARIO SET TIPO = 'A' WHERE CODUSUARIO = 1"));
        dialogs->clear();

        ASSERT_TRUE(v.liberaCancelamento(QStringLiteral("Digite Senha para Cancelar o Item:")));
        const Resultado<> r = v.cancelaItem(2);

        ASSERT_TRUE(r.ok()) << r.recusa().mensagem.toStdString();
        EXPECT_EQ(dialogs->texts(), QStringList());
        EXPECT_EQ(situacao(2), QStringLiteral("C"));
        EXPECT_EQ(situacao(1), QStringLiteral("N"));
        EXPECT_EQ(v.total(), Dinheiro::deCentavos(1250 + 640));
        EXPECT_EQ(Dinheiro::doBanco(scalar(QStringLiteral("SELECT VALOR_VENDA FROM AUXILIO"))),
                  Dinheiro::deCentavos(1250 + 640));
        EXPECT_EQ(v.preview().last(), QStringLiteral("CANCELADO ITEM : 002"));
        EXPECT_EQ(v.painel(), QStringLiteral("Informe o produto a ser cancelado !"));
        EXPECT_EQ(v.linhasVivas().size(), 2);
        if (c.tipo != 9) {
            // Each vendor words the cancellation its own way.
            EXPECT_FALSE(bobina().mid(antes).filter(QStringLiteral("CANCEL")).filter(QStringLiteral("ITEM 002")).isEmpty())
                << bobina().mid(antes).join(QLatin1Char('\n')).toStdString();
            ASSERT_NE(cupom(), nullptr);
            EXPECT_TRUE(cupom()->itens.at(1).cancelado);
            EXPECT_EQ(cupom()->subtotal(), v.total());
        }

        ASSERT_TRUE(v.vende(Arroz).ok());
        EXPECT_EQ(scalar(QStringLiteral("SELECT MAX(NUMERO) FROM AUXILIOVENDA")).toInt(), 4);
        if (c.tipo != 9) {
            EXPECT_EQ(cupom()->itens.last().numero, 4);
            EXPECT_EQ(cupom()->subtotal(), v.total());
        }
        // A cancelled line is cancelled once.
        EXPECT_FALSE(v.cancelaItem(2).ok());
        EXPECT_EQ(v.total(), Dinheiro::deCentavos(1250 + 640 + 1250));
        venda.reset();
    }
}

// A cancellation the printer refuses (or that the Dataregis driver cannot
// send) leaves the line live, the total and the coupon as they were, and
// says why.
TEST_F(CancelaItem, ARefusedCancellationLeavesLineAndCouponLive)
{
    auto recusa = [](const char *chamada, int valor) {
        Ecf::Falhas f;
        f.proximoResultado.insert(QString::fromLatin1(chamada), valor);
        return f;
    };
    struct Caso {
        int tipo;
        const char *nome;
        Ecf::Falhas falha; // set after the three items
        QString mensagem;  // the start of the refusal's message
    };
    const QString NaoCancelado = QStringLiteral("O item 2 não foi cancelado pela impressora fiscal");
    const std::vector<Caso> casos = {
        {Pdv::ImpressoraBematech, "Bematech", recusa("Bematech_FI_CancelaItemGenerico", 0), NaoCancelado},
        {Pdv::ImpressoraDaruma, "Daruma", recusa("Daruma_FI_CancelaItemGenerico", 0), NaoCancelado},
        {Pdv::ImpressoraElgin, "Elgin", recusa("Elgin_CancelaItemGenerico", 0), NaoCancelado},
        {Pdv::ImpressoraSweda, "Sweda", recusa("ECFWriteSerial", -2), NaoCancelado},
        {Pdv::ImpressoraDataregis, "Dataregis", {},
         QStringLiteral("A impressora fiscal Dataregis não cancela um item do cupom")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        Pdv::VendaPdv &v = vendeTres(c.tipo);
        falhas(c.falha);
        dialogs->clear();
        // Bematech offers to retry after a failed call: the cashier declines.
        if (c.tipo == Pdv::ImpressoraBematech)
            dialogs->answerNo();

        const Resultado<> r = v.cancelaItem(2);

        ASSERT_FALSE(r.ok());
        EXPECT_TRUE(r.recusa().mensagem.startsWith(c.mensagem)) << r.recusa().mensagem.toStdString();
        EXPECT_EQ(situacao(2), QStringLiteral("N"));
        EXPECT_EQ(v.total(), Dinheiro::deCentavos(1250 + 1600 + 640));
        EXPECT_EQ(Dinheiro::doBanco(scalar(QStringLiteral("SELECT VALOR_VENDA FROM AUXILIO"))), v.total());
        EXPECT_FALSE(v.preview().last().startsWith(QStringLiteral("CANCELADO")));
        ASSERT_NE(cupom(), nullptr);
        EXPECT_FALSE(cupom()->itens.at(1).cancelado);
        EXPECT_EQ(cupom()->subtotal(), v.total());
        EXPECT_FALSE(dialogs->pendingAnswers());
        venda.reset();
    }
}

// Who may cancel: a supervisor at once; anyone else with the supervisor
// password.
TEST_F(CancelaItem, TheSupervisorPasswordGuardsTheCancellation)
{
    struct Caso {
        const char *nome;
        bool supervisor;
        std::optional<QString> senha; // none: the prompt is cancelled
        bool libera;
        QStringList caixas;
    };
    const QString Pede = QStringLiteral("Digite Senha para Cancelar o Item:");
    const std::vector<Caso> casos = {
        {"supervisor", true, QString(), true, {}},
        {"right password", false, QStringLiteral("segredo"), true, {Pede}},
        {"wrong password", false, QStringLiteral("errada"), false, {Pede, QStringLiteral("Senha Administrador Errada")}},
        {"prompt cancelled", false, std::nullopt, false, {Pede}},
    };
    impressora(Pdv::ImpressoraBematech);
    Pdv::VendaPdv &v = abreVenda();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        exec(QStringLiteral("UPDATE USUARIO SET TIPO = ? WHERE CODUSUARIO = 1"),
             {c.supervisor ? QVariant(QStringLiteral("A")) : QVariant()});
        dialogs->clear();
        if (!c.supervisor) {
            if (c.senha)
                dialogs->answerText(*c.senha);
            else
                dialogs->cancelText();
        }
        EXPECT_EQ(v.liberaCancelamento(Pede), c.libera);
        EXPECT_EQ(dialogs->texts(), c.caixas);
        EXPECT_FALSE(dialogs->pendingAnswers());
    }
}

// A product sold by size grade: the unit chosen is marked sold with the
// line, and its cancellation frees it and sets the product's stock to its
// unsold units of every size. A choice not confirmed marks none.
TEST_F(CancelaItem, AGradeUnitIsSoldWithItsLineAndFreedOnCancellation)
{
    produto(6, QStringLiteral("7891000000066"), QStringLiteral("CAMISETA"), 30.0, QStringLiteral("01"));
    exec(QStringLiteral("UPDATE PRODUTOS SET GRADE = 'SIM' WHERE CODPRODUTO = 6"));
    for (auto [codigo, tamanho] : {std::pair{1, "P"}, std::pair{2, "XG"}, std::pair{3, "42"}})
        TestDb::insereLinha(QStringLiteral("GRADE_TAMANHO"), {{QStringLiteral("GT_CODIGO"), codigo},
                                                              {QStringLiteral("GT_CODPRODUTO"), 6},
                                                              {QStringLiteral("GT_COD_FILIAL"), 1},
                                                              {QStringLiteral("GT_TAMANHO"), QString::fromLatin1(tamanho)},
                                                              {QStringLiteral("GT_VENDIDO"), QStringLiteral("NAO")}});
    TestDb::insereLinha(QStringLiteral("ESTOQUE"), {{QStringLiteral("EST_CODIGO_PRO"), 6},
                                                    {QStringLiteral("EST_CODFILIAL"), 1},
                                                    {QStringLiteral("EST_QUANTIDADE"), 3.0}});
    auto vendido = [&](int unidade) {
        return scalar(QStringLiteral("SELECT GT_VENDIDO FROM GRADE_TAMANHO WHERE GT_CODIGO = ?"), {unidade}).toString();
    };
    exec(QStringLiteral("UPDATE USUARIO SET TIPO = 'A' WHERE CODUSUARIO = 1"));
    impressora(Pdv::ImpressoraBematech);
    Pdv::VendaPdv &v = abreVenda();
    QList<int> oferecidas;
    std::optional<int> resposta = 2;
    v.escolheGrade = [&](const QList<Pdv::UnidadeGrade> &unidades) {
        oferecidas.clear();
        for (const auto &u : unidades)
            oferecidas << u.codigo;
        return resposta;
    };

    ASSERT_TRUE(v.vende(QStringLiteral("7891000000066")).ok());
    EXPECT_EQ(oferecidas, (QList<int>{1, 2, 3}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT N_GRADE FROM AUXILIOVENDA WHERE NUMERO = 1")).toString(), QStringLiteral("2"));
    EXPECT_EQ(vendido(2), QStringLiteral("SIM"));

    // The unit sold is offered no more; a dialog closed without a unit marks none.
    resposta.reset();
    ASSERT_TRUE(v.vende(QStringLiteral("7891000000066")).ok());
    EXPECT_EQ(oferecidas, (QList<int>{1, 3}));
    EXPECT_TRUE(scalar(QStringLiteral("SELECT N_GRADE FROM AUXILIOVENDA WHERE NUMERO = 2")).isNull());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM GRADE_TAMANHO WHERE GT_VENDIDO = 'SIM'")).toInt(), 1);

    ASSERT_TRUE(v.cancelaItem(1).ok());
    EXPECT_EQ(vendido(2), QStringLiteral("NAO"));
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT EST_QUANTIDADE FROM ESTOQUE WHERE EST_CODIGO_PRO = 6")).toDouble(), 3.0);
}

// A serial-tracked product asks its number until a registered one is given
// (upper case) or the cashier gives up; the item is sold either way.
TEST_F(CancelaItem, TheSerialNumberIsAskedAgainOrSkipped)
{
    produto(7, QStringLiteral("7891000000073"), QStringLiteral("CELULAR"), 500.0, QStringLiteral("01"));
    exec(QStringLiteral("UPDATE PRODUTOS SET SERIE = 'SIM' WHERE CODPRODUTO = 7"));
    TestDb::insereLinha(QStringLiteral("SERIE"), {{QStringLiteral("SE_CODSERIE"), 1},
                                                  {QStringLiteral("SE_CODPRODUTO"), 7},
                                                  {QStringLiteral("SE_NUMERO_SERIE"), QStringLiteral("ABC123")}});
    const QString Pede = QStringLiteral("Digite o número de série");
    const QString Invalido = QStringLiteral("Número de sére inválido!!, Tente novamente!");
    impressora(Pdv::ImpressoraBematech);
    Pdv::VendaPdv &v = abreVenda();

    dialogs->answerText(QStringLiteral("XYZ"));
    dialogs->answerYes();
    dialogs->answerText(QStringLiteral("abc123"));
    ASSERT_TRUE(v.vende(QStringLiteral("7891000000073")).ok());
    EXPECT_EQ(dialogs->texts(), (QStringList{Pede, Invalido, Pede}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT N_SERIE FROM AUXILIOVENDA WHERE NUMERO = 1")).toString(),
              QStringLiteral("ABC123"));

    dialogs->clear();
    dialogs->answerText(QStringLiteral("NAOEXISTE"));
    dialogs->answerNo();
    ASSERT_TRUE(v.vende(QStringLiteral("7891000000073")).ok());
    EXPECT_EQ(dialogs->texts(), (QStringList{Pede, Invalido}));
    EXPECT_TRUE(scalar(QStringLiteral("SELECT N_SERIE FROM AUXILIOVENDA WHERE NUMERO = 2")).isNull());
    EXPECT_FALSE(dialogs->pendingAnswers());
}

// The box that offers to type the serial number again, as the program shows
// it: "Aviso", an information icon, OK and Cancel; Cancel sells the item
// without a number.
TEST_F(CancelaItem, TheSerialRetryBoxIsAnInformationWithOkAndCancel)
{
    produto(7, QStringLiteral("7891000000073"), QStringLiteral("CELULAR"), 500.0, QStringLiteral("01"));
    exec(QStringLiteral("UPDATE PRODUTOS SET SERIE = 'SIM' WHERE CODPRODUTO = 7"));
    impressora(Pdv::ImpressoraBematech);
    Pdv::VendaPdv &v = abreVenda();
    Dialogs::setConfirmadorOkCancela(&Ui::caixaOkCancela);
    QString titulo, texto;
    QMessageBox::Icon icone = QMessageBox::NoIcon;
    QMessageBox::StandardButtons botoes;
    Ui::quandoModal(
        [&](QWidget *w) {
            auto *caixa = qobject_cast<QMessageBox *>(w);
            ASSERT_NE(caixa, nullptr);
            titulo = caixa->windowTitle();
            texto = caixa->text();
            icone = caixa->icon();
            botoes = caixa->standardButtons();
            caixa->button(QMessageBox::Cancel)->click();
        },
        "QMessageBox");
    dialogs->answerText(QStringLiteral("XYZ"));
    const auto r = v.vende(QStringLiteral("7891000000073"));
    Dialogs::setConfirmadorOkCancela({});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(titulo, QStringLiteral("Aviso"));
    EXPECT_EQ(texto, QStringLiteral("Número de sére inválido!!, Tente novamente!"));
    EXPECT_EQ(icone, QMessageBox::Information);
    EXPECT_EQ(botoes, QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_TRUE(scalar(QStringLiteral("SELECT N_SERIE FROM AUXILIOVENDA WHERE NUMERO = 1")).isNull());
    EXPECT_FALSE(dialogs->pendingAnswers());
}
