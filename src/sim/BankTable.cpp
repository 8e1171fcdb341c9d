/*
 * Checks a bank table upload. bankTableLength reads the ESC 'B' 'T' prefix and the three-digit
 * count at bytes 3..5 to learn how many bytes the whole upload needs, so a caller can wait for all
 * of them. readBankTable then requires exactly that length and a well-formed 45-byte record at
 * each step, filling a map keyed by bank number. Any bad record clears the map and sets
 * kBankTableBadRecord, so a refused upload never leaves partial banks.
 */
#include "sim/BankTable.h"

#include "protocol/FrameCodec.h"

namespace toolkr::sim {

namespace {

// An empty span is refused, so a missing field is never read as a number.
bool digits(std::span<const std::uint8_t> bytes) {
    for (const std::uint8_t b : bytes) {
        if (b < '0' || b > '9') {
            return false;
        }
    }
    return !bytes.empty();
}

// Has no digit check of its own; each caller passes bytes that digits() has already accepted.
int number(std::span<const std::uint8_t> bytes) {
    int value = 0;
    for (const std::uint8_t b : bytes) {
        value = value * 10 + (b - '0');
    }
    return value;
}

std::optional<int> bankCount(std::span<const std::uint8_t> bytes) {
    // The || stops before subspan when fewer than six bytes have come. A count of "000" also
    // yields nullopt and is reported as a bad header.
    if (bytes.size() < kBankTableHeader || !digits(bytes.subspan(3, 3))) {
        return std::nullopt;
    }
    const int count = number(bytes.subspan(3, 3));
    return count > 0 ? std::optional<int>(count) : std::nullopt;
}

// A record: the bank's three digits, eight positions whose row and column are not zero, CR LF.
bool wellFormed(std::span<const std::uint8_t> record) {
    // The first kBankRecord - 2 = 43 bytes (three bank digits plus eight five-digit positions)
    // must all be digits, followed by CR LF.
    if (!digits(record.subspan(0, kBankRecord - 2)) || record[kBankRecord - 2] != '\r' ||
        record[kBankRecord - 1] != '\n') {
        return false;
    }
    for (int field = 0; field < kBankFields; ++field) {
        // Field 0 starts at offset 3 and field 7 at offset 38. Each field is a two-digit row
        // followed by a three-digit column.
        const auto position = record.subspan(3 + static_cast<std::size_t>(field) * 5, 5);
        // A zero row or column refuses the record; for example, "00123" has row 0.
        if (number(position.subspan(0, 2)) == 0 || number(position.subspan(2, 3)) == 0) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool isBankTableStart(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 3 && bytes[0] == kEsc && bytes[1] == 'B' && bytes[2] == 'T';
}

std::optional<std::size_t> bankTableLength(std::span<const std::uint8_t> bytes) {
    if (!isBankTableStart(bytes)) {
        return std::nullopt;
    }
    const std::optional<int> count = bankCount(bytes);
    if (!count) {
        return std::nullopt;
    }
    // Example: a count of 2 gives 6 + 2 * 45 = 96 bytes.
    return kBankTableHeader + static_cast<std::size_t>(*count) * kBankRecord;
}

BankTableReading readBankTable(std::span<const std::uint8_t> upload) {
    BankTableReading reading;
    const std::optional<std::size_t> length = bankTableLength(upload);
    if (!length) {
        reading.code = kBankTableBadHeader;
        return reading;
    }
    // The header was valid here, so both a short upload and trailing extra bytes are reported as a
    // bad record.
    if (upload.size() != *length) {
        reading.code = kBankTableBadRecord;
        return reading;
    }
    for (std::size_t at = kBankTableHeader; at < upload.size(); at += kBankRecord) {
        const auto record = upload.subspan(at, kBankRecord);
        if (!wellFormed(record)) {
            reading.code = kBankTableBadRecord;
            reading.banks.clear();
            return reading;
        }
        // Assigning into the map overwrites, so a repeated bank keeps its last record. The stored
        // 43 characters include the bank's own three digits.
        reading.banks[number(record.subspan(0, 3))] = std::string(record.begin(), record.end() - 2);
    }
    return reading;
}

}  // namespace toolkr::sim
