// The sale being edited without a window: the line's field checks, posting,
// the down payment's check and the save, as the sale screen and the till's
// sale entry drive them.
#include "VendaFixture.h"

#include "core/Transaction.h"
#include "sales/document/logic/EdicaoVenda.h"
#include "sales/document/logic/ItensVenda.h"
#include "sales/document/logic/RegrasVenda.h"

using namespace VendaTeste;

namespace {

class EdicaoVendaTest : public VendaTest {
protected:
    void SetUp() override
    {
        VendaTest::SetUp();
        parametro("VALORDESCONTO", 10);
        parametro("NAOIMPRIMIR", "P");
        parametro("CODIGOBARRA", "NAO");
    }
    std::unique_ptr<Venda::EdicaoVenda> edicao()
    {
        return std::make_unique<Venda::EdicaoVenda>(db(), [] { return Venda::ambienteDaSessao(); });
    }
    int linhasGravadas(int documento)
    {
        return scalar("SELECT COUNT(*) FROM ITENS WHERE COD_ITE_OR = ?", {documento}).toInt();
    }
};

} // namespace

// The bar code: what it finds, what it refuses and the field each refusal
// sends the user back to.
TEST_F(EdicaoVendaTest, TheBarCodeFillsTheLineOrNamesTheField)
{
    struct Caso {
        const char *nome;
        const char *preenche;
        QString digitado;
        QString recusa; // empty: the line is filled
    };
    const Caso casos[] = {
        {"found", "NAO", QStringLiteral("7890000000017"), {}},
        {"padded to 13 digits", "SIM", QStringLiteral("7890000000017"), {}},
        {"not found", "NAO", QStringLiteral("123"), Venda::Mensagem::ProdutoNaoEncontrado},
        {"letters of a short code", "SIM", QStringLiteral("12A"), Venda::Mensagem::codigoBarrasInvalido("12A")},
        {"empty", "NAO", QString(), Venda::Mensagem::SemCodigo},
    };
    const Venda::DocumentoVenda v = novo(TrVenda, PlVista);
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        parametro("CODIGOBARRA", c.preenche);
        auto e = edicao();
        e->novaLinha();
        const Resultado<> r = e->codigoBarras(c.digitado, v.cabecalho, 1.0, 1, QString());
        ASSERT_EQ(r.ok(), c.recusa.isEmpty());
        if (!r.ok()) {
            EXPECT_EQ(r.recusa().mensagem, c.recusa);
            EXPECT_EQ(r.recusa().campo, Venda::Campos::CodigoBarras);
            EXPECT_EQ(r.recusa().tipo, Dialogs::Kind::Warning);
            EXPECT_FALSE(e->temProduto());
        } else {
            EXPECT_EQ(e->linha().descricao, QStringLiteral("PARAFUSO"));
            EXPECT_DOUBLE_EQ(e->linha().precoUnitario, 10.0);
            EXPECT_EQ(e->linha().valorTotal.texto(), QStringLiteral("10,00"));
        }
    }
}

// The quantity: none or not above 0 names the quantity field; above the
// stock (checked stock) drops the line with a warning or an information.
TEST_F(EdicaoVendaTest, TheQuantityIsCheckedAgainstTheStock)
{
    parametro("ESTOQUEN", "NAO");
    const Venda::DocumentoVenda v = novo(TrVenda, PlVista);
    auto e = edicao();
    e->novaLinha();
    ASSERT_TRUE(e->codigoBarras(QStringLiteral("7890000000017"), v.cabecalho, 1.0, 1, QString()).ok());
    for (const std::optional<double> q : {std::optional<double>(), std::optional<double>(0), std::optional<double>(-5)}) {
        const Resultado<> r = e->quantidade(q, v.cabecalho, 1.0);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.recusa().mensagem, Venda::Mensagem::SemQuantidade);
        EXPECT_EQ(r.recusa().campo, Venda::Campos::Quantidade);
    }
    const Resultado<> acima = e->quantidade(150, v.cabecalho, 1.0);
    ASSERT_FALSE(acima.ok());
    EXPECT_EQ(acima.recusa().mensagem, Venda::Mensagem::estoqueInsuficiente(100));
    EXPECT_EQ(acima.recusa().tipo, Dialogs::Kind::Info);
    EXPECT_TRUE(acima.recusa().campo.isEmpty());

    ASSERT_TRUE(e->quantidade(3, v.cabecalho, 1.0).ok());
    EXPECT_TRUE(e->quantidadeConferida(3));
    EXPECT_EQ(e->linha().valorTotal.texto(), QStringLiteral("30,00"));
    // The stock changed after the fill: the quantity left again sees it.
    exec("DELETE FROM ESTOQUE WHERE EST_CODIGO_PRO = 1");
    const Resultado<> sem = e->quantidade(4, v.cabecalho, 1.0);
    ASSERT_FALSE(sem.ok());
    EXPECT_EQ(sem.recusa().mensagem, Venda::Mensagem::SemLinhaEstoque);
    EXPECT_EQ(sem.recusa().campo, Venda::Campos::CodigoBarras);
}

