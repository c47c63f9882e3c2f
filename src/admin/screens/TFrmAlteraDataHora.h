#pragma once
// ":. . Alterando a data e hora do Sistema . .": records a date and time in
// PARAMETROS (DATA_SISTEMA, HORA_SISTEMA) and sets the workstation's clock to
// them through RelogioMaquina. When the system refuses the clock change the
// user is told so (the parameters keep the new values).
#include <QDate>
#include <QDialog>
#include <QTime>

class QCalendarWidget;
class QPushButton;
class QTimeEdit;

class TFrmAlteraDataHora : public QDialog {
    Q_OBJECT
public:
    explicit TFrmAlteraDataHora(QWidget *parent = nullptr);

    QCalendarWidget *MonthCalendar1;
    QTimeEdit *DateTimePicker1;
    QPushButton *BtnAlteraDataHora;
    QPushButton *BitBtn1;

    // HORA_SISTEMA as written and read ("HH:mm:ss"); an unreadable text gives
    // an invalid time.
    static QString horaTexto(const QTime &hora);
    static QTime leHora(const QString &texto);

    // Records `data` and `hora` (seconds kept, milliseconds dropped) and sets
    // the system clock. Returns true when both were done; every failure is
    // shown to the user.
    bool Altera(const QDate &data, const QTime &hora);

public slots:
    void FormShow();
    void BtnAlteraDataHoraClick();

protected:
    void showEvent(QShowEvent *event) override;
};
