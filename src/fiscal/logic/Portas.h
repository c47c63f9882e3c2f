#pragma once
// What the till needs from the machine around the fiscal printer: the fixed
// pauses between printer calls and the computer's clock setter. Tests put
// zero pauses and a recording setter in their place.
#include <QDateTime>
#include <memory>

namespace Ecf {

// The fixed pauses the till makes before printer calls (100 ms, 200 ms ...).
class Delay {
public:
    virtual ~Delay() = default;
    virtual void pausa(int ms) = 0;
};

// Pauses through core/Clock (scaled by its pause factor, 0 in tests).
class DelayRelogio : public Delay {
public:
    void pausa(int ms) override;
};

// Makes no pause at all.
class DelayZero : public Delay {
public:
    void pausa(int) override {}
};

// Sets the computer's clock. The till tries once and carries on when the
// system refuses (the program usually lacks the right to do it).
class AjusteRelogio {
public:
    virtual ~AjusteRelogio() = default;
    // True when the clock was set.
    virtual bool ajusta(const QDateTime &momento) = 0;
};

// The real setter: asks the system (clock_settime); false when refused.
class AjusteRelogioSistema : public AjusteRelogio {
public:
    bool ajusta(const QDateTime &momento) override;
};

} // namespace Ecf
