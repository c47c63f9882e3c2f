// The grand-total and serial gate of the till's fiscal actions, on the
// emulated Bematech printer: what blocks, what passes, and how a block is
// lifted.
#include "VendaTeste.h"

#include "fiscal/logic/BematechApi.h"
#include "fiscal/logic/FalhasEcf.h"
#include "pos/fiscalmenu/logic/PortaoFiscal.h"
#include "support/ScriptedDialogs.h"

namespace {

using Pdv::OrigemPortao;

// Enciphers a plain value as the till's parameters hold it, so the cases can be written in
// readable digits.
QString cifraPortao(const QString &t)
{
    return Ecf::EmuladorEcf::cifra(t);
}

// SetUp() leaves the till in a state that passes the gate: an emulated Bematech, its own serial
// recorded and a recorded total of zero. Each test then upsets one of these through registra() or
// falhas(), runs the gate, and reads the outcome from the block flag and the dialogs.
class PortaoFiscal : public VendaTeste::Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        impressora(Pdv::ImpressoraBematech);
        // Twenty characters and the terminating NUL.
        char serie[21] = {};
        Pdv::bematech()->Bematech_FI_NumeroSerieMFD(serie);
        serieImpressora = QString::fromLatin1(serie).trimmed();
        // GateTable cuts the serial at its 14th and 15th characters and refills it to 20, so
        // another length would make those cases meaningless.
        ASSERT_EQ(serieImpressora.size(), 20);
        registra(cifraPortao(QStringLiteral("0")), cifraPortao(serieImpressora));
        dialogs->clear();
    }

    void registra(const QString &gt, const QString &serie)
    {
        parametros({{QStringLiteral("R1_PAF_GT"), gt}, {QStringLiteral("ECF_NUMERO_FABRICACAO"), serie}});
    }

    bool temCaixa(const QString &texto) const
    {
        // Looks through all the dialogs shown for an exact text, so a message is found even when
        // another followed it.
        for (const auto &s : dialogs->shown())
            if (s.text == texto)
                return true;
        return false;
    }

    // A reference into the live state, so tests can set the flag as well as read it. The table
    // uses three values: empty, NAO and SIM, where SIM means blocked.
    QString &bloqueio() { return Pdv::estadoPdv().BloqueioFiscal; }

    QString serieImpressora;
};

