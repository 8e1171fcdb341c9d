#pragma once

// The ECF numbers of a run of printers and the copies of the configuration file named after
// each printer's serial number.

#include <QString>

namespace toolkr {

// The next printer's number: n + 1, with 999 followed by 001. Three digits in, three out;
// anything else gives "001".
QString nextEcfNumber(const QString& number);

// "000" is no printer's number: leaving the field with it gives "001".
QString ecfNumberOnLeave(const QString& number);

// "NS" + the serial number without its trailing spaces + ".c2k".
QString serialCopyName(const QString& serial);

}  // namespace toolkr
