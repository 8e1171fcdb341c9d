/*
 * Lays out, writes and reads the fixed-width taxpayer and MFD registration files. Two field tables
 * give each text's key, offset and width. encodeUsrFile fills a space-padded 1932-byte buffer from
 * the table, adds the model name, the criterion byte and the version, then appends the CRC of
 * everything before it. decodeUsrFile checks the size, the model name and (except for 987-byte
 * files) the CRC, maps an older layout onto the current offsets with mapOldUsrLayout, and reads
 * each field back through the same table, trimmed. readUsrFile wraps decoding for an open device
 * and joins the error into one message.
 */
#include "service/UsrFile.h"

#include "platform/Cp1252.h"
#include "service/Crc16.h"

#include <QStringList>

#include <algorithm>

namespace toolkr {

namespace {

// Taxpayer layout in ascending offset order; the bytes between entries (such as 138, the criterion
// byte, and 139..237) are not part of any text field and stay spaces when written.
constexpr UsrField kFields[] = {
    {"NSImpr", 15, 20},
    {"CNPJ", 36, 20},
    {"IE", 56, 20},
    {"IM", 76, 20},
    {"CodGT", 96, 10},
    {"NCasasValores", 106, 1},
    {"NCasasQtdes", 107, 1},
    {"NSMFD", 110, 20},
    {"Senha", 130, 8},
    {"RazaoSocialUsuario", 238, 50},
    {"NomeFantasiaUsuario", 288, 50},
    {"EnderecoComUsuario", 338, 50},
    {"NumComplUsuario", 388, 20},
    {"MunicipioUsuario", 408, 30},
    {"UFUsuario", 438, 2},
    {"CEPUsuario", 440, 10},
    {"TelefoneUsuario", 450, 15},
    {"EMAILUsuario", 465, 50},
    {"NomeRespUsuario", 515, 50},
    {"CPFRespUsuario", 565, 14},
    {"VersaoSB", 785, 10},
    {"NumLacreExt", 795, 10},
    {"NumLacreFW", 805, 10},
    {"NumLacreMFD", 815, 10},
    {"RazaoSocialAut", 875, 50},
    {"NumAtestadoAut", 925, 15},
    {"EnderecoComAut", 940, 50},
    {"NumComplAut", 990, 20},
    {"MunicipioAut", 1010, 30},
    {"UFAut", 1040, 2},
    {"CEPAut", 1042, 10},
    {"TelefoneAut", 1052, 15},
    {"EMAILAut", 1067, 50},
    {"CNPJAut", 1117, 20},
    {"NomeRespAut", 1137, 50},
    {"NumAtestadoInterv", 1207, 20},
    {"RazaoSocialEmit", 1427, 50},
    {"NumNF", 1477, 20},
    {"SerieNF", 1497, 10},
    {"DataEmissao", 1507, 10},
    {"CNPJEmit", 1517, 20},
    {"IEEmit", 1537, 20},
    {"ValorNF", 1557, 10},
};

// MFD registration layout: a subset of the taxpayer offsets, with NSImpr one byte wider (15..35,
// meeting CNPJ at 36) and CPFTecnico at 1187, a place the taxpayer table leaves unused.
constexpr UsrField kCmfdFields[] = {
    {"NSImpr", 15, 21},
    {"CNPJ", 36, 20},
    {"IE", 56, 20},
    {"NSMFD", 110, 20},
    {"Senha", 130, 8},
    {"VersaoSB", 785, 10},
    {"NumLacreMFD", 815, 10},
    {"RazaoSocialAut", 875, 50},
    {"NumAtestadoAut", 925, 15},
    {"EnderecoComAut", 940, 50},
    {"NumComplAut", 990, 20},
    {"MunicipioAut", 1010, 30},
    {"UFAut", 1040, 2},
    {"CEPAut", 1042, 10},
    {"TelefoneAut", 1052, 15},
    {"EMAILAut", 1067, 50},
    {"CNPJAut", 1117, 20},
    {"NomeRespAut", 1137, 50},
    {"CPFTecnico", 1187, 14},
};
constexpr int kOldTechnicianCpf = 565;  // where an older file's CPF lands once mapped

constexpr int kModelOffset = 0, kModelWidth = 15;
constexpr int kCriterionOffset = 138;
// The three version bytes take 1927..1929, right before the two CRC bytes at 1930..1931 that end
// the 1932-byte file.
constexpr int kVersionOffset = 1927;
constexpr int kCrcOffset = 1930;
// Older files hold 987 data bytes; the 992-byte form adds 3 version bytes and the CRC at 990..991.
constexpr int kOldDataSize = 987;
constexpr int kOldCrcOffset = 990;

// Indexed by model number minus one, so model 7 is "ORBE 3", matching the numbers kKnownNames
// gives back.
const char* const kModelNames[] = {"KR-11",   "KR-2400", "KR-11 USB", "KR-35 L", "KR-35 H",
                                   "KR-35 M", "ORBE 3",  "ORBE 1",    "ORBE 2"};
const char* const kCmfdModelNames[] = {"CMFDK11",    "CMFDK2400",  "CMFDK11 USB",
                                       "CMFDK35 L",  "CMFDK35 H",  "CMFDK35 M",
                                       "CMFDORBE 3", "CMFDORBE 1", "CMFDORBE 2"};

// The model names a file may start with, padded as the file holds them, and their numbers.
struct KnownName {
    const char* name;
    int width;
    int model;
};
// Each name is compared with the file's first `width` bytes, so "KR-11" padded to 10 differs from
// a "KR-11 USB" file at its seventh byte and the two never match each other.
constexpr KnownName kKnownNames[] = {
    {"KR-11", 10, 1},   {"KR-2400", 10, 2}, {"MFDK11", 10, 0},  {"KR-11 USB", 15, 3},
    {"KR-35 L", 15, 4}, {"KR-35 H", 15, 5}, {"KR-35 M", 15, 6}, {"ORBE 1", 15, 8},
    {"ORBE 2", 15, 9},  {"ORBE 3", 15, 7},
};
// The MFD registration's; the ORBE names are the ones this tool writes.
constexpr KnownName kKnownCmfdNames[] = {
    {"CMFDK11", 10, 1},    {"CMFDK2400", 10, 2},  {"MFDK11", 10, 0},    {"CMFDK11 USB", 15, 3},
    {"CMFDK35 L", 15, 4},  {"CMFDK35 H", 15, 5},  {"CMFDK35 M", 15, 6}, {"CMFDORBE 3", 15, 7},
    {"CMFDORBE 1", 15, 8}, {"CMFDORBE 2", 15, 9},
};

// Old layout: (old offset, width, current offset).
constexpr std::array<std::array<int, 3>, 33> kOldLayout = {{
    {0, 15, 0},      {15, 21, 15},    {36, 60, 36},    {96, 10, 96},    {106, 2, 106},
    {110, 20, 110},  {130, 8, 130},   {138, 150, 238}, {288, 20, 388},  {308, 30, 408},
    {338, 2, 438},   {340, 10, 440},  {350, 15, 450},  {365, 100, 465}, {465, 20, 565},
    {485, 40, 785},  {525, 50, 875},  {575, 15, 925},  {590, 50, 940},  {640, 20, 990},
    {660, 30, 1010}, {690, 2, 1040},  {692, 10, 1042}, {702, 15, 1052}, {717, 50, 1067},
    {767, 20, 1117}, {787, 50, 1137}, {837, 50, 1427}, {887, 20, 1477}, {907, 20, 1497},
    {927, 20, 1517}, {947, 20, 1537}, {967, 20, 1557},
}};

// Models 1 and 2 carry no criterion byte: encoding leaves it a space and decoding reports Rounding
// for them whatever the byte holds.
bool criterionWritten(int model) {
    return model != 1 && model != 2;
}

// High byte first, so bytes 0x12 0x34 read as 0x1234; each byte goes through uint8 first so a byte
// above 0x7F cannot sign-extend into the high bits.
std::uint16_t storedCrc(const QByteArray& bytes, int offset) {
    return static_cast<std::uint16_t>((static_cast<std::uint8_t>(bytes[offset]) << 8) |
                                      static_cast<std::uint8_t>(bytes[offset + 1]));
}

// CRC-16/ARC of the first `count` bytes; callers pass the CRC's own offset, so the CRC never
// covers itself.
std::uint16_t computedCrc(const QByteArray& bytes, int count) {
    return crc16Arc({reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                     static_cast<std::size_t>(count)});
}

// Four upper-case hex digits after a lower-case prefix: 0xab gives "0x00AB"; toUpper also raises
// the x, which replace turns back.
QString hex(std::uint16_t value) {
    return QStringLiteral("0x%1").arg(value, 4, 16, QLatin1Char('0')).toUpper().replace("0X", "0x");
}

// The result has no contents, and its message depends only on the kind: Format for the size or
// model name, Inconsistent for a CRC mismatch.
UsrReadResult failure(UsrReadError::Kind kind, QString detail) {
    UsrReadResult result;
    result.error.kind = kind;
    result.error.message = kind == UsrReadError::Format
                               ? QStringLiteral("O formato do arquivo não é válido!")
                               : QStringLiteral("Arquivo inconsistente!");
    result.error.detail = std::move(detail);
    return result;
}

}  // namespace

// MfdRegistration gets the shorter table; every other value gets the taxpayer's.
std::span<const UsrField> usrFields(DataFile file) {
    if (file == DataFile::MfdRegistration) {
        return kCmfdFields;
    }
    return kFields;
}

// Linear search by exact key; nullptr for a key the chosen file's table lacks, such as "CodGT" in
// the MFD registration table.
const UsrField* findUsrField(const std::string& key, DataFile file) {
    const auto fields = usrFields(file);
    const auto found = std::find_if(fields.begin(), fields.end(),
                                    [&key](const UsrField& field) { return key == field.key; });
    return found == fields.end() ? nullptr : &*found;
}

// A key never set reads as a null QString, which encoding writes as nothing, leaving the field's
// spaces.
QString UsrContents::field(const std::string& key) const {
    const auto it = fields.find(key);
    return it == fields.end() ? QString() : it->second;
}

// Numbers outside 1..9, including 0 for "MFDK11", give an empty name, so encoding leaves bytes
// 0..14 as spaces.
QString usrModelName(int model, DataFile file) {
    if (model < 1 || model > 9) {
        return {};
    }
    return QString::fromLatin1(file == DataFile::MfdRegistration ? kCmfdModelNames[model - 1]
                                                                 : kModelNames[model - 1]);
}

// The first match in table order wins; a file shorter than a name's width gives fewer bytes from
// left() and so cannot match that name.
std::optional<int> usrModelOf(const QByteArray& fileBytes, DataFile file) {
    const std::span<const KnownName> names = file == DataFile::MfdRegistration
                                                 ? std::span<const KnownName>(kKnownCmfdNames)
                                                 : std::span<const KnownName>(kKnownNames);
    for (const KnownName& known : names) {
        const QByteArray padded = QByteArray(known.name).leftJustified(known.width, ' ');
        if (fileBytes.left(known.width) == padded) {
            return known.model;
        }
    }
    return std::nullopt;
}

// Takes up to three dot-separated parts; a part that is not a number gives 0, extra parts are
// ignored, and a number above 255 keeps only its low byte (300 gives 44).
std::array<std::uint8_t, 3> usrVersionBytes(const std::string& version) {
    std::array<std::uint8_t, 3> bytes{};
    const QStringList parts = QString::fromStdString(version).split(QLatin1Char('.'));
    for (std::size_t i = 0; i < bytes.size() && static_cast<qsizetype>(i) < parts.size(); ++i) {
        bytes[i] = static_cast<std::uint8_t>(parts[static_cast<qsizetype>(i)].toInt());
    }
    return bytes;
}

std::optional<QByteArray> encodeUsrFile(const UsrContents& contents, QString& problem,
                                        DataFile file) {
    // Spaces are the padding: every byte not written afterwards, including gaps and fields with
    // empty text, stays 0x20.
    QByteArray bytes(kUsrFileSize, ' ');
    // Writes one text left-aligned at its offset, measuring its width in Windows-1252 bytes after
    // conversion; on failure it sets problem to a text naming the key and returns false, and the
    // partly filled buffer is dropped.
    const auto put = [&bytes, &problem](const char* key, int offset, int width,
                                        const QString& text) {
        const std::optional<std::string> encoded = toCp1252(text);
        if (!encoded) {
            problem = QStringLiteral("%1: o caractere '%2' não cabe no arquivo (Windows-1252).")
                          .arg(QString::fromLatin1(key), *firstUnencodable(text));
            return false;
        }
        if (static_cast<int>(encoded->size()) > width) {
            problem = QStringLiteral("%1: até %2 caracteres, encontrados %3.")
                          .arg(QString::fromLatin1(key))
                          .arg(width)
                          .arg(encoded->size());
            return false;
        }
        // Replacing with equal lengths overwrites in place, so the buffer stays exactly 1932
        // bytes.
        bytes.replace(offset, static_cast<qsizetype>(encoded->size()), encoded->data(),
                      static_cast<qsizetype>(encoded->size()));
        return true;
    };
    // An unknown model number gives an empty name, which leaves the name area blank instead of
    // failing.
    if (!put("Modelo", kModelOffset, kModelWidth, usrModelName(contents.model, file))) {
        return std::nullopt;
    }
    for (const UsrField& field : usrFields(file)) {
        if (!put(field.key, field.offset, field.width, contents.field(field.key))) {
            return std::nullopt;
        }
    }
    // Only the taxpayer file gets the criterion byte: '1' for truncation, '0' for rounding.
    if (file == DataFile::Taxpayer && criterionWritten(contents.model)) {
        bytes[kCriterionOffset] = contents.criterion == Criterion::Truncation ? '1' : '0';
    }
    // The version bytes are copied raw, not as text: version 1.59.9 writes 0x01 0x3B 0x09.
    for (std::size_t i = 0; i < contents.version.size(); ++i) {
        bytes[kVersionOffset + static_cast<int>(i)] = static_cast<char>(contents.version[i]);
    }
    // Computed last, over bytes 0..1929, once every other byte is in place; any byte changed after
    // this would make the file fail its own CRC check.
    const std::uint16_t crc = computedCrc(bytes, kCrcOffset);
    bytes[kCrcOffset] = static_cast<char>(crc >> 8);
    bytes[kCrcOffset + 1] = static_cast<char>(crc & 0xFF);
    return bytes;
}

// Each triple copies old bytes [from, from+width) to `to`; mid() gives fewer bytes near the end of
// a short file and leftJustified pads them back, so each destination gets exactly `width` bytes.
// Example: old 138..287 (150 bytes) lands at 238..387.
QByteArray mapOldUsrLayout(const QByteArray& oldBytes) {
    QByteArray bytes(kUsrFileSize, ' ');
    for (const auto& [from, width, to] : kOldLayout) {
        bytes.replace(to, width, oldBytes.mid(from, width).leftJustified(width, ' '));
    }
    // The old version and CRC bytes, when the file has them, keep their place at the end.
    const QByteArray tail = oldBytes.mid(kOldDataSize, kOldUsrFileSize - kOldDataSize);
    bytes.replace(kVersionOffset, tail.size(), tail);
    return bytes;
}

// The checks run in the order size, model name, CRC, and only the first failing one is reported.
UsrReadResult decodeUsrFile(const QByteArray& source, DataFile file) {
    const auto size = source.size();
    if (size != kUsrFileSize && size != kOldUsrFileSize && size != kOldestUsrFileSize) {
        return failure(
            UsrReadError::Format,
            QStringLiteral("Tamanho: esperado 1932, 992 ou 987 bytes, encontrados %1.").arg(size));
    }
    const std::optional<int> model = usrModelOf(source, file);
    if (!model) {
        return failure(UsrReadError::Format,
                       QStringLiteral("Modelo: esperado o nome de um modelo, encontrado \"%1\".")
                           .arg(fromCp1252(source.left(kModelWidth).toStdString())));
    }
    // A 987-byte file carries no CRC; the other sizes are checked over every byte before their
    // CRC.
    if (size != kOldestUsrFileSize) {
        // A 992-byte file's CRC at 990 covers the 987 data bytes plus the 3 version bytes.
        const int crcOffset = size == kUsrFileSize ? kCrcOffset : kOldCrcOffset;
        const std::uint16_t stored = storedCrc(source, crcOffset);
        const std::uint16_t computed = computedCrc(source, crcOffset);
        if (stored != computed) {
            return failure(
                UsrReadError::Inconsistent,
                QStringLiteral("CRC: esperado %1, encontrado %2.").arg(hex(computed), hex(stored)));
        }
    }
    // The CRC was checked on the source bytes, before mapping, because mapping moves bytes to
    // different offsets.
    const QByteArray bytes = size == kUsrFileSize ? source : mapOldUsrLayout(source);

    UsrContents contents;
    contents.model = *model;
    for (const UsrField& field : usrFields(file)) {
        // Only the MFD table has this key; for a file of either older size its 14 bytes come from
        // 565 instead of 1187.
        const bool oldCpf = size != kUsrFileSize && std::string_view(field.key) == "CPFTecnico";
        const QByteArray raw = bytes.mid(oldCpf ? kOldTechnicianCpf : field.offset, field.width);
        // Trimming drops the space padding, so a field written as "ABC" reads back as "ABC" and an
        // all-space field reads back empty.
        contents.fields[field.key] = fromCp1252(raw.toStdString()).trimmed();
    }
    // Older layouts and the MFD file have no criterion byte, so they take a space: blank, and
    // Rounding.
    const char criterion =
        size == kUsrFileSize && file == DataFile::Taxpayer ? bytes[kCriterionOffset] : ' ';
    contents.criterionBlank = criterion == ' ';
    contents.criterion =
        criterion == '1' && criterionWritten(*model) ? Criterion::Truncation : Criterion::Rounding;
    // For a mapped 987-byte file these places hold spaces, so its version reads 32, 32, 32.
    for (std::size_t i = 0; i < contents.version.size(); ++i) {
        contents.version[i] =
            static_cast<std::uint8_t>(bytes[kVersionOffset + static_cast<int>(i)]);
    }
    UsrReadResult result;
    result.contents = std::move(contents);
    return result;
}

// Fixed 92-byte record: each text is cut to its width and written left-aligned over spaces; bytes
// 68..79, between the password and the GT code, are never written.
std::string recordingData(const std::string& cnpj, const std::string& ie, const std::string& im,
                          const std::string& password, const std::string& gt,
                          const std::string& state) {
    std::string data(92, ' ');
    const auto put = [&data](std::size_t offset, std::size_t width, const std::string& text) {
        // Replace counts min(width, size) bytes, so a short text overwrites only its own length
        // and the padding after it stays.
        data.replace(offset, std::min(width, text.size()), text.substr(0, width));
    };
    put(0, 20, cnpj);
    put(20, 20, ie);
    put(40, 20, im);
    put(60, 8, password);
    put(80, 10, gt);
    put(90, 2, state.empty() ? std::string("  ") : state);
    return data;
}

// The size comes from the device before readAll; decodeUsrFile repeats the same size rule for
// callers that already hold the bytes.
std::optional<UsrContents> readUsrFile(QIODevice& file, DataFile kind, QString& problem) {
    const qint64 size = file.size();
    if (size != kUsrFileSize && size != kOldUsrFileSize && size != kOldestUsrFileSize) {
        problem = QStringLiteral(
                      "O formato do arquivo não é válido!\r\nTamanho: esperado 1932, "
                      "992 ou 987 bytes, encontrados %1.")
                      .arg(size);
        return std::nullopt;
    }
    const UsrReadResult read = decodeUsrFile(file.readAll(), kind);
    if (!read.contents) {
        // Reason and detail are joined by CRLF into one message; on success problem is left
        // untouched.
        problem = read.error.message + QStringLiteral("\r\n") + read.error.detail;
    }
    return read.contents;
}

}  // namespace toolkr
