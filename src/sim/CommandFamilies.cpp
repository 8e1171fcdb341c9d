/*
 * Installs every command family into the one registry it is given. Registering the same key again
 * replaces the earlier handler, so where two families register one key, the family called later
 * here wins.
 */
#include "sim/CommandFamilies.h"

namespace toolkr::sim {

void installCommandFamilies(CommandRegistry& commands) {
    installRegisterCommands(commands);
    installStatusCommands(commands);
    installDrawerCommands(commands);
    installChequeCommands(commands);
    installConfigCommands(commands);
    installReportCommands(commands);
    installTableCommands(commands);
    installReportsWindowCommands(commands);
    installFiscalCommands(commands);
    installOptionCommands(commands);
    installLogoCommands(commands);
    installInterventionCommands(commands);
    installTaxpayerCommands(commands);
    installRecordingOptionCommands(commands);
    installNonFiscalCommands(commands);
    installCardReceiptCommands(commands);
    installTicketCommands(commands);
    installStationCommands(commands);
    installMemoryReadoutCommands(commands);
}

}  // namespace toolkr::sim