// The price against the basis and the discount limit (10 %).
TEST_F(EdicaoVendaTest, ThePriceAgainstTheDiscountLimit)
{
    exec("UPDATE USUARIO SET TIPO = NULL WHERE CODUSUARIO = 1");
    const Venda::DocumentoVenda v = novo(TrVenda, PlVista);
    struct Caso {
        double preco;
        bool senhaCerta;
        Venda::EdicaoVenda::Preco resultado;
        double fica;
    };
    using P = Venda::EdicaoVenda::Preco;
    for (const Caso &c : {Caso{9.5, false, P::Aceito, 9.5}, Caso{8.0, false, P::SenhaErrada, 10.0},
                          Caso{8.0, true, P::Liberado, 8.0}, Caso{0.0, false, P::Zero, 10.0}}) {
        SCOPED_TRACE(c.preco);
        auto e = edicao();
        e->novaLinha();
        ASSERT_TRUE(e->codigoBarras(QStringLiteral("7890000000017"), v.cabecalho, 1.0, 2, QString()).ok());
        bool pediu = false;
        EXPECT_EQ(e->preco(c.preco, [&] { pediu = true; return c.senhaCerta; }), c.resultado);
        EXPECT_EQ(pediu, c.resultado == P::Liberado || c.resultado == P::SenhaErrada);
        EXPECT_DOUBLE_EQ(e->linha().precoUnitario, c.fica);
        EXPECT_EQ(e->linha().valorTotal, Venda::totalLinha(2, c.fica));
        EXPECT_EQ(e->precoLiberado(), c.resultado == P::Liberado);
    }
}

// Posting lines without a window: the first writes the document, the next
// only their line; the stock follows; the line being entered is cleared.
TEST_F(EdicaoVendaTest, PostingLinesStoresThemWithTheirStock)
{
    Venda::DocumentoVenda v = novo(TrVenda, PlVista);
    auto e = edicao();
    for (int i = 0; i < 3; ++i) {
        e->novaLinha();
        ASSERT_TRUE(e->codigoBarras(QStringLiteral("7890000000017"), v.cabecalho, 1.0, 2, QString()).ok());
        ASSERT_TRUE(e->quantidade(2, v.cabecalho, 1.0).ok());
        const Venda::EdicaoVenda::Lancamento l = valorDe(e->lanca(v));
        EXPECT_FALSE(e->emInsercao());
        EXPECT_EQ(l.resultado.documento.has_value(), i == 0);
        v = l.resultado.documento ? *l.resultado.documento : Venda::AbreVenda(db(), l.resultado.cabecalho.codigo);
    }
    EXPECT_EQ(linhasGravadas(v.cabecalho.codigo), 3);
    EXPECT_DOUBLE_EQ(estoque(Parafuso), 94);
    EXPECT_EQ(v.cabecalho.valorTotal.texto(), QStringLiteral("60,00"));
    const Venda::ResultadoLinha r = valorDe(e->exclui(v, v.linhas[0].id));
    EXPECT_EQ(r.cabecalho.valorTotal.texto(), QStringLiteral("40,00"));
    EXPECT_DOUBLE_EQ(estoque(Parafuso), 96);
}

// The save without a window: a refusal names the field and writes nothing;
// the save that goes through stores the document.
TEST_F(EdicaoVendaTest, TheSaveRefusesNamingTheFieldOrStores)
{
    Venda::DocumentoVenda v = novo(TrVenda, PlVista);
    auto e = edicao();
    e->novaLinha();
    ASSERT_TRUE(e->codigoBarras(QStringLiteral("7890000000017"), v.cabecalho, 1.0, 1, QString()).ok());
    v = *valorDe(e->lanca(v)).resultado.documento;

    Venda::DocumentoVenda acima = v;
    acima.cabecalho.entrada = Dinheiro::doBanco(50.0);
    const Resultado<> entrada = Venda::EdicaoVenda::confereEntrada(acima);
    ASSERT_FALSE(entrada.ok());
    EXPECT_EQ(entrada.recusa().mensagem, Venda::Mensagem::EntradaAcimaDoTotal);
    EXPECT_EQ(entrada.recusa().campo, Venda::Campos::Entrada);
    const auto r1 = e->grava(acima, true);
    ASSERT_FALSE(r1.ok());
    EXPECT_EQ(r1.recusa().mensagem, Venda::Mensagem::EntradaAcimaDoTotal);
    EXPECT_EQ(r1.recusa().campo, Venda::Campos::Entrada);
    EXPECT_EQ(linhasDeCaixa(v.cabecalho.codigo), 0);

    Venda::DocumentoVenda semVendedor = v;
    semVendedor.cabecalho.vendedor = 99; // no such seller
    const auto r2 = e->grava(semVendedor, true);
    ASSERT_FALSE(r2.ok());
    EXPECT_EQ(r2.recusa().mensagem, Venda::Mensagem::SemVendedor);
    EXPECT_EQ(r2.recusa().campo, Venda::Campos::Vendedor);

    const auto r3 = e->grava(v, true);
    ASSERT_TRUE(r3.ok()) << r3.recusa().mensagem.toStdString();
    EXPECT_EQ(r3->documento.cabecalho.valorTotal.texto(), QStringLiteral("10,00"));
    EXPECT_EQ(linhasDeCaixa(v.cabecalho.codigo), 1);
}

// The bar code as typed, before any product is read: refused by value.
TEST(CodigoBarrasVenda, RefusesByValue)
{
    const struct {
        const char *digitado;
        bool completa;
        const char *resultado; // the code searched
        QString recusa;         // or the refusal
    } casos[] = {
        {" 7890000000017 ", false, "7890000000017", {}},
        {"17", true, "0000000000017", {}},
        {"12A", false, "12A", {}},
        {"12A", true, nullptr, Venda::Mensagem::codigoBarrasInvalido("12A")},
        {"   ", true, nullptr, Venda::Mensagem::SemCodigo},
        {"", false, nullptr, Venda::Mensagem::SemCodigo},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.digitado);
        const Resultado<QString> r = Venda::codigoBarras(QString::fromUtf8(c.digitado), c.completa);
        ASSERT_EQ(r.ok(), c.recusa.isEmpty());
        if (r.ok())
            EXPECT_EQ(*r, QString::fromUtf8(c.resultado));
        else
            EXPECT_EQ(r.recusa().mensagem, c.recusa);
    }
}
