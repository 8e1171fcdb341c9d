#pragma once

// The configuration file (".c2k"): one fixed layout of 1582 Windows-1252 bytes holding a
// printer's tables, options, header and ECF number. Widget-free; the "Editar Dados" window,
// the sending and the command line all go through here.
//
// A record keeps the bytes it was read from, so the version, the model family, the
// separators and the reserved bytes are written back exactly as they came: writing what was
// read gives the same file.

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>
#include <string>

namespace toolkr {

inline constexpr int kConfigRecordSize = 1582;
inline constexpr int kConfigTaxRates = 16;
inline constexpr int kConfigNames = 20;

struct ConfigTaxRate {
    char type = 'N';            // 'S' ISS, 'N' ICMS
    std::string rate = "////";  // four digits (1800 is 18,00 %), or "////" for an empty slot
};

struct ConfigPaymentMethod {
    char flag = 'N';  // 'V' may be linked to a card receipt, 'N' not
    QString name;     // fifteen characters as stored
};

struct ConfigRecord {
    std::array<ConfigTaxRate, kConfigTaxRates> taxRates{};
    std::array<ConfigPaymentMethod, kConfigNames> paymentMethods{};
    std::array<QString, kConfigNames> reportNames{};
    std::array<QString, kConfigNames> totalizerNames{};

    QString applicationName;
    QString currencySingular = QStringLiteral("Real");
    QString currencyPlural = QStringLiteral("Reais");
    QString fractionSingular = QStringLiteral("Centavo");
    QString fractionPlural = QStringLiteral("Centavos");
    QString storeId;

    bool issqnDiscount = false;
    bool oneLineDescription = false;
    bool quantityZeros = false;
    bool valueZero = false;
    bool earlyHeader = false;
    QString linesBetweenDocuments = QStringLiteral("01");  // two digits
    bool guillotine = false;
    QString guillotineLines = QStringLiteral("05");  // two digits
    char cutType = '0';                              // '0', '1' total, '2' partial

    QString companyName;
    QString tradeName;
    QString address;  // lines joined by CR LF

    std::string ecfNumber = "001";
    std::string version = "02.00";
    std::string modelFamily = "KR-35     ";

    // The bytes last read, which give the writer the separators and reserved bytes; empty
    // for a record built from scratch.
    QByteArray source;
};

// The model family text saved for printer model `model` (1..9); empty for 0.
std::string modelFamilyText(int model);
// The family named in a file, as a caption ("KR-35"), for the notice when it differs.
QString modelFamilyCaption(const std::string& family);

// A name whose first ten characters are all spaces counts as empty: it is neither imported
// nor sent.
bool isBlankName(const QString& name);

// The printer's fixed entries, saved and imported like the others but never sent.
bool isFixedPaymentMethod(int number);
bool isFixedReportName(int number);
bool isFixedTotalizerName(int number);

struct ConfigReadResult {
    std::optional<ConfigRecord> record;
    QString problem;  // "Arquivo de configuração inválido!", a line break, what and where
};

// Reads a whole file: checks the size and every field the tool uses; the message names the
// grid line or the caption, the field and the byte.
ConfigReadResult decodeConfigRecord(const QByteArray& bytes);

// The 1582 bytes of `record`, or nothing with `problem` set: a text that Windows-1252 cannot
// hold or that is longer than its field, an empty two-digit field, a flag out of its set.
// A two-digit field of one digit gets a leading zero.
std::optional<QByteArray> encodeConfigRecord(const ConfigRecord& record, QString& problem);

// Offset of the ECF number, the only bytes the sending changes in a copy.
inline constexpr int kConfigEcfOffset = 1579;

}  // namespace toolkr
