#pragma once

// The configuration printout ("Gerenc. Conf."): the printer's options, decimals, payment,
// cutter and currency settings and its MFD registration history, printed as the first
// management report.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace toolkr {

class Link;
class LinkTurn;

// One MFD registration as the printer lists it: 32 bytes a record.
struct MfdRegistration {
    std::string identification;  // 20 characters as they stand
    std::uint8_t user = 0;       // the taxpayer's number, binary
    // Date and time, one BCD byte each; the hour's top bit is not part of the hour.
    std::uint8_t day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0;
};

// Where the list starts in the answer to FS 'R' 201 "0010002", and how much of it the
// printout keeps.
inline constexpr std::size_t kRegistrationListOffset = 9;
inline constexpr std::size_t kRegistrationRecordSize = 32;
inline constexpr std::size_t kRegistrationAnswerSize = 1200;

// The records of the answer's received bytes: from byte 9, 32 bytes apart, up to the first
// record whose first byte is 0xFF or the end of the bytes. A record cut off before its time
// is left out.
std::vector<MfdRegistration> ParseMfdRegistrations(std::span<const std::uint8_t> answer);

// The registers the printout shows, as the printer answered them.
struct ConfigurationRegisters {
    // 108, 111, 112, 113, 119, 110, 109, 114, 115, 142: the yes/no options, in print order.
    std::array<std::string, 10> options;
    std::string decimals;      // 139: quantity, then unit value
    std::string firstLinked;   // 133
    std::string separation;    // 122
    std::string cutterLine;    // 123
    std::string currency;      // 095
    std::string softwareDate;  // 998
};

// The numbers of the registers of ConfigurationRegisters::options, in print order.
extern const std::array<const char*, 10> kOptionRegisters;

// Reads the registers in the printout's order: the options, 139, 133, 122, 123, 095, 998.
ConfigurationRegisters ReadConfigurationRegisters(Link& link);

// The printout's texts, in Windows-1252 bytes.
std::string ConfigurationOptionsText(const ConfigurationRegisters& registers);
std::string ConfigurationValuesText(const ConfigurationRegisters& registers);
std::string MfdRegistrationText(const MfdRegistration& registration);

struct ConfigurationReportResult {
    bool opened = false;  // the management report was opened (nothing else ran if not)
    bool textsPrinted = false;
    bool closed = false;
    bool printEnded = false;
    bool ok() const { return opened && textsPrinted && closed && printEnded; }
};

// Opens management report 01, reads the registers and the MFD registration list, prints the
// two setting texts and one text a registration, closes the report and waits for the end of
// printing. A refused text does not stop the printout: the report is still closed.
ConfigurationReportResult PrintConfigurationReport(LinkTurn& turn);

}  // namespace toolkr
