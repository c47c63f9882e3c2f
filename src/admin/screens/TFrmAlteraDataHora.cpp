/*
 * Lets the user pick a date and time, stores them as system parameters and then moves the
 * computer's clock to match. Showing the window reloads the stored values through FormShow; the
 * Alterar button hands the two controls to Altera, which does the saving and reports failures.
 * Parameters are written before the clock, so a failed write leaves the clock alone.
 */
#include "admin/screens/TFrmAlteraDataHora.h"

#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/RelogioMaquina.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

TFrmAlteraDataHora::TFrmAlteraDataHora(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmAlteraDataHora"));
    setWindowTitle(QStringLiteral(":. . Alterando a data e hora do Sistema . ."));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    auto *raiz = new QVBoxLayout(this);
    MonthCalendar1 = new QCalendarWidget(this);
    MonthCalendar1->setObjectName(QStringLiteral("MonthCalendar1"));
    MonthCalendar1->setFirstDayOfWeek(Qt::Monday);
    MonthCalendar1->setGridVisible(true);
    raiz->addWidget(MonthCalendar1, 1);

    auto *linha = new QHBoxLayout;
    auto *rotulo = new QLabel(QStringLiteral("Hora:"), this);
    linha->addWidget(rotulo);
    DateTimePicker1 = new QTimeEdit(this);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    rotulo->setBuddy(DateTimePicker1);
    linha->addWidget(DateTimePicker1);
    linha->addStretch(1);
    BtnAlteraDataHora = new QPushButton(QStringLiteral("&Alterar"), this);
    BtnAlteraDataHora->setObjectName(QStringLiteral("BtnAlteraDataHora"));
    linha->addWidget(BtnAlteraDataHora);
    BitBtn1 = new QPushButton(QStringLiteral("&Fechar"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    linha->addWidget(BitBtn1);
    raiz->addLayout(linha);

    connect(BtnAlteraDataHora, &QPushButton::clicked, this, &TFrmAlteraDataHora::BtnAlteraDataHoraClick);
    // Fechar only closes: it saves nothing, and changes already made by Alterar stay.
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    resize(420, 320);
}

QString TFrmAlteraDataHora::horaTexto(const QTime &hora)
{
    return hora.toString(QStringLiteral("HH:mm:ss"));
}

QTime TFrmAlteraDataHora::leHora(const QString &texto)
{
    const QString t = texto.trimmed();
    // The format with seconds is tried first, then the short one: "9:05" fails "H:mm:ss" and is
    // read as 09:05:00, while "25:00" fits neither and falls through to the invalid time.
    for (const char *formato : {"H:mm:ss", "H:mm"}) {
        const QTime hora = QTime::fromString(t, QString::fromLatin1(formato));
        if (hora.isValid())
            return hora;
    }
    return {};
}

void TFrmAlteraDataHora::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TFrmAlteraDataHora::FormShow()
{
    // A date or time never recorded, or a time text that is not a time,
    // starts from now instead.
    const QDate data = DM ? DM->parametro(QStringLiteral("DATA_SISTEMA")).toDate() : QDate();
    const QTime hora = DM ? leHora(DM->parametro(QStringLiteral("HORA_SISTEMA")).toString()) : QTime();
    // Date and time fall back separately, so a good stored date is kept even when the stored time
    // is unreadable.
    MonthCalendar1->setSelectedDate(data.isValid() ? data : Clock::today());
    DateTimePicker1->setTime(hora.isValid() ? hora : Clock::time());
}

void TFrmAlteraDataHora::BtnAlteraDataHoraClick()
{
    Altera(MonthCalendar1->selectedDate(), DateTimePicker1->time());
}

bool TFrmAlteraDataHora::Altera(const QDate &data, const QTime &horaInformada)
{
    // 14:30:15.250 becomes 14:30:15, so the clock is given exactly what the HH:mm:ss text stores.
    // An invalid time stays invalid here and is refused by the check below.
    const QTime hora(horaInformada.hour(), horaInformada.minute(), horaInformada.second());
    if (!data.isValid() || !horaInformada.isValid()) {
        Dialogs::warning(QStringLiteral("Data ou hora inválida."));
        return false;
    }
    QString erro;
    // DM is tested first, so a missing data module takes the same error path as a failed write.
    if (!DM || !DM->gravaParametros({{QStringLiteral("DATA_SISTEMA"), data},
                                     {QStringLiteral("HORA_SISTEMA"), horaTexto(hora)}},
                                    &erro)) {
        Dialogs::error(QStringLiteral("Não foi possível gravar a data e a hora nos parâmetros:\n") + erro);
        return false;
    }
    // From here on, false no longer means that nothing changed: the parameters are already saved
    // and are not rolled back.
    if (!relogioMaquina().ajusta(QDateTime(data, hora), &erro)) {
        Dialogs::warning(QStringLiteral("A data e a hora foram gravadas nos parâmetros, mas o relógio "
                                        "do computador não foi alterado:\n")
                             + erro,
                         QStringLiteral("Atenção"), this);
        return false;
    }
    return true;
}
