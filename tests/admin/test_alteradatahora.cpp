/*
 * Drives the date and time screen with a test clock in place of the machine's own. The recorded
 * DATA_SISTEMA and HORA_SISTEMA feed the form's calendar and time edit; a change is written back
 * to those parameters and sent to the clock, which keeps what it was asked in pedidos. The tests
 * check both ends, plus the dialogs shown on the way, so the parameters have to be written before
 * a form is built.
 */
#include "core/DataModule.h"
#include "admin/screens/TFrmAlteraDataHora.h"
#include "core/RelogioMaquina.h"
#include "support/RelogioDeTeste.h"
#include "support/TestDb.h"
#include "support/Ui.h"

#include <QCalendarWidget>
#include <QTimeEdit>

namespace {

class AlteraDataHora : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        relogio = std::make_shared<RelogioDeTeste>();
        // The fixture keeps its own reference, so a test can set a refusal beforehand and read the
        // requests afterwards.
        setRelogioMaquina(relogio);
    }
    void TearDown() override
    {
        // Never leave the real clock reachable with a test's values.
        setRelogioMaquina(nullptr);
        DbTest::TearDown();
    }
    std::shared_ptr<RelogioDeTeste> relogio;
};
} // namespace

TEST_F(AlteraDataHora, ShowsTheLastValuesRecordsNewOnesAndSetsTheClock)
{
    ASSERT_TRUE(DM->gravaParametros({{QStringLiteral("DATA_SISTEMA"), QDate(2025, 5, 2)},
                                     {QStringLiteral("HORA_SISTEMA"), QStringLiteral("14:30:15")}},
                                    nullptr));
    TFrmAlteraDataHora form;
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral(":. . Alterando a data e hora do Sistema . ."));
    EXPECT_EQ(form.MonthCalendar1->selectedDate(), QDate(2025, 5, 2));
    EXPECT_EQ(form.MonthCalendar1->firstDayOfWeek(), Qt::Monday);
    EXPECT_EQ(form.DateTimePicker1->time(), QTime(14, 30, 15));
    Ui::grab(&form, QStringLiteral("/tmp/vendral_alteradatahora.png"));

    form.MonthCalendar1->setSelectedDate(QDate(2027, 1, 31));
    // The extra 500 ms must be dropped: the clock is asked for exactly 08:05:09, and the text is
    // stored with padded zeros.
    form.DateTimePicker1->setTime(QTime(8, 5, 9, 500));
    Ui::click(&form, QStringLiteral("BtnAlteraDataHora"));

    EXPECT_TRUE(dialogs->shown().empty()) << dialogs->last().toStdString();
    // Stops the test here when there is no request, since the next line indexes the first one.
    ASSERT_EQ(relogio->pedidos.size(), 1u);
    EXPECT_EQ(relogio->pedidos[0], QDateTime(QDate(2027, 1, 31), QTime(8, 5, 9)));
    EXPECT_EQ(paramScalar(QStringLiteral("SELECT DATA_SISTEMA FROM PARAMETROS")).toDate(), QDate(2027, 1, 31));
    EXPECT_EQ(paramScalar(QStringLiteral("SELECT HORA_SISTEMA FROM PARAMETROS")).toString(), QStringLiteral("08:05:09"));
}

TEST_F(AlteraDataHora, ARefusedClockChangeIsToldAndTheParametersKeepTheValues)
{
    relogio->recusa = QStringLiteral("Este programa não tem permissão para alterar a data e a hora do computador.");
    TFrmAlteraDataHora form;
    form.show();
    // Calls Altera directly, without the widgets or the button; a refusal by the clock comes back
    // as false.
    EXPECT_FALSE(form.Altera(QDate(2026, 12, 24), QTime(23, 59, 0)));

    ASSERT_EQ(dialogs->shown().size(), 1u);
    EXPECT_EQ(dialogs->shown()[0].kind, Dialogs::Kind::Warning);
    EXPECT_TRUE(dialogs->last().contains(QStringLiteral("não foi alterado")));
    EXPECT_TRUE(dialogs->last().contains(relogio->recusa));
    // The new values stay recorded even though the clock refused them.
    EXPECT_EQ(paramScalar(QStringLiteral("SELECT DATA_SISTEMA FROM PARAMETROS")).toDate(), QDate(2026, 12, 24));
    EXPECT_EQ(paramScalar(QStringLiteral("SELECT HORA_SISTEMA FROM PARAMETROS")).toString(), QStringLiteral("23:59:00"));
}

TEST_F(AlteraDataHora, UnrecordedOrUnreadableValuesStartFromNow)
{
    struct Caso {
        QVariant data;
        QString hora;
        QDate dataVista;
        QTime horaVista;
    };
    // Date and time fall back separately to the test clock's 2026-12-13 10:00. With "meio-dia"
    // only the time does, and 29 February stays; "7:45" is read without a leading zero or seconds.
    const std::vector<Caso> casos{
        {QVariant(), QString(), QDate(2026, 12, 13), QTime(10, 0)},
        {QDate(2024, 2, 29), QStringLiteral("meio-dia"), QDate(2024, 2, 29), QTime(10, 0)},
        {QDate(2024, 2, 29), QStringLiteral("7:45"), QDate(2024, 2, 29), QTime(7, 45)},
    };
    for (const Caso &c : casos) {
        ASSERT_TRUE(DM->gravaParametros({{QStringLiteral("DATA_SISTEMA"), c.data},
                                         {QStringLiteral("HORA_SISTEMA"), c.hora}},
                                        nullptr));
        TFrmAlteraDataHora form;
        form.show();
        EXPECT_EQ(form.MonthCalendar1->selectedDate(), c.dataVista) << c.hora.toStdString();
        EXPECT_EQ(form.DateTimePicker1->time(), c.horaVista) << c.hora.toStdString();
    }
    // Opening the form, even on fallback values, must not ask for a clock change.
    EXPECT_TRUE(relogio->pedidos.empty());
}
