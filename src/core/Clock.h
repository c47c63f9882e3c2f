#pragma once
// Today's date and the time of day for the whole program, and the one pause
// used between device calls (and the back-off between transaction retries).
// Tests fix the clock and turn the device pauses off.
#include <QDate>
#include <QDateTime>
#include <QTime>

namespace Clock {

QDateTime now();
QDate today();
QTime time();

// Fixes the clock at `moment`; an invalid value returns to the real clock.
void setFixed(const QDateTime &moment);

// Pauses for `ms` milliseconds while keeping the window responsive; scaled by
// the factor that tests set to 0.
void pause(int ms);
void setPauseFactor(double factor);

// Backs off for `microseconds` without handling events: the short random
// wait between two tries of a transaction that met another workstation's
// write. Not scaled, since it orders two workstations rather than waiting
// for a device.
void backOff(unsigned microseconds);

} // namespace Clock
