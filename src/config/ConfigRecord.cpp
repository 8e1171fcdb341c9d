/*
 * Converts configuration records to and from a fixed-size byte layout. Decoding checks the size,
 * then reads each field at its fixed offset; it stops at the first bad byte with a message naming
 * the field, its offset, what it found and what it expected. Encoding starts from the record's own
 * source bytes when they make a full record, and otherwise from a blank layout. It writes every
 * field back, so bytes that belong to no field survive. Text fields are Windows-1252, padded with
 * spaces to their width.
 */
#include "config/ConfigRecord.h"

#include "platform/Cp1252.h"

#include <algorithm>
#include <functional>

namespace toolkr {

namespace {

// Offsets of the layout.
constexpr int kVersion = 0;
// Family is ten bytes, from 5 to 14; the colon at 15 follows it.
constexpr int kFamily = 5;
// Tax entry k (0-based) starts at 16 + 6k: a type byte, four rate bytes and ';' at +5. The third
// entry therefore starts at 28.
constexpr int kTaxRates = 16;
constexpr int kTaxEntry = 6;
// Payment entry k starts at 113 + 17k: a V/N flag, a 15-byte name and ';' at +16. FP07 (k = 6)
// starts at 215.
constexpr int kPayments = 113;
constexpr int kPaymentEntry = 17;
constexpr int kReports = 454;
constexpr int kTotalizers = 775;
// Report and totalizer entries are 16 bytes each: a 15-byte name followed by ';'. RG02 therefore
// starts at 470.
constexpr int kNameEntry = 16;
constexpr int kNameLength = 15;
constexpr int kApplication = 1096;
constexpr int kApplicationLength = 42;
// The reserved area follows the application name and has the same length, 42 bytes, running 1138
// to 1179, just before the colon at 1180.
constexpr int kReserved = 1138;
// The four currency texts lie back to back, 25 bytes each: 1181, 1206, 1231 and 1256, ending at
// the colon at 1281.
constexpr int kCurrency = 1181;
constexpr int kCurrencyLength = 25;
constexpr int kStoreId = 1282;
constexpr int kIssqnDiscount = 1287;
constexpr int kOneLine = 1288;
constexpr int kQuantityZeros = 1289;
constexpr int kValueZero = 1290;
constexpr int kEarlyHeader = 1291;
constexpr int kSeparation = 1292;
constexpr int kGuillotine = 1294;
constexpr int kGuillotineLines = 1295;
constexpr int kCutType = 1297;
// 19 bytes, 1298 to 1316, up to the colon at 1317.
constexpr int kReservedZeros = 1298;
constexpr int kCompany = 1318;
constexpr int kTrade = 1378;
constexpr int kHeaderNameLength = 60;
constexpr int kAddress = 1438;
constexpr int kAddressLength = 140;

// Every colon except the last sits one byte before a section starts; 1578 is the byte right after
// the 140-byte address at 1438.
constexpr int kColons[] = {15, 112, 453, 774, 1095, 1180, 1281, 1286, 1317, 1578};

const QString kInvalid = QStringLiteral("Arquivo de configuração inválido!\r\n");

// two(7) gives "07", which the line labels such as FP07 and RG07 use.
QString two(int number) {
    return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

// shown decodes bytes for QString fields and messages; raw keeps bytes as they are for std::string
// fields.
QString shown(const QByteArray& bytes, int offset, int length) {
    return fromCp1252(
        std::string_view(bytes.constData() + offset, static_cast<std::size_t>(length)));
}

std::string raw(const QByteArray& bytes, int offset, int length) {
    return std::string(bytes.constData() + offset, static_cast<std::size_t>(length));
}

// An empty string counts as all digits; every caller either checks the length first or passes a
// fixed-length slice.
bool allDigits(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "Formas de Pagamento, linha FP07, campo V/N (byte 215): "X", esperado V ou N"
QString fieldProblem(const QString& where, int offset, const QString& found,
                     const QString& expected) {
    return kInvalid + QStringLiteral("%1 (byte %2): \"%3\", esperado %4")
                          .arg(where)
                          .arg(offset)
                          .arg(found, expected);
}

struct OptionFlag {
    const char* caption;
    int offset;
    bool ConfigRecord::*field;
};
// Each of these flags is one byte, '0' or '1'. The cut type takes three values and is handled on
// its own.
constexpr OptionFlag kFlags[] = {
    {"Configurações 2, Desconto em ISSQN", kIssqnDiscount, &ConfigRecord::issqnDiscount},
    {"Configurações 2, Descrição em 1 linha", kOneLine, &ConfigRecord::oneLineDescription},
    {"Configurações 2, Imprime zeros não signif. na Qtde", kQuantityZeros,
     &ConfigRecord::quantityZeros},
    {"Configurações 2, Imprime 3º zero não signif. no Valor", kValueZero, &ConfigRecord::valueZero},
    {"Configurações 2, Impressão antecipada do clichê", kEarlyHeader, &ConfigRecord::earlyHeader},
    {"Configurações 2, Guilhotina habilitada", kGuillotine, &ConfigRecord::guillotine},
};

struct TwoDigitField {
    const char* caption;
    int offset;
    QString ConfigRecord::*field;
};
// Two-digit fields are kept as text; encoding trims them and pads a single digit, so "5" is
// written as "05".
constexpr TwoDigitField kTwoDigits[] = {
    {"Configurações 2, Separação entre documentos", kSeparation,
     &ConfigRecord::linesBetweenDocuments},
    {"Configurações 2, Linhas acionamento guilhotina", kGuillotineLines,
     &ConfigRecord::guillotineLines},
};

struct TextField {
    const char* caption;
    int offset;
    int length;
    QString ConfigRecord::*field;
};
constexpr TextField kTexts[] = {
    {"Configurações 1, Nome do Programa Aplicativo", kApplication, kApplicationLength,
     &ConfigRecord::applicationName},
    {"Configurações 1, Nome singular", kCurrency, kCurrencyLength, &ConfigRecord::currencySingular},
    {"Configurações 1, Nome plural", kCurrency + kCurrencyLength, kCurrencyLength,
     &ConfigRecord::currencyPlural},
    {"Configurações 1, Fração singular", kCurrency + 2 * kCurrencyLength, kCurrencyLength,
     &ConfigRecord::fractionSingular},
    {"Configurações 1, Fração plural", kCurrency + 3 * kCurrencyLength, kCurrencyLength,
     &ConfigRecord::fractionPlural},
    {"Configurações 1, Identificação da Loja", kStoreId, 4, &ConfigRecord::storeId},
    {"Editor de Clichê, Razão Social", kCompany, kHeaderNameLength, &ConfigRecord::companyName},
    {"Editor de Clichê, Nome Fantasia", kTrade, kHeaderNameLength, &ConfigRecord::tradeName},
    {"Editor de Clichê, Endereço/Tel", kAddress, kAddressLength, &ConfigRecord::address},
};

QString caption(const char* text) {
    return QString::fromUtf8(text);
}

QString taxLine(int entry) {
    return QStringLiteral("Alíquotas, linha %1").arg(two(entry));
}
QString paymentLine(int entry) {
    return QStringLiteral("Formas de Pagamento, linha FP%1").arg(two(entry));
}
QString reportLine(int entry) {
    return QStringLiteral("Relatório Gerencial, linha RG%1").arg(two(entry));
}
QString totalizerLine(int entry) {
    return QStringLiteral("C N F N V, linha CNFNV%1").arg(two(entry));
}

// A blank file in the layout: what a record built from scratch is written over.
QByteArray blankLayout() {
    // Starts as all spaces, then each fixed colon and ';' separator is placed, and the 19 reserved
    // bytes at 1298 become '0'.
    QByteArray bytes(kConfigRecordSize, ' ');
    for (const int colon : kColons) {
        bytes[colon] = ':';
    }
    for (int k = 0; k < kConfigTaxRates; ++k) {
        bytes[kTaxRates + k * kTaxEntry + 5] = ';';
    }
    for (int k = 0; k < kConfigNames; ++k) {
        bytes[kPayments + k * kPaymentEntry + 16] = ';';
        bytes[kReports + k * kNameEntry + 15] = ';';
        bytes[kTotalizers + k * kNameEntry + 15] = ';';
    }
    bytes.replace(kReservedZeros, 19, QByteArray(19, '0'));
    return bytes;
}

// Writes `text` padded with spaces into `length` bytes at `offset`; a problem naming
// `where` when it does not fit or has no Windows-1252 byte.
bool putText(QByteArray& bytes, int offset, int length, const QString& text, const QString& where,
             QString& problem) {
    // The width is compared against the encoded bytes, so the encoding has to succeed first.
    const std::optional<std::string> encoded = toCp1252(text);
    if (!encoded) {
        const std::optional<QChar> bad = firstUnencodable(text);
        problem = QStringLiteral(
                      "%1: o caractere \"%2\" não existe na página de código "
                      "Windows-1252")
                      .arg(where, bad ? QString(*bad) : QString());
        return false;
    }
    // A 16-byte payment name fails with "Formas de Pagamento, linha FP01, campo nome: 16 bytes; o
    // campo tem 15".
    if (encoded->size() > static_cast<std::size_t>(length)) {
        problem = QStringLiteral("%1: %2 bytes; o campo tem %3")
                      .arg(where)
                      .arg(encoded->size())
                      .arg(length);
        return false;
    }
    std::string padded = *encoded;
    padded.resize(static_cast<std::size_t>(length), ' ');
    bytes.replace(offset, length, QByteArray::fromStdString(padded));
    return true;
}

bool putRaw(QByteArray& bytes, int offset, const std::string& value, std::size_t length,
            const QString& where, QString& problem) {
    // Nothing is padded here: version and family must already be their exact width.
    if (value.size() != length) {
        problem = QStringLiteral("%1: \"%2\" deveria ter %3 caracteres")
                      .arg(where, fromCp1252(value))
                      .arg(length);
        return false;
    }
    bytes.replace(offset, static_cast<qsizetype>(length), QByteArray::fromStdString(value));
    return true;
}

}  // namespace

// Each family text is exactly ten bytes, the width of the family field. Models outside 1 to 9 give
// an empty string.
std::string modelFamilyText(int model) {
    if (model >= 1 && model <= 3) {
        return "KR-11/2400";
    }
    if (model >= 4 && model <= 6) {
        return "KR-35     ";
    }
    if (model == 7) {
        return "ORBE 3    ";
    }
    if (model == 8 || model == 9) {
        return "ORBE 1/2  ";
    }
    return {};
}

QString modelFamilyCaption(const std::string& family) {
    return fromCp1252(family).trimmed();
}

// Only the first ten characters count, so a name blank there but with text further on is still
// blank.
bool isBlankName(const QString& name) {
    const QString head = name.left(10);
    return std::all_of(head.begin(), head.end(), [](QChar c) { return c == QLatin1Char(' '); });
}

bool isFixedPaymentMethod(int number) {
    return number == 1;
}
bool isFixedReportName(int number) {
    return number == 1;
}
bool isFixedTotalizerName(int number) {
    return number == 1 || number == 2;
}

ConfigReadResult decodeConfigRecord(const QByteArray& bytes) {
    ConfigReadResult result;
    // The size is checked before any field, so a truncated file fails on its size even when its
    // opening bytes are valid.
    if (bytes.size() != kConfigRecordSize) {
        result.problem = kInvalid + QStringLiteral(
                                        "o arquivo tem %1 bytes; um arquivo de "
                                        "configuração tem %2")
                                        .arg(bytes.size())
                                        .arg(kConfigRecordSize);
        return result;
    }
    ConfigRecord record;
    // The whole file is kept as source, so a later encode writes over it and keeps bytes that no
    // field holds.
    record.source = bytes;
    record.version = raw(bytes, kVersion, 5);
    record.modelFamily = raw(bytes, kFamily, 10);

    for (int k = 0; k < kConfigTaxRates; ++k) {
        const int at = kTaxRates + k * kTaxEntry;
        const char type = bytes[at];
        if (type != 'S' && type != 'N') {
            result.problem = fieldProblem(taxLine(k + 1) + QStringLiteral(", campo tipo"), at,
                                          shown(bytes, at, 1), QStringLiteral("S ou N"));
            return result;
        }
        const std::string rate = raw(bytes, at + 1, 4);
        // "////" is accepted as it stands; anything else must be four digits.
        if (rate != "////" && !allDigits(rate)) {
            result.problem =
                fieldProblem(taxLine(k + 1) + QStringLiteral(", campo alíquota"), at + 1,
                             shown(bytes, at + 1, 4), QStringLiteral("quatro dígitos ou ////"));
            return result;
        }
        record.taxRates[static_cast<std::size_t>(k)] = {type, rate};
    }
    // Payment, report and totalizer entries share one loop because each has kConfigNames entries;
    // only payment entries carry a flag to check.
    for (int k = 0; k < kConfigNames; ++k) {
        const int at = kPayments + k * kPaymentEntry;
        const char flag = bytes[at];
        if (flag != 'V' && flag != 'N') {
            result.problem = fieldProblem(paymentLine(k + 1) + QStringLiteral(", campo V/N"), at,
                                          shown(bytes, at, 1), QStringLiteral("V ou N"));
            return result;
        }
        const auto entry = static_cast<std::size_t>(k);
        record.paymentMethods[entry] = {flag, shown(bytes, at + 1, kNameLength)};
        record.reportNames[entry] = shown(bytes, kReports + k * kNameEntry, kNameLength);
        record.totalizerNames[entry] = shown(bytes, kTotalizers + k * kNameEntry, kNameLength);
    }
    // Text fields are taken unchecked, trailing spaces included.
    for (const TextField& text : kTexts) {
        record.*text.field = shown(bytes, text.offset, text.length);
    }
    for (const OptionFlag& flag : kFlags) {
        const char value = bytes[flag.offset];
        if (value != '0' && value != '1') {
            result.problem = fieldProblem(caption(flag.caption), flag.offset,
                                          shown(bytes, flag.offset, 1), QStringLiteral("0 ou 1"));
            return result;
        }
        record.*flag.field = value == '1';
    }
    for (const TwoDigitField& field : kTwoDigits) {
        if (!allDigits(raw(bytes, field.offset, 2))) {
            result.problem =
                fieldProblem(caption(field.caption), field.offset, shown(bytes, field.offset, 2),
                             QStringLiteral("dois dígitos"));
            return result;
        }
        record.*field.field = shown(bytes, field.offset, 2);
    }
    // Cut type is assigned before it is checked, but the record is returned only after every check
    // passes.
    record.cutType = bytes[kCutType];
    if (record.cutType != '0' && record.cutType != '1' && record.cutType != '2') {
        result.problem = fieldProblem(QStringLiteral("Configurações 2, Tipo de corte"), kCutType,
                                      shown(bytes, kCutType, 1), QStringLiteral("0, 1 ou 2"));
        return result;
    }
    record.ecfNumber = raw(bytes, kConfigEcfOffset, 3);
    if (!allDigits(record.ecfNumber)) {
        result.problem =
            fieldProblem(QStringLiteral("Número do ECF"), kConfigEcfOffset,
                         shown(bytes, kConfigEcfOffset, 3), QStringLiteral("três dígitos"));
        return result;
    }
    result.record = std::move(record);
    return result;
}

std::optional<QByteArray> encodeConfigRecord(const ConfigRecord& record, QString& problem) {
    // Only a record without full source bytes gets the 42 bytes at kReserved set to spaces.
    QByteArray bytes = record.source.size() == kConfigRecordSize ? record.source : blankLayout();
    if (record.source.size() != kConfigRecordSize) {
        bytes.replace(kReserved, kApplicationLength, QByteArray(kApplicationLength, ' '));
    }
    if (!putRaw(bytes, kVersion, record.version, 5, QStringLiteral("Versão"), problem) ||
        !putRaw(bytes, kFamily, record.modelFamily, 10, QStringLiteral("Modelo"), problem)) {
        return std::nullopt;
    }
    for (int k = 0; k < kConfigTaxRates; ++k) {
        const ConfigTaxRate& tax = record.taxRates[static_cast<std::size_t>(k)];
        const int at = kTaxRates + k * kTaxEntry;
        if (tax.type != 'S' && tax.type != 'N') {
            problem = taxLine(k + 1) + QStringLiteral(", campo tipo: esperado S ou N");
            return std::nullopt;
        }
        // The size is checked before allDigits, so an empty or short rate cannot pass.
        if (tax.rate.size() != 4 || (tax.rate != "////" && !allDigits(tax.rate))) {
            problem = taxLine(k + 1) +
                      QStringLiteral(", campo alíquota: \"%1\", esperado quatro dígitos ou ////")
                          .arg(fromCp1252(tax.rate));
            return std::nullopt;
        }
        bytes[at] = tax.type;
        bytes.replace(at + 1, 4, QByteArray::fromStdString(tax.rate));
    }
    for (int k = 0; k < kConfigNames; ++k) {
        const auto entry = static_cast<std::size_t>(k);
        const ConfigPaymentMethod& method = record.paymentMethods[entry];
        const int at = kPayments + k * kPaymentEntry;
        if (method.flag != 'V' && method.flag != 'N') {
            problem = paymentLine(k + 1) + QStringLiteral(", campo V/N: esperado V ou N");
            return std::nullopt;
        }
        bytes[at] = method.flag;
        if (!putText(bytes, at + 1, kNameLength, method.name,
                     paymentLine(k + 1) + QStringLiteral(", campo nome"), problem) ||
            !putText(bytes, kReports + k * kNameEntry, kNameLength, record.reportNames[entry],
                     reportLine(k + 1), problem) ||
            !putText(bytes, kTotalizers + k * kNameEntry, kNameLength, record.totalizerNames[entry],
                     totalizerLine(k + 1), problem)) {
            return std::nullopt;
        }
    }
    for (const TextField& text : kTexts) {
        if (!putText(bytes, text.offset, text.length, record.*text.field, caption(text.caption),
                     problem)) {
            return std::nullopt;
        }
    }
    // Flags cannot fail, because each bool maps straight to '1' or '0'.
    for (const OptionFlag& flag : kFlags) {
        bytes[flag.offset] = record.*flag.field ? '1' : '0';
    }
    for (const TwoDigitField& field : kTwoDigits) {
        // Surrounding spaces are trimmed and one digit gets a leading zero, so " 7" becomes "07";
        // "123" or "ab" is refused.
        QString digits = (record.*field.field).trimmed();
        if (digits.size() == 1) {
            digits.prepend(QLatin1Char('0'));
        }
        const std::optional<std::string> encoded = toCp1252(digits);
        if (!encoded || encoded->size() != 2 || !allDigits(*encoded)) {
            problem = QStringLiteral("%1: \"%2\", esperado dois dígitos")
                          .arg(caption(field.caption), record.*field.field);
            return std::nullopt;
        }
        bytes.replace(field.offset, 2, QByteArray::fromStdString(*encoded));
    }
    if (record.cutType != '0' && record.cutType != '1' && record.cutType != '2') {
        problem = QStringLiteral("Configurações 2, Tipo de corte: esperado 0, 1 ou 2");
        return std::nullopt;
    }
    bytes[kCutType] = record.cutType;
    // SaveConfigFile always supplies "001"; a record from decodeConfigRecord already carries three
    // digits.
    if (record.ecfNumber.size() != 3 || !allDigits(record.ecfNumber)) {
        problem = QStringLiteral("Número do ECF: \"%1\", esperado três dígitos")
                      .arg(fromCp1252(record.ecfNumber));
        return std::nullopt;
    }
    bytes.replace(kConfigEcfOffset, 3, QByteArray::fromStdString(record.ecfNumber));
    return bytes;
}

}  // namespace toolkr