TEST_F(PortaoFiscal, GateTable)
{
    enum Mensagem { Nenhuma, Gt, Serie, SemResposta };
    struct Caso {
        const char *nome;
        int tipo;
        bool desligada;
        // Functions rather than strings, because the serial is known only once the printer has
        // been read; the total's functions ignore the argument.
        std::function<QString(const QString &)> gt;    // from the printer's serial
        std::function<QString(const QString &)> serie; // idem
        QString antes;
        QString depois;
        Mensagem mensagem;
    };
    auto gtZero = [](const QString &) { return cifraPortao(QStringLiteral("0")); };
    auto mesmaSerie = [](const QString &s) { return cifraPortao(s); };
    // The serial rows pin the comparison to 15 characters: left(15) plus XXXXX differs only from
    // the 16th on and passes, while replacing just the 15th blocks. In the total rows the printer
    // stands at zero, so an enciphered "0" and 21 enciphered zeros both match, whereas "100", an
    // empty value and digits stored without enciphering do not.
    const std::vector<Caso> casos{
        {"another printer: nothing asked, flag kept", Pdv::ImpressoraDaruma, false,
         [](const QString &) { return QString(); }, mesmaSerie, QString(), QString(), Nenhuma},
        {"another printer keeps a block", Pdv::ImpressoraElgin, false, gtZero, mesmaSerie, QStringLiteral("SIM"),
         QStringLiteral("SIM"), Nenhuma},
        {"printer off blocks", Pdv::ImpressoraBematech, true, gtZero, mesmaSerie, QString(), QStringLiteral("SIM"),
         SemResposta},
        {"empty grand total", Pdv::ImpressoraBematech, false, [](const QString &) { return QString(); }, mesmaSerie,
         QString(), QStringLiteral("SIM"), Gt},
        {"grand total typed in plain digits", Pdv::ImpressoraBematech, false,
         [](const QString &) { return QStringLiteral(" 000000012345 "); }, mesmaSerie, QString(),
         QStringLiteral("SIM"), Gt},
        {"grand total with leading zeros equals the printer's", Pdv::ImpressoraBematech, false,
         [](const QString &) { return cifraPortao(QString(21, QLatin1Char('0'))); }, mesmaSerie, QString(), QString(),
         Nenhuma},
        {"grand total without leading zeros equals the printer's", Pdv::ImpressoraBematech, false, gtZero,
         mesmaSerie, QStringLiteral("NAO"), QStringLiteral("NAO"), Nenhuma},
        {"another grand total", Pdv::ImpressoraBematech, false,
         [](const QString &) { return cifraPortao(QStringLiteral("100")); }, mesmaSerie, QString(), QStringLiteral("SIM"),
         Gt},
        {"no serial recorded", Pdv::ImpressoraBematech, false, gtZero, [](const QString &) { return QString(); },
         QString(), QStringLiteral("SIM"), Serie},
        {"serials equal in their first 15 characters", Pdv::ImpressoraBematech, false, gtZero,
         [](const QString &s) { return cifraPortao(s.left(15) + QStringLiteral("XXXXX")); }, QString(), QString(),
         Nenhuma},
        {"serials that differ in their first 15 characters", Pdv::ImpressoraBematech, false, gtZero,
         [](const QString &s) { return cifraPortao(s.left(14) + QStringLiteral("X") + s.mid(15)); }, QString(),
         QStringLiteral("SIM"), Serie},
        {"a gate that passes leaves an earlier block", Pdv::ImpressoraBematech, false, gtZero, mesmaSerie,
         QStringLiteral("SIM"), QStringLiteral("SIM"), Nenhuma},
    };
    // Twelve cases for three origins, 36 runs; the expected flag and message are the same whatever
    // the origin.
    for (OrigemPortao origem : {OrigemPortao::Principal, OrigemPortao::Venda, OrigemPortao::MenuFiscal}) {
        for (const Caso &c : casos) {
            SCOPED_TRACE(std::string(c.nome) + " / origem " + std::to_string(int(origem)));
            // Sets the printer up again for each case. The row after the switched-off one expects
            // the total's message, so the earlier fault must be gone by then; a case's own fault
            // is therefore set after this call.
            impressora(c.tipo);
            if (c.desligada) {
                Ecf::Falhas f;
                f.desligada = true;
                falhas(f);
                // The sale screen's check asks whether to go on.
                if (origem == OrigemPortao::Venda)
                    dialogs->answerNo();
            }
            registra(c.gt(serieImpressora), c.serie(serieImpressora));
            // The whole state is renewed before the flag is set; in the reverse order the case's
            // starting value would be wiped.
            Pdv::estadoPdv() = Pdv::EstadoPdv();
            bloqueio() = c.antes;
            dialogs->clear();

            Pdv::VerificaGtSerie(origem);

            EXPECT_EQ(bloqueio(), c.depois);
            // Every message is checked both ways: the expected one must appear and the other two
            // must not.
            EXPECT_EQ(temCaixa(Pdv::mensagemGtDiferente()), c.mensagem == Gt);
            EXPECT_EQ(temCaixa(Pdv::mensagemSerieDiferente()), c.mensagem == Serie);
            EXPECT_EQ(temCaixa(Pdv::mensagemImpressoraSemResposta()), c.mensagem == SemResposta);
            // Here no dialog at all may appear, not even one outside the three compared above.
            if (c.mensagem == Nenhuma) {
                EXPECT_TRUE(dialogs->shown().empty()) << dialogs->last().toStdString();
            }
            // An answer still queued would mean the sale screen's question was never asked.
            EXPECT_FALSE(dialogs->pendingAnswers());
        }
    }
}

