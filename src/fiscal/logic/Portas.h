#pragma once
// The fixed pauses the till makes between fiscal-printer calls (100 ms,
// 200 ms ...), behind one port so that tests run them as zero. The other
// ports the till needs exist in core: Clock (today, now) and RelogioMaquina
// (the computer's clock, set from the printer at the login; a refusal is
// ignored).

namespace Ecf {

class Delay {
public:
    virtual ~Delay() = default;
    virtual void pausa(int ms) = 0;
};

// Pauses through core/Clock (scaled by its pause factor, 0 in tests),
// while the printer pauses are on (see usaPausasImpressora).
class DelayRelogio : public Delay {
public:
    void pausa(int ms) override;
};

// The pauses before printer calls are for a device that needs time between
// commands; the emulated printer answers each call at once. On by default;
// the program turns them off unless its settings ask for them.
void usaPausasImpressora(bool usa);
bool pausasImpressora();

// Makes no pause at all.
class DelayZero : public Delay {
public:
    void pausa(int) override {}
};

} // namespace Ecf
