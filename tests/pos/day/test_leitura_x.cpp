// The X reading from the till's main window on each vendor's printer: who
// asks first, what reaches the paper, and the Bematech last-Z check that
// stops the reading once the day is closed.
#include "VendaTeste.h"

#include "core/Clock.h"
#include "fiscal/logic/BematechApi.h"
#include "fiscal/logic/FalhasEcf.h"
#include "pos/day/logic/LeituraXPdv.h"
#include "support/ScriptedDialogs.h"

namespace {

// Each test puts a printer on the till, counts the readings already on its paper tape, calls
// Pdv::LeituraXPrincipal and compares the new count, the dialogs shown and, for a refused
// Bematech, the fiscal block left in estadoPdv().
class LeituraX : public VendaTeste::Base {
protected:
    // The till's printer of `tipo`; a Bematech gets its serial registered.
    void prepara(int tipo)
    {
        impressora(tipo);
        if (tipo == Pdv::ImpressoraBematech) {
            // Room for twenty characters and the terminator. The serial comes from the printer
            // itself, so the registered one matches; a different one stops the reading, as the
            // last test shows.
            char serie[21] = {};
            Pdv::bematech()->Bematech_FI_NumeroSerieMFD(serie);
            parametros({{QStringLiteral("R1_NUMERO_FABRICACAO"), QString::fromLatin1(serie).trimmed()}});
        }
        // This state outlives a single run, so a BloqueioFiscal left by one printer would
        // otherwise reach the next case of the loop.
        Pdv::estadoPdv() = Pdv::EstadoPdv();
        dialogs->clear();
    }

    int leiturasNaBobina() const { return bobina().filter(QStringLiteral("LEITURA X")).size(); }

    QStringList perguntas() const
    {
        QStringList r;
        for (const auto &s : dialogs->shown())
            if (s.kind == Dialogs::Kind::Question)
                r << s.title + QStringLiteral(": ") + s.text;
        return r;
    }
};

TEST_F(LeituraX, EachVendorPrintsTheReadingAskingOnlyWhereItShould)
{
    const QString pergunta = Pdv::PerguntaLeituraX;
    struct Caso {
        const char *nome;
        int tipo;
        QString titulo; // empty: no question
    };
    const std::vector<Caso> casos{
        {"Dataregis", Pdv::ImpressoraDataregis, Pdv::TituloLeituraX},
        {"Bematech", Pdv::ImpressoraBematech, Pdv::TituloLeituraX},
        {"Daruma", Pdv::ImpressoraDaruma, QString()},
        {"Sweda", Pdv::ImpressoraSweda, QString()},
        {"Elgin", Pdv::ImpressoraElgin, QStringLiteral("Leitura X")},
    };
    for (const Caso &c : casos) {
        for (bool sim : {true, false}) {
            SCOPED_TRACE(std::string(c.nome) + (sim ? " / yes" : " / no"));
            // A printer that asks nothing cannot be told no, so the five printers give eight runs:
            // three with both answers and two with yes only.
            if (!sim && c.titulo.isEmpty())
                continue;
            prepara(c.tipo);
            const int antes = leiturasNaBobina();
            // The answer is queued before the call because the question is asked inside it;
            // pendingAnswers() below then shows that it was used up.
            if (!c.titulo.isEmpty())
                sim ? dialogs->answerYes() : dialogs->answerNo();

            Pdv::LeituraXPrincipal();

            EXPECT_EQ(perguntas(), c.titulo.isEmpty() ? QStringList() : QStringList{c.titulo + QStringLiteral(": ") + pergunta});
            EXPECT_EQ(leiturasNaBobina(), antes + (sim ? 1 : 0));
            EXPECT_FALSE(dialogs->pendingAnswers());
            for (const auto &s : dialogs->shown())
                EXPECT_EQ(s.kind, Dialogs::Kind::Question) << s.text.toStdString();
        }
    }
}

TEST_F(LeituraX, ABematechWhoseDayIsClosedPrintsNothing)
{
    prepara(Pdv::ImpressoraBematech);
    ASSERT_EQ(Pdv::bematech()->Bematech_FI_ReducaoZ("", ""), 1);
    dialogs->clear();
    // The printer's day is the computer's (the Z is dated today).
    char data[7] = {}, hora[7] = {};
    Pdv::bematech()->Bematech_FI_DataHoraReducao(data, hora);
    // The printer gives the day as ddMMyy, so 050312 is reordered to 20120305 for the yyyyMMdd
    // format, with the century put in front by hand.
    Clock::setFixed(QDateTime(QDate::fromString(QStringLiteral("20") + QString::fromLatin1(data).mid(4, 2)
                                                    + QString::fromLatin1(data).mid(2, 2) + QString::fromLatin1(data).left(2),
                                                QStringLiteral("yyyyMMdd")),
                              QTime(18, 0)));
    // Counted after the Z, so nothing the reduction itself put on the tape is taken for a reading.
    const int antes = leiturasNaBobina();

    Pdv::LeituraXPrincipal();

    EXPECT_EQ(Pdv::estadoPdv().BloqueioFiscal, QStringLiteral("SIM"));
    EXPECT_TRUE(dialogs->last().contains(QStringLiteral("Redução Z Já emitida, CAIXA ENCERRADO !!! ")));
    EXPECT_TRUE(perguntas().isEmpty());
    EXPECT_EQ(leiturasNaBobina(), antes);
}

TEST_F(LeituraX, ABematechOfAnotherSerialPrintsNothing)
{
    prepara(Pdv::ImpressoraBematech);
    // Replaces the serial that prepara registered, so the mismatch alone stops the reading.
    parametros({{QStringLiteral("R1_NUMERO_FABRICACAO"), QStringLiteral("OUTRA SERIE")}});
    const int antes = leiturasNaBobina();

    Pdv::LeituraXPrincipal();

    EXPECT_EQ(Pdv::estadoPdv().BloqueioFiscal, QStringLiteral("SIM"));
    EXPECT_TRUE(dialogs->last().contains(QStringLiteral("A série da impressora Bematech está diferente")));
    EXPECT_EQ(leiturasNaBobina(), antes);
}

} // namespace
