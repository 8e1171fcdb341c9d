#pragma once

// The taxpayer data file ("usr") and the MFD registration file ("cmfd"): 1932 bytes, every
// field at its fixed offset in Windows-1252, padded with spaces, the version of the tool
// that wrote it in three bytes and a CRC-16/ARC (high byte first) at the end. Files of the
// older 992-byte (with CRC) and 987-byte (without) layouts are read too.

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace toolkr {

inline constexpr int kUsrFileSize = 1932;
inline constexpr int kOldUsrFileSize = 992;     // 987 bytes of data, version, CRC
inline constexpr int kOldestUsrFileSize = 987;  // data only

// One field of the file: its key (the window control's name without its prefix, the key of
// the text form too), where it stands and how wide it is.
struct UsrField {
    const char* key;
    int offset;
    int width;
};

// The two files of this layout: the taxpayer's ("usr") and the MFD registration's ("cmfd"),
// which holds fewer fields, its own model names, a 21-character printer serial number and the
// technician's CPF.
enum class DataFile { Taxpayer, MfdRegistration };

// Every text field of a file, in file order (the model name, the calculation criterion and
// the version are kept apart).
std::span<const UsrField> usrFields(DataFile file = DataFile::Taxpayer);
const UsrField* findUsrField(const std::string& key, DataFile file = DataFile::Taxpayer);

// The model names by model number (1 to 9) as the file holds them; "" for any other number.
QString usrModelName(int model, DataFile file = DataFile::Taxpayer);
// The model number a file's model name stands for (0 for "MFDK11", which names no model), or
// nothing for a name no printer has.
std::optional<int> usrModelOf(const QByteArray& fileBytes, DataFile file = DataFile::Taxpayer);

enum class Criterion { Rounding, Truncation };

// What a data file carries, as the window's controls show it (trimmed texts).
struct UsrContents {
    int model = 0;                          // 1..9; 0 for none
    std::map<std::string, QString> fields;  // by key; a missing key is an empty field
    Criterion criterion = Criterion::Rounding;
    bool criterionBlank = false;            // the file held a space there
    std::array<std::uint8_t, 3> version{};  // of the tool that wrote the file

    QString field(const std::string& key) const;
};

// The version bytes of a version text: "1.59.9" → 1, 59, 9 (missing numbers are 0).
std::array<std::uint8_t, 3> usrVersionBytes(const std::string& version);

// The file's 1932 bytes. Nothing, with the reason naming the field, when a text has no
// Windows-1252 form or is wider than its field.
std::optional<QByteArray> encodeUsrFile(const UsrContents& contents, QString& problem,
                                        DataFile file = DataFile::Taxpayer);

// Why a file was not read: the user's message and the line that names what was found.
struct UsrReadError {
    enum Kind { Format, Inconsistent } kind;
    QString message;  // "O formato do arquivo não é válido!" or "Arquivo inconsistente!"
    QString detail;   // field, expected and found
};

struct UsrReadResult {
    std::optional<UsrContents> contents;
    UsrReadError error{UsrReadError::Format, {}, {}};
};

// Reads a file's bytes: the size first, the model name, then the CRC (none for 987 bytes).
// Older layouts are mapped onto the current one first.
// The technician's CPF of an older "cmfd" file stands where the taxpayer's responsible CPF is.
UsrReadResult decodeUsrFile(const QByteArray& bytes, DataFile file = DataFile::Taxpayer);

// An opened data file read whole: its size is checked before anything is read (so a large
// file chosen by mistake is not loaded), then it is decoded. Nothing, with the message to
// show (the reason and the line naming what was found), when it cannot be taken.
std::optional<UsrContents> readUsrFile(QIODevice& file, DataFile kind, QString& problem);

// The 987 data bytes of an older file (and its 5 version and CRC bytes, when there) moved to
// their places in the current layout.
QByteArray mapOldUsrLayout(const QByteArray& oldBytes);

// The 92 bytes the recording command takes its fields from: CNPJ, IE, IM (20 each), the
// password (then spaces to byte 79), the GT code, the state (two spaces without one).
std::string recordingData(const std::string& cnpj, const std::string& ie, const std::string& im,
                          const std::string& password, const std::string& gtCode,
                          const std::string& state);

}  // namespace toolkr
