// A sale's cash rows found by the document and their kind (other rows that
// carry the same number stay untouched), deletion refused while the sale has
// receivables, the header discount's arithmetic and the down payment's
// receipt lines.
#include "sales/VendaFixture.h"

#include "sales/document/logic/CaixaVenda.h"
#include "sales/document/logic/DescontoVenda.h"
#include "sales/receipts/logic/ReciboEntrada.h"

using namespace VendaTeste;
using Venda::DocumentoVenda;

namespace {

Dinheiro reaisCaixa(const char *texto)
{
    return *Dinheiro::doTexto(QString::fromLatin1(texto));
}

class CaixaVendaTest : public VendaTest {
protected:
    // A counter sale of 20 screws (200,00) with a down payment, saved once:
    // its own cash row and the down payment's.
    DocumentoVenda vendaComEntrada()
    {
        DocumentoVenda v = novo(TrVenda, PlVista, ClientePR, QStringLiteral("71"));
        v.linhas << linha(v, Parafuso, 20);
        v.cabecalho.entrada = reaisCaixa("50,00");
        return grava(posta(v), true).documento;
    }
    // Another row of the cash book carrying `documento` in CODDOCUMENTO.
    int outraLinha(int documento, const QVariant &plano, const QVariant &marca, const QString &descricao)
    {
        const int codigo = scalar("SELECT COALESCE(MAX(CODCAIXA), 0) + 1 FROM CAIXA").toInt();
        exec("INSERT INTO CAIXA (CODCAIXA, DATA, CODDOCUMENTO, CCREDITO, COD_TIPO_VENDA, ABERTURA_FECH, DESCRICAO, "
             "CODEMPRESA, PROCESSO) VALUES (?, '2026-11-02', ?, 7, ?, ?, ?, 1, 9)",
             {codigo, documento, plano, marca, descricao});
        return codigo;
    }
};

TEST_F(CaixaVendaTest, RowsOfOtherKindsWithTheSameNumberAreNeverTakenForTheSalesRows)
{
    const DocumentoVenda v = vendaComEntrada();
    const int cod = v.cabecalho.codigo;
    ASSERT_EQ(linhasDeCaixa(cod), 2);
    // A booklet payment of the document (no plan) and the settlement of a
    // title whose number is the sale's key (its collection code in the plan
    // column), both of another day and till.
    const int carne = outraLinha(cod, QVariant(), QVariant(), QStringLiteral(" CARNE PARCELA 1"));
    const int baixa = outraLinha(cod, PlVista, QVariant(), QStringLiteral("Baixa [  - 5 MARIA Rec.: 7,00 Troco: 0,00 ]"));
    const int sangria = outraLinha(cod, QVariant(), QStringLiteral("S"), QStringLiteral("Pagamento [ 9 - FORNECEDOR ]"));

    // Saved again with another discount and down payment: the sale's row and
    // the down payment's follow, the others keep their amount.
    DocumentoVenda w = v;
    w.cabecalho.desconto = reaisCaixa("20,00");
    w.cabecalho.entrada = reaisCaixa("60,00");
    const Venda::ResultadoGravacao r = grava(w, false);
    ASSERT_TRUE(r.caixa.has_value());
    EXPECT_EQ(scalar("SELECT CCREDITO FROM CAIXA WHERE CODCAIXA = ?", {*r.caixa}).toDouble(), 180.0);
    EXPECT_EQ(r.entrada.entrada, Venda::Entrada::Atualizada);
    EXPECT_EQ(scalar("SELECT CCREDITO FROM CAIXA WHERE CODCAIXA = ?", {*r.entrada.caixa}).toDouble(), 60.0);
    for (int outra : {carne, baixa, sangria})
        EXPECT_EQ(scalar("SELECT CCREDITO FROM CAIXA WHERE CODCAIXA = ?", {outra}).toDouble(), 7.0) << outra;
    EXPECT_EQ(r.documento.cabecalho.status, QStringLiteral("Pago"));

    // The sale's rows moved to another day and till are still the sale's:
    // deleting it removes both, and only them.
    exec("UPDATE CAIXA SET DATA = '2026-10-01', PROCESSO = 8 WHERE CODCAIXA IN (?, ?)", {*r.caixa, *r.entrada.caixa});
    const Venda::Ambiente a = ambiente();
    const Venda::ResultadoExclusao e =
        valorDe(emUmaTransacao([&](Transaction &tx) { return Venda::ExcluiVenda(tx, cod, a); }));
    EXPECT_TRUE(e.caixaExcluido);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM CAIXA WHERE CODCAIXA IN (?, ?)", {*r.caixa, *r.entrada.caixa}).toInt(), 0);
    EXPECT_EQ(linhasDeCaixa(cod), 3);
    EXPECT_EQ(estoque(Parafuso), 100);
}

TEST_F(CaixaVendaTest, DeletionIsRefusedWhileTheSaleHasBookletInstalmentsOrReceivables)
{
    const Venda::Ambiente a = ambiente();
    struct Caso {
        const char *nome;
        const char *sql; // binds the sale's key
        bool recusa;
    } const casos[] = {
        {"booklet instalment", "INSERT INTO CARNE (COD_CARNE, NUM_PRES, SITUACAO) VALUES (?, 1, 'Nao Paga')", true},
        {"receivable title",
         "INSERT INTO CONTA (CONT_CODIGO, CONT_CODENTRADA, CONT_TIPOCONTA, CONT_ESPECIECONTA, CONT_SITUACAO) "
         "VALUES (900, ?, 2, 4, 'Paga')",
         true},
        {"payable of a note with the same number",
         "INSERT INTO CONTA (CONT_CODIGO, CONT_CODENTRADA, CONT_TIPOCONTA, CONT_ESPECIECONTA, CONT_SITUACAO) "
         "VALUES (901, ?, 1, 3, 'Nao Paga')",
         false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const DocumentoVenda v = vendaComEntrada();
        const int cod = v.cabecalho.codigo;
        exec(QString::fromLatin1(c.sql), {cod});
        const QString recusa = this->recusa([&](Transaction &tx) { return Venda::ExcluiVenda(tx, cod, a); });
        EXPECT_EQ(recusa, c.recusa ? Venda::Mensagem::ComParcelas : QString());
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM ORCAMENTO WHERE CODORCAMENTO = ?", {cod}).toInt(), c.recusa ? 1 : 0);
        EXPECT_EQ(linhasDeCaixa(cod), c.recusa ? 2 : 0);
        exec("DELETE FROM CARNE");
        exec("DELETE FROM CONTA");
        if (c.recusa)
            valorDe(emUmaTransacao([&](Transaction &tx) { return Venda::ExcluiVenda(tx, cod, a); }));
        EXPECT_EQ(estoque(Parafuso), 100);
    }
}

// An amount the cash row cannot keep is refused, naming it, for the new row
// and for the row written again; nothing is written either way.
TEST_F(CaixaVendaTest, AnAmountTheCashRowCannotKeepIsRefusedAndNothingIsWritten)
{
    const DocumentoVenda v = vendaComEntrada();
    const int cod = v.cabecalho.codigo;
    const int linhas = scalar("SELECT COUNT(*) FROM CAIXA").toInt();
    const int propria = scalar("SELECT MIN(CODCAIXA) FROM CAIXA WHERE CODDOCUMENTO = ?", {cod}).toInt();
    const double antes = scalar("SELECT CCREDITO FROM CAIXA WHERE CODCAIXA = ?", {propria}).toDouble();
    const Dinheiro demais = Dinheiro::deCentavos(Dinheiro::MaximoCentavos + 1);
    const struct {
        const char *nome;
        bool nova;
    } casos[] = {{"nova", true}, {"regravada", false}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        Venda::LancamentoVenda l;
        l.codigo = c.nova ? -1 : propria;
        l.data = QDate(2026, 12, 13);
        l.documento = cod;
        l.credito = demais;
        l.empresa = 1;
        l.processo = 1;
        l.tipoVenda = PlVista;
        const Resultado<> r = emUmaTransacao([&](Transaction &tx) -> Resultado<> {
            if (!c.nova)
                return Venda::atualizaLancamento(tx, l);
            if (const Resultado<int> novo = Venda::insereLancamento(tx, l); !novo)
                return novo.recusa();
            return {};
        });
        ASSERT_FALSE(r.ok());
        EXPECT_TRUE(r.recusa().mensagem.startsWith(QStringLiteral("Crédito: \""))) << r.recusa().mensagem.toStdString();
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM CAIXA").toInt(), linhas);
        EXPECT_EQ(scalar("SELECT CCREDITO FROM CAIXA WHERE CODCAIXA = ?", {propria}).toDouble(), antes);
    }
}

TEST(DescontoVenda, PercentageOrAmountWithItsLabelAndLimit)
{
    struct Caso {
        bool percentual;
        double digitado;
        const char *subtotal;
        int limite;
        std::optional<QString> valor; // nothing: refused
        QString rotulo;
        bool acima;
    } const casos[] = {
        {true, 5, "200,00", 10, "10,00", "5,00 %", false},
        {true, 15, "200,00", 10, "30,00", "15,00 %", true},
        {true, 10, "200,00", 10, "20,00", "10,00 %", false},   // at the limit: no password
        {true, 12.5, "99,99", 10, "12,50", "12,50 %", true},    // 12,49875 to the cent, half away from zero
        {true, 0, "200,00", 10, "0,00", "0,00 %", false},
        {true, 100, "200,00", 10, "200,00", "100,00 %", true},
        {true, 101, "200,00", 10, std::nullopt, "", false},    // the total would be negative
        {false, 30, "200,00", 10, "30,00", "15 %", true},
        {false, 10, "200,00", 10, "10,00", "05 %", false},
        {false, 21, "200,00", 10, "21,00", "11 %", true},      // 10,5 % shows 11 and is above
        {false, 20.01, "200,00", 10, "20,01", "10 %", true},   // 10,005 %: above, though shown 10
        {false, 250, "200,00", 10, std::nullopt, "", false},
        {false, -1, "200,00", 10, std::nullopt, "", false},
        {false, 5, "0,00", 10, std::nullopt, "", false},
    };
    for (const Caso &c : casos) {
        const auto d = Venda::calculaDesconto(c.percentual, c.digitado, reaisCaixa(c.subtotal), c.limite);
        const std::string nome = (c.percentual ? "percent " : "amount ") + std::to_string(c.digitado);
        ASSERT_EQ(d.has_value(), c.valor.has_value()) << nome;
        if (!d)
            continue;
        EXPECT_EQ(d->valor.texto(), *c.valor) << nome;
        EXPECT_EQ(d->rotulo, c.rotulo) << nome;
        EXPECT_EQ(d->acimaDoLimite, c.acima) << nome;
    }
}

TEST(ReciboEntrada, LinesInTheirOrderAndLayout)
{
    Venda::DadosReciboEntrada d;
    d.nome = QStringLiteral("LOJA DO ZE");
    d.endereco = QStringLiteral("RUA DAS FLORES, 10");
    d.cnpj = QStringLiteral("12.345.678/0001-95");
    d.ie = QStringLiteral("9012345678");
    d.telefone = QStringLiteral("(41)3333-4444");
    d.loja = QStringLiteral("01");
    d.codOrcamento = 4321;
    d.data = QDate(2026, 12, 10);
    d.entrada = reaisCaixa("1.250,50");
    d.codCliente = 5;
    d.nomeCliente = QStringLiteral("MARIA DA SILVA");
    d.emitido = QDateTime(QDate(2026, 12, 13), QTime(10, 5, 9));
    const QString b47(47, QLatin1Char(' ')), b44(44, QLatin1Char(' '));
    const QStringList esperado = {"LOJA DO ZE",
                                  b47,
                                  "RUA DAS FLORES, 10 ",
                                  "CNPJ:12.345.678/0001-95  IE:9012345678",
                                  "(41)3333-4444",
                                  b44,
                                  b44,
                                  "    RECIBO DE ENTRADA   LJ : 01 Documento : 4321",
                                  b47,
                                  "CLIENTE",
                                  "Codigo : 5",
                                  "Nome   : MARIA DA SILVA",
                                  " Parcela      Vencto         Valor",
                                  "  1/1       10/12/2026         1.250,50",
                                  b44,
                                  b44,
                                  "-.                     13/12/2026 10:05:09"};
    EXPECT_EQ(Venda::linhasReciboEntrada(d), esperado);
}

} // namespace
