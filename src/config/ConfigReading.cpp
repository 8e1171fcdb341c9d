/*
 * Reads the printer's whole configuration into a ConfigRecord through a fixed sequence of
 * readings. The four tables come first, then the application name, the currency names, the store
 * id, the document settings, the option registers and finally the header. Each reading runs only
 * when the one before it gave a value, and the first failure returns false. Text from the printer
 * is decoded from Windows-1252; the ECF number and the model family are set last.
 */
#include "config/ConfigReading.h"

#include "config/ConfigSheets.h"
#include "config/HeaderCommands.h"
#include "config/OptionCommands.h"
#include "config/TableOperations.h"
#include "link/CmdKR11.h"
#include "link/PrinterState.h"
#include "platform/Cp1252.h"

namespace toolkr {

namespace {

bool bit0(const std::string& value) {
    // An empty value counts as off. Only the lowest bit of the first byte is tested, so '1' (0x31)
    // is on and '0' (0x30) is off.
    return !value.empty() && (static_cast<unsigned char>(value[0]) & 1U) != 0;
}

QString text(const std::string& bytes) {
    return fromCp1252(bytes);
}

}  // namespace

bool ReadConfigRecord(Link& link, ConfigRecord& record, QString& problem) {
    const QString silent = QStringLiteral("Erro ao ler programação da IF!");
    ConfigSheets sheets;
    for (TableSheet* sheet :
         {&sheets.taxRates, &sheets.paymentMethods, &sheets.reportNames, &sheets.totalizerNames}) {
        // A table reading reports no reason of its own, so one generic message covers all four
        // tables.
        if (!ReadTableSheet(link, *sheet)) {
            problem = silent;
            return false;
        }
    }
    putSheets(sheets, record);

    const auto application = CmdKR11::ReadApplicationName(link, problem);
    // Each later reading is skipped once an earlier one failed; problem is left as the failing
    // reading set it.
    const auto currency = application ? CmdKR11::ReadCurrencyNames(link, problem) : std::nullopt;
    const auto store = currency ? CmdKR11::ReadStoreId(link, problem) : std::nullopt;
    const auto documents = store ? CmdKR11::ReadDocumentSettings(link, problem) : std::nullopt;
    if (!documents) {
        return false;
    }
    record.applicationName = text(*application);
    record.currencySingular = text((*currency)[0]);
    record.currencyPlural = text((*currency)[1]);
    record.fractionSingular = text((*currency)[2]);
    record.fractionPlural = text((*currency)[3]);
    record.storeId = text(*store);
    record.linesBetweenDocuments = text(documents->separation);
    record.guillotineLines = text(documents->cutLines);

    const std::pair<const char*, bool ConfigRecord::*> flags[] = {
        {"109", &ConfigRecord::issqnDiscount},
        {"110", &ConfigRecord::oneLineDescription},
        {"111", &ConfigRecord::quantityZeros},
        {"112", &ConfigRecord::valueZero},
    };
    for (const auto& [number, field] : flags) {
        const auto value = CmdKR11::ReadRegisterChecked(link, number, problem);
        if (!value) {
            return false;
        }
        // Registers 109 to 112 are read one by one, and the first one that gets no answer stops
        // the whole read.
        record.*field = bit0(*value);
    }
    const int model = link.printer().model();
    const auto guillotine = CmdKR11::ReadRegisterChecked(link, "113", problem);
    const auto early =
        guillotine ? CmdKR11::ReadRegisterChecked(link, "119", problem) : std::nullopt;
    if (!early) {
        return false;
    }
    // Models up to ModelKR11Usb keep a single on/off bit in register 113. Later models keep a kind
    // character there: '1' or '2' means on, and anything else means off.
    if (model <= ModelKR11Usb) {
        record.guillotine = bit0(*guillotine);
        record.cutType = '0';
    } else {
        const char kind = guillotine->empty() ? '0' : (*guillotine)[0];
        record.guillotine = kind == '1' || kind == '2';
        // Off, the window shows its default "Corte Parcial".
        record.cutType = kind == '1' ? '1' : '2';
    }
    // Register 119 reads the other way round: bit 0 set means the header is not printed early.
    record.earlyHeader = !bit0(*early);

    const auto header = CmdKR11::ReadHeader(link, model, problem);
    if (!header) {
        return false;
    }
    const HeaderParts parts = headerParts(*header);
    record.companyName = text(parts.company);
    record.tradeName = text(parts.trade);
    record.address = text(parts.address);
    record.ecfNumber = "001";
    record.modelFamily = modelFamilyText(model);
    return true;
}

}  // namespace toolkr
