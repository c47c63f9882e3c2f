/*
 * Carries a sale from the till of VendaTeste into the payment panel, so that a test can pay it and
 * look at the outcome. SetUp writes the rows first; vendeArroz then starts a clean sale, and the
 * sale it returns goes to abrePagamento, which keeps the panel in `pagamento`. The panel is built
 * on that sale, so it is dropped before the sale is replaced or torn down.
 */
#pragma once
// A till with the four sale plans (one per tender, chosen by their first
// digit) and one without tender, two sellers, a client and a defaulting
// client, the supervisor password "segredo" and a cashier who is no
// supervisor.
#include "VendaTeste.h"

#include "core/PasswordHash.h"
#include "pos/payment/logic/PagamentoPainelPdv.h"
#include "support/ScriptedDialogs.h"

namespace PagamentoTeste {

using VendaTeste::Arroz;
using VendaTeste::Feijao;
using VendaTeste::Oleo;

// The plans' numbers.
inline constexpr int PlanoDinheiro = 1, PlanoCartao = 2, PlanoCheque = 3, PlanoPrazo = 4, PlanoSemFinalizadora = 5;
inline constexpr int ClienteBom = 7, ClienteDevedor = 8;

class Base : public VendaTeste::Base {
protected:
    void SetUp() override
    {
        VendaTeste::Base::SetUp();
        // The session runs as user 1, the same user whose TIPO the next statement clears.
        sessao().EditCodUSU = QStringLiteral("1");
        exec(QStringLiteral("UPDATE USUARIO SET TIPO = NULL WHERE CODUSUARIO = 1"));
        // The password is stored as a hash, so a test types the plain word and the stored value
        // cannot be compared with it directly.
        parametros({{QStringLiteral("SENHADESC"), PasswordHash::make(QStringLiteral("segredo"))},
                    {QStringLiteral("VALORDESCONTO"), 10},
                    {QStringLiteral("ACEITADESC"), QStringLiteral("NAO")}});
        // Plan 1 is updated, not inserted: this counts on the test database already having a row
        // with NUMERO 1.
        exec(QStringLiteral("UPDATE TIPOVENDA SET DESCRICAO = '1-A VISTA' WHERE NUMERO = 1"));
        plano(PlanoCartao, QStringLiteral("2-CARTAO"), 2);
        plano(PlanoCheque, QStringLiteral("3-CHEQUE"), 3);
        plano(PlanoPrazo, QStringLiteral("4-PRAZO 30 DIAS"), 4);
        plano(PlanoSemFinalizadora, QStringLiteral("9-SEM TIPO"), 0);
        TestDb::insereLinha(QStringLiteral("FUNCIONARIOS"),
                            {{QStringLiteral("CODIGO"), 1}, {QStringLiteral("NOME"), QStringLiteral("ANA CAIXA")}});
        TestDb::insereLinha(QStringLiteral("FUNCIONARIOS"),
                            {{QStringLiteral("CODIGO"), 2}, {QStringLiteral("NOME"), QStringLiteral("BRUNO VENDEDOR")}});
        cliente(ClienteBom, QStringLiteral("F"), QStringLiteral("11111111111"));
        cliente(ClienteDevedor, QStringLiteral("F"), QStringLiteral("22222222222"));
        // What sets client 8 apart from client 7 is this row; their CLIENTE rows differ just in
        // code, name and document.
        TestDb::insereLinha(QStringLiteral("INADIPLENTES"),
                            {{QStringLiteral("CODIGO"), 1}, {QStringLiteral("CODCLIENTE"), ClienteDevedor}});
    }
    void TearDown() override
    {
        pagamento.reset();
        VendaTeste::Base::TearDown();
    }

    void plano(int numero, const QString &descricao, int finalizadora)
    {
        TestDb::insereLinha(QStringLiteral("TIPOVENDA"), {{QStringLiteral("NUMERO"), numero},
                                                          {QStringLiteral("DESCRICAO"), descricao},
                                                          {QStringLiteral("COD_FINALIZADORA"), finalizadora}});
    }

    // A sale of `quantidade` x ARROZ (12,50) on the printer of `tipo`.
    Pdv::VendaPdv &vendeArroz(int tipo, const QString &quantidade)
    {
        // The panel must go before abreVenda destroys the sale it was built on.
        pagamento.reset();
        exec(QStringLiteral("DELETE FROM AUXILIOVENDA"));
        exec(QStringLiteral("DELETE FROM AUXILIO"));
        impressora(tipo);
        Pdv::VendaPdv &v = abreVenda();
        v.defineQuantidade(quantidade);
        EXPECT_TRUE(v.vende(Arroz).ok()) << dialogs->texts().join(" | ").toStdString();
        // Boxes from the selling step are forgotten, so a test sees just those the payment brings
        // up.
        dialogs->clear();
        return v;
    }

    // The payment panel opened on the sale.
    Pdv::PagamentoPainelPdv &abrePagamento(Pdv::VendaPdv &v)
    {
        pagamento = std::make_unique<Pdv::PagamentoPainelPdv>(v, db(), paramDb());
        // A refusal fails the test but does not stop it: the panel is returned even when it did
        // not open.
        const Resultado<> r = pagamento->abre();
        EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.recusa().mensagem.toStdString());
        return *pagamento;
    }

    // Needs an open emulated printer. The figure is a running count, so compare it before and
    // after an action.
    int gaveta() const { return Pdv::impressoraCaixa().emulador()->estado().gavetaAcionamentos; }

    static std::string texto(const Resultado<> &r) { return r.ok() ? "ok" : r.recusa().mensagem.toStdString(); }
    template <class T>
    static std::string texto(const Resultado<T> &r)
    {
        return r.ok() ? "ok" : r.recusa().mensagem.toStdString();
    }

    std::unique_ptr<Pdv::PagamentoPainelPdv> pagamento;
};

} // namespace PagamentoTeste
