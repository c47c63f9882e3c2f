// The payment codes of a new parameters row (PGT_*), which the Elgin and
// Dataregis closings send to the printer as the form of each payment: with
// them a new till pays its coupons in cash, cheque, on credit and (Elgin)
// by card without anyone filling them in first.
#include "PdvTest.h"

#include "fiscal/logic/Dllg2Api.h"
#include "fiscal/logic/ElginApi.h"
#include "fiscal/logic/EmuladorEcf.h"

namespace {

struct Pagamento {
    const char *coluna; // PARAMETROS column with the form's code
    const char *nome;   // name the Dataregis closing sends with it
    const char *valor;
};

struct Caso {
    const char *tender;
    std::vector<Pagamento> pagamentos;
    QStringList formas; // as the printer records them
};

const std::vector<Caso> &casos()
{
    static const std::vector<Caso> c = {
        {"cash", {{"PGT_DINHEIRO", "Dinheiro", "12,00"}}, {QStringLiteral("Dinheiro")}},
        {"cheque with a down payment",
         {{"PGT_DINHEIRO", "ENTRADA", "4,00"}, {"PGT_CHEQUE", "Cheque", "6,00"}},
         {QStringLiteral("Dinheiro"), QStringLiteral("Cheque")}},
        {"credit with a down payment",
         {{"PGT_DINHEIRO", "ENTRADA", "4,00"}, {"PGT_PRAZO", "Prazo ou Boleto", "6,00"}},
         {QStringLiteral("Dinheiro"), QStringLiteral("Prazo")}},
        {"card", {{"PGT_CARTAO", "Cartao", "10,00"}}, {QStringLiteral("Cartao")}},
    };
    return c;
}

QStringList formasDoCupom(const Ecf::EmuladorEcf &ecf)
{
    QStringList r;
    if (ecf.estado().cupom)
        for (const Ecf::Pagamento &p : ecf.estado().cupom->pagamentos)
            r << p.forma;
    return r;
}

} // namespace

TEST_F(PdvTest, ANewParametersRowPaysElginAndDataregisCouponsWithTheVendorsCodes)
{
    // The fixture's parameters database is a new one: its row is the one a
    // new workstation gets.
    for (const char *coluna : {"PGT_DINHEIRO", "PGT_CHEQUE", "PGT_CARTAO", "PGT_PRAZO"})
        EXPECT_FALSE(DM->parametro(QString::fromLatin1(coluna)).toString().trimmed().isEmpty()) << coluna;

    for (const int tipo : {int(Pdv::ImpressoraElgin), int(Pdv::ImpressoraDataregis)}) {
        SCOPED_TRACE(tipo == Pdv::ImpressoraElgin ? "Elgin" : "Dataregis");
        Pdv::ImpressoraCaixa &caixa = Pdv::impressoraCaixa();
        caixa.fecha();
        QString erro;
        ASSERT_TRUE(caixa.abre(tipo, pastaEcf(), &erro)) << erro.toStdString();
        Ecf::clDataregis *dataregis = caixa.DriverDataregis();
        Ecf::AcessoElgin *elgin = caixa.acessoElgin();
        if (tipo == Pdv::ImpressoraDataregis) {
            ASSERT_EQ(dataregis->IniciaDriver(QStringLiteral("COM1")), 0);
        } else {
            ASSERT_NE(elgin, nullptr);
            ASSERT_EQ(elgin->ElginAbrePortaSerial(), 1);
        }
        for (const Caso &c : casos()) {
            // The Dataregis closing sends no payment for a card.
            if (tipo == Pdv::ImpressoraDataregis && QByteArray(c.tender) == "card")
                continue;
            SCOPED_TRACE(c.tender);
            dialogs->clear();
            if (tipo == Pdv::ImpressoraElgin) {
                ASSERT_EQ(elgin->ElginAbreCupom(QString(), QString(), QString()), 1);
                ASSERT_EQ(elgin->ElginVendeItem(QStringLiteral("789"), QStringLiteral("ARROZ"), QStringLiteral("01"),
                                                QStringLiteral("F"), QStringLiteral("1,000"), 2, QStringLiteral("10,00"),
                                                QStringLiteral("$"), QStringLiteral("0")),
                          1);
                for (const Pagamento &p : c.pagamentos)
                    EXPECT_EQ(elgin->ElginEfetuaFormaPagamento(DM->parametro(QString::fromLatin1(p.coluna)).toString(),
                                                               QString::fromLatin1(p.valor)),
                              1)
                        << p.coluna;
            } else {
                ASSERT_EQ(dataregis->AbreCupomFiscal(QString(), QString(), QString()), 0);
                ASSERT_EQ(dataregis->VendaDeItem(QString(), QStringLiteral("01"), QString(), QStringLiteral("789"),
                                                 QString(), QStringLiteral("ARROZ"), QStringLiteral("F"),
                                                 QStringLiteral("10,00"), QStringLiteral("1,000"), QStringLiteral("0")),
                          0);
                for (const Pagamento &p : c.pagamentos)
                    EXPECT_EQ(dataregis->PagaCupom(DM->parametro(QString::fromLatin1(p.coluna)).toString(),
                                                   QString::fromLatin1(p.nome), QString(), QString::fromLatin1(p.valor)),
                              0)
                        << p.coluna;
            }
            EXPECT_EQ(formasDoCupom(*caixa.emulador()), c.formas);
            // Whatever was paid, the coupon ends so the next one can open.
            if (tipo == Pdv::ImpressoraElgin) {
                if (elgin->ElginTerminaFechamentoCupom(QStringLiteral("MD5: x")) != 1)
                    elgin->ElginCancelaCupom();
            } else if (dataregis->EncerraDocumento(QString(), QStringLiteral("x")) != 0) {
                (void)caixa.emulador()->cancelaCupom();
            }
        }
        caixa.fecha();
    }
}
