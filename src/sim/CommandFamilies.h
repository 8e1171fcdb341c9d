#pragma once

// The printer's commands, one family a file. A new family adds its file with an
// install function declared here and one call in installCommandFamilies().
//
// The families are installed by an explicit call rather than by self-registering static
// objects: the simulator is a static library, and the linker drops object files nothing
// refers to, which would silently lose such a family.

#include <cstdint>
#include <vector>

namespace toolkr::sim {

class CommandRegistry;
class SimState;

void installCommandFamilies(CommandRegistry& commands);

// Stores the logo of an upload file (FS 'M' 209 frame) as if it had been sent; false when the
// bytes are no logo upload.
bool loadLogoUpload(SimState& state, const std::vector<std::uint8_t>& upload);

void installRegisterCommands(CommandRegistry& commands);  // FS 'R' 200
void installStatusCommands(CommandRegistry& commands);    // GS 06
void installDrawerCommands(CommandRegistry& commands);    // ESC "p100" cash drawer
void installChequeCommands(CommandRegistry& commands);    // ESC 'B' 'T' bank table, checks
void installConfigCommands(CommandRegistry& commands);    // FS 'C': speed change
void installReportCommands(CommandRegistry& commands);    // FS 'F' 235: X reading
void installTableCommands(CommandRegistry& commands);     // FS 'C' 202..205, FS 'M' 206
// FS 'F' 234 Z reduction, FS 'F' 230..232 management report, FS 'R' 201 registration list
void installReportsWindowCommands(CommandRegistry& commands);
void installFiscalCommands(CommandRegistry& commands);  // the fiscal coupon's steps
// FS 'C' options and texts, FS 'M' 202 header, ESC 190 emulation
void installOptionCommands(CommandRegistry& commands);
// FS 'M' 209 logo upload, FS 'C' 216 promotional bitmaps
void installLogoCommands(CommandRegistry& commands);
// FS 'M' 200 clock, 201 configuration clearing, 203 ECF number
void installInterventionCommands(CommandRegistry& commands);
// FS 'M' 208 user recording, FS 'M' 207 MFD registration
void installTaxpayerCommands(CommandRegistry& commands);
// FS 'M' 204 decimals, FS 'C' 223 calculation mode, FS 'M' 205 currency symbol
void installRecordingOptionCommands(CommandRegistry& commands);
// FS 'F' 220 non-fiscal totalizer amount, 227 withdrawal, 236 supply
void installNonFiscalCommands(CommandRegistry& commands);
void installCardReceiptCommands(CommandRegistry& commands);  // FS 'F' 212..218
void installTicketCommands(CommandRegistry& commands);       // FS 'F' 237..239
// ESC 'y', 'Y', '}' authentication in the document station
void installStationCommands(CommandRegistry& commands);
// FS 'M' 210 detail tape on paper, FS 'F' 233 fiscal memory reading ("022".."024" of
// FS 'R' 201 come through the memory read of the reports window's family)
void installMemoryReadoutCommands(CommandRegistry& commands);

}  // namespace toolkr::sim