TEST_F(PortaoFiscal, APrinterThatAnswersAgainLiftsOnlyItsOwnBlock)
{
    Ecf::Falhas desligada;
    desligada.desligada = true;
    falhas(desligada);
    Pdv::VerificaGtSerie(OrigemPortao::MenuFiscal);
    EXPECT_EQ(bloqueio(), QStringLiteral("SIM"));

    // Still off: still blocked.
    Pdv::VerificaGtSerie(OrigemPortao::MenuFiscal);
    EXPECT_EQ(bloqueio(), QStringLiteral("SIM"));

    // Default faults mean a printer that answers. The recorded values still match, so the gate
    // passes and the flag returns to empty, not to NAO.
    falhas(Ecf::Falhas());
    Pdv::VerificaGtSerie(OrigemPortao::MenuFiscal);
    EXPECT_EQ(bloqueio(), QString());

    // A block for a difference is not lifted by a later pass.
    registra(cifraPortao(QStringLiteral("5")), cifraPortao(serieImpressora));
    Pdv::VerificaGtSerie(OrigemPortao::Principal);
    EXPECT_EQ(bloqueio(), QStringLiteral("SIM"));
    // The recorded total equals the printer's zero again, so the comparison passes, yet SIM stays:
    // this block was raised by a difference, not by silence. The next test shows what lifts it.
    registra(cifraPortao(QStringLiteral("0")), cifraPortao(serieImpressora));
    Pdv::VerificaGtSerie(OrigemPortao::Principal);
    EXPECT_EQ(bloqueio(), QStringLiteral("SIM"));
}

TEST_F(PortaoFiscal, ADayOperationLiftsTheBlockOnlyWhenTheComparisonPassesAgain)
{
    registra(cifraPortao(QStringLiteral("5")), cifraPortao(serieImpressora));
    Pdv::VerificaGtSerie(OrigemPortao::Principal);
    ASSERT_EQ(bloqueio(), QStringLiteral("SIM"));

    // The first check has already shown the total's message; without clearing it, the later
    // expectation would hold even if liberaBloqueioFiscal() said nothing.
    dialogs->clear();
    // The comparison is made anew, 5 recorded against the printer's 0, so the call returns false
    // and keeps the block.
    EXPECT_FALSE(Pdv::liberaBloqueioFiscal());
    EXPECT_EQ(bloqueio(), QStringLiteral("SIM"));
    EXPECT_TRUE(temCaixa(Pdv::mensagemGtDiferente()));

    registra(cifraPortao(QStringLiteral("0")), cifraPortao(serieImpressora));
    EXPECT_TRUE(Pdv::liberaBloqueioFiscal());
    EXPECT_EQ(bloqueio(), QString());
}

TEST_F(PortaoFiscal, OnTheFiscalMenuTheStatusReadDecides)
{
    // The power-on query fails once, the status read answers: the menu's
    // gate goes on (and passes), the other two stop at the query and block.
    for (OrigemPortao origem : {OrigemPortao::MenuFiscal, OrigemPortao::Principal}) {
        SCOPED_TRACE(int(origem));
        Ecf::Falhas f;
        // The failing result is armed for the next call of this one function, so it is set again
        // for each origin.
        f.proximoResultado.insert(QStringLiteral("Bematech_FI_VerificaImpressoraLigada"), -6);
        falhas(f);
        // A passing gate leaves an existing block for a difference alone, so each origin starts
        // from an empty flag to show its own result.
        Pdv::estadoPdv() = Pdv::EstadoPdv();
        Pdv::VerificaGtSerie(origem);
        EXPECT_EQ(bloqueio(), origem == OrigemPortao::MenuFiscal ? QString() : QStringLiteral("SIM"));
    }
}

} // namespace
