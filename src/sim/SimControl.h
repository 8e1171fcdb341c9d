#pragma once

#include <QString>

#include <utility>

namespace toolkr::sim {

class SimPrinter;

// Pulling the printer's cable out and putting it back: the pseudo-terminal closed and made
// anew at the same path. Only a printer served on a pseudo-terminal has a cable.
class SimCable {
  public:
    virtual ~SimCable() = default;
    // False with the reason when it cannot be done now.
    virtual bool unplug(QString& problem) = 0;
    virtual bool replug(QString& problem) = 0;
};

// What one line of the control channel did.
struct ControlOutcome {
    bool done = false;
    QString output;   // for stdout ("count"); may be empty
    QString problem;  // why the line was not done
};

// Runs one line of the control channel on a running printer: "power off|on", "unplug",
// "replug", "mit on|off", "status N.B on|off", "insert", "remove", "jam on|off", "count",
// "help". `cable` is null for a
// printer inside the program, which has none.
ControlOutcome runControlLine(const QString& line, SimPrinter& printer, SimCable* cable);

// The lines the control channel takes, for --help and "help".
QString controlHelp();

// "N.B": status nibble 1..14 and bit 8, 4, 2 or 1.
bool parseStatusBit(const QString& text, std::pair<int, int>& out);

}  // namespace toolkr::sim
