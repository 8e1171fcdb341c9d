#pragma once

#include "sim/CommandRegistry.h"
#include "sim/PrinterModels.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace toolkr::sim {

class SimPrinter;

// The switches of toolkr-sim.
struct SimOptions {
    const PrinterModel* model = nullptr;
    int speed = 9600;
    std::string linkPath;  // a symbolic link to the pseudo-terminal, when given
    std::string firmware;  // six digits; empty: the model's own
    bool mit = false;
    bool log = false;
    bool silent = false;
    int slowMs = 0;
    bool split = false;
    int splitGapMs = 300;
    int printMs = 1500;
    int drawerMs = 2000;
    std::vector<std::pair<CommandKey, int>> errors;      // --error CMD=CODE
    std::vector<std::pair<int, std::string>> registers;  // --register NNN=TEXT (Windows-1252)
    std::vector<std::pair<int, int>> statusBits;         // --status NIBBLE.BIT
    int emulationRefusal = 0;                            // --error ESC190=NN
    std::string logoFile;                                // --logo FILE.bin
    int clockOffsetSeconds = 0;                          // --clock-offset S
    std::string clockText;     // --clock-text TEXTO: register 066 until the clock is set
    bool noUser = false;       // --no-user: no taxpayer recorded yet
    std::string userPassword;  // --user-password SENHA; empty: the default
    std::string mfdPassword;   // --mfd-password SENHA; empty: the default
    bool newMfd = false;       // --new-mfd: an MFD not registered yet
    std::string mfdSerial;     // --mfd-serial SERIE; empty: the model's
    std::string serial;        // --serial TEXTO: register 078; empty: the model's
    bool noMfdSerial = false;  // --no-mfd-serial: the serial read goes unanswered
    std::optional<std::uint32_t> hostileSeed;  // --hostile SEED
    std::string controlPath;                   // --control PATH, "-" for stdin
    bool help = false;
    int mfdDocs = 0;  // documents of each kind pre-filled in the MFD; 0: a fresh printer's
    bool splitMarker = false;
    bool pace = false;
    int dropUnreadMs = 1000;  // --drop-unread MS
    int readoutGapBytes = 0;
    int readoutGapMs = 0;
    int insertAfterMs = -1;  // --insert-after MS; -1: documents go in only by hand
    int removeAfterMs = -1;  // --remove-after MS; -1: documents come out only by hand
    bool jam = false;        // --jam: authentications fail with 147
};

struct ParsedSimOptions {
    SimOptions options;
    QString error;  // not empty: wrong usage, with the reason
};

// `arguments` as the program got them, its own name first.
ParsedSimOptions parseSimOptions(const QStringList& arguments);
// The --help text.
QString simUsage();
// Sets the printer up as the options ask.
void applySimOptions(const SimOptions& options, SimPrinter& printer);

}  // namespace toolkr::sim
