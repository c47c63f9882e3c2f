#pragma once
// Today's date and the time of day for the whole program, and the one pause
// used between device calls. Tests fix the clock and turn the pauses off.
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

} // namespace Clock
