/*
 * Builds the full command table by letting each command group append its entries to one list in
 * turn. The order of these calls is the order in which the usage text, the completion script and
 * the manual page list the commands.
 */
#include "cli/CliCommand.h"

namespace toolkr {

CliCommands allCliCommands() {
    CliCommands commands;
    addDetectionCommands(commands);
    addLinkCommands(commands);
    addPrinterTableCommands(commands);
    addReportCommands(commands);
    addCouponCommands(commands);
    addDocumentCommands(commands);
    addTicketCommands(commands);
    addAuthenticationCommand(commands);
    addDigitalAuthCommand(commands);
    addSensorCommands(commands);
    addBarcodeCommand(commands);
    addChequeCommands(commands);
    addMacroCommands(commands);
    addOptionCommands(commands);
    addLogoCommands(commands);
    addServiceCommands(commands);
    addTaxpayerCommands(commands);
    addMfdCommands(commands);
    addReadoutCommands(commands);
    addConfigCommands(commands);
    addBatchCommand(commands);
    return commands;
}

}  // namespace toolkr
