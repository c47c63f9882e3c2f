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

} // namespace Ecf
