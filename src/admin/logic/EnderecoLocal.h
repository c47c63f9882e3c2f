#pragma once
// The workstation's network address, shown by the parameters screen.
#include <QString>

// The workstation's IPv4 address as dotted text (the last one when it has
// several); empty when it has none besides the loopback.
QString IPLocal();
