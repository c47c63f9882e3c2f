#pragma once
// The workstation's own clock (the operating system's date and time), as
// opposed to Clock, which is what the program reads. Setting it needs the
// right to change the system time; without it the change is refused and
// the reason is given back.
#include <QDateTime>
#include <QString>
#include <memory>

class RelogioMaquina {
public:
    virtual ~RelogioMaquina() = default;
    // Sets the system clock to the local date and time `momento`. Returns
    // false with the reason in `erro` when the system refuses.
    virtual bool ajusta(const QDateTime &momento, QString *erro) = 0;
};

// The clock the screens set: the real one unless a test installed another.
RelogioMaquina &relogioMaquina();
// Installs `relogio` (nullptr: the real clock again); returns the previous one.
std::shared_ptr<RelogioMaquina> setRelogioMaquina(std::shared_ptr<RelogioMaquina> relogio);
