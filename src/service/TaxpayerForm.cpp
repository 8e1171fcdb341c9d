/*
 * Turns the key=value text of the taxpayer and MFD forms into UsrContents and back again. Parsing
 * reads line by line and handles the criterion and model keys on their own. It normalizes some
 * values, then checks each against its Windows-1252 width, mask and allowed values. It then fills
 * every left-out field with its initial value and, for a taxpayer form, derives the GT code from a
 * real CNPJ. The writer puts the model first and the criterion last; the parser accepts keys in
 * any order.
 */
#include "service/TaxpayerForm.h"

#include "platform/Cp1252.h"
#include "service/TaxpayerNumbers.h"

#include <QStringList>

#include <algorithm>
#include <set>

namespace toolkr {

namespace {

const char* const kCriterionKey = "Criterio";
const char* const kModelKey = "ModeloImpr";

// Masks of the masked fields: '0' a digit, '#' a digit or a space, anything else itself.
struct FieldMask {
    const char* key;
    const char* mask;
};
// Keys missing from this table have no mask. A mask's length is the value's exact length:
// "12345-678" fits "00000-000", "12345678" does not.
constexpr FieldMask kMasks[] = {
    {"CNPJ", "00.000.000/0000-00"},
    {"CNPJAut", "00.000.000/0000-00"},
    {"CNPJEmit", "00.000.000/0000-00"},
    {"CEPUsuario", "00000-000"},
    {"CEPAut", "00000-000"},
    {"TelefoneUsuario", "(00)#########"},
    {"TelefoneAut", "(00)#########"},
    {"CPFRespUsuario", "000.000.000-00"},
    {"VersaoSB", "00.00.00"},
    {"DataEmissao", "00/00/2000"},
    {"ValorNF", "000.000,00"},
    {"NSMFD", "00000000000000000000"},
};

bool fitsMask(const QString& value, const char* mask) {
    const QString pattern = QString::fromLatin1(mask);
    if (value.size() != pattern.size()) {
        return false;
    }
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar m = pattern[i];
        const QChar c = value[i];
        // Any mask character other than '0' or '#' must match itself, such as '/' and '-' in a
        // CNPJ or the '2' of the DataEmissao year.
        const bool ok = m == QLatin1Char('0')   ? c.isDigit()
                        : m == QLatin1Char('#') ? (c.isDigit() || c == QLatin1Char(' '))
                                                : c == m;
        if (!ok) {
            return false;
        }
    }
    return true;
}

// Null when the key has no mask.
const char* maskOf(const std::string& key) {
    const auto* found = std::find_if(std::begin(kMasks), std::end(kMasks),
                                     [&key](const FieldMask& m) { return key == m.key; });
    return found == std::end(kMasks) ? nullptr : found->mask;
}

bool upperCaseField(const std::string& key) {
    // Values of these keys are upper-cased before the checks, so "sp" is stored as "SP".
    return key == "IE" || key == "IM" || key == "UFUsuario" || key == "UFAut";
}

bool inKind(const std::string& key, FormKind kind) {
    return findUsrField(key, kind) != nullptr;
}

// Why `value` cannot stand in field `key`; empty when it can.
QString valueProblem(const std::string& key, const QString& value, int width) {
    // The width counts Windows-1252 bytes, one per character, and is tested only after every
    // character was found encodable.
    const std::optional<std::string> bytes = toCp1252(value);
    if (!bytes) {
        return QStringLiteral("o caractere '%1' não existe em Windows-1252")
            .arg(*firstUnencodable(value));
    }
    if (static_cast<int>(bytes->size()) > width) {
        return QStringLiteral("até %1 caracteres, encontrados %2").arg(width).arg(bytes->size());
    }
    // An empty value passes once the encoding and width tests are done, so masked and fixed-choice
    // fields may be left empty.
    if (value.isEmpty()) {
        return {};
    }
    if (const char* mask = maskOf(key); mask != nullptr && !fitsMask(value, mask)) {
        return QStringLiteral("fora da máscara %1").arg(QString::fromLatin1(mask));
    }
    if (key == "NCasasValores" && value != QLatin1String("2") && value != QLatin1String("3")) {
        return QStringLiteral("2 ou 3");
    }
    if (key == "NCasasQtdes" && value != QLatin1String("2") && value != QLatin1String("3") &&
        value != QLatin1String("4")) {
        return QStringLiteral("2, 3 ou 4");
    }
    // The password length is counted in characters, after the byte-width test.
    if (key == "Senha" && value.size() != 8) {
        return QStringLiteral("8 caracteres");
    }
    return {};
}

}  // namespace

// Defaults for the fields the form text leaves out; any other key gets an empty string. The
// all-zero CNPJ default is also the value the GT code derivation skips.
QString initialFieldValue(const std::string& key) {
    if (key == "CNPJ") {
        return QStringLiteral("00.000.000/0000-00");
    }
    if (key == "CodGT") {
        return QStringLiteral("ABCDEFGHIJ");
    }
    if (key == "NCasasValores") {
        return QStringLiteral("2");
    }
    if (key == "NCasasQtdes") {
        return QStringLiteral("3");
    }
    if (key == "Senha") {
        return QStringLiteral("00000000");
    }
    if (key == "ValorNF") {
        return QStringLiteral("000.000,00");
    }
    if (key == "CPFTecnico") {
        return QStringLiteral("000.000.000-00");
    }
    if (key == "SerieNF") {
        return QStringLiteral("0");
    }
    return {};
}

// Keeps the digits, takes the last eight, left-pads them with zeros and inserts the separators:
// "1.234,5" gives "000.123,45"; with more than eight digits the leading ones are lost.
QString invoiceValue(const QString& text) {
    QString digits;
    for (const QChar c : text) {
        if (c.isDigit()) {
            digits += c;
        }
    }
    digits = digits.right(8).rightJustified(8, QLatin1Char('0'));
    return digits.left(3) + QLatin1Char('.') + digits.mid(3, 3) + QLatin1Char(',') +
           digits.mid(6, 2);
}

std::optional<UsrContents> parseTaxpayerForm(const QString& text, FormKind kind, QString& problem) {
    UsrContents contents;
    std::set<std::string> seen;
    // Problem line numbers count every line from 1, comments and blanks included; trimmed removes
    // a '\r' left by CRLF text.
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) {
            continue;
        }
        // Fills `problem` with the line number and, when a key is given, the key, then yields the
        // empty result the parse returns.
        const auto fail = [&problem, i](const QString& key, const QString& why) {
            problem = key.isEmpty() ? QStringLiteral("linha %1: %2").arg(i + 1).arg(why)
                                    : QStringLiteral("linha %1: %2: %3").arg(i + 1).arg(key, why);
            return std::nullopt;
        };
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0) {
            return fail({}, QStringLiteral("falta '=' em \"%1\"").arg(line));
        }
        const QString keyText = line.left(equals).trimmed();
        QString value = line.mid(equals + 1).trimmed();
        const std::string key = keyText.toStdString();
        // Every key, Criterio and ModeloImpr included, may appear only once, even with an empty
        // value; a second occurrence fails.
        if (!seen.insert(key).second) {
            return fail(keyText, QStringLiteral("chave repetida"));
        }
        // In an MFD form Criterio gets no special handling and goes to the field lookup like any
        // other key.
        if (key == kCriterionKey && kind == FormKind::Taxpayer) {
            if (value != QLatin1String("Arredondamento") && value != QLatin1String("Truncamento")) {
                return fail(keyText, QStringLiteral("Arredondamento ou Truncamento"));
            }
            contents.criterion =
                value == QLatin1String("Truncamento") ? Criterion::Truncation : Criterion::Rounding;
            continue;
        }
        if (key == kModelKey) {
            if (value.isEmpty()) {
                continue;  // no model: a form typed without a printer
            }
            int model = 0;
            // Tries the model names 1 to 9; if two share a name the last one wins, and 0 means
            // none matched.
            for (int m = 1; m <= 9; ++m) {
                if (usrModelName(m) == value) {
                    model = m;
                }
            }
            if (model == 0) {
                return fail(keyText, QStringLiteral("modelo desconhecido \"%1\"").arg(value));
            }
            contents.model = model;
            continue;
        }
        const UsrField* field = findUsrField(key, kind);
        if (field == nullptr) {
            return fail(keyText, QStringLiteral("chave desconhecida"));
        }
        if (upperCaseField(key)) {
            value = value.toUpper();
        }
        // The invoice value is reformatted before its mask test, so "1234,56" is stored as
        // "001.234,56".
        if (key == "ValorNF" && !value.isEmpty()) {
            value = invoiceValue(value);
        }
        if (const QString why = valueProblem(key, value, field->width); !why.isEmpty()) {
            return fail(keyText, why);
        }
        contents.fields[key] = value;
    }
    // Every form field the text left out takes its initial value, so the contents hold the whole
    // field set of the kind.
    for (const UsrField& field : usrFields(kind)) {
        if (!seen.contains(field.key)) {
            contents.fields[field.key] = initialFieldValue(field.key);
        }
    }
    // The GT code is derived only when the text gave none and the CNPJ is not the all-zero
    // default; otherwise CodGT keeps what the loop above gave it.
    if (!seen.contains("CodGT") && kind == FormKind::Taxpayer) {
        const QString cnpj = contents.field("CNPJ");
        if (cnpj != QLatin1String("00.000.000/0000-00")) {
            contents.fields["CodGT"] = QString::fromStdString(gtCode(cnpj.toStdString()));
        }
    }
    return contents;
}

QString taxpayerFormText(const UsrContents& contents, FormKind kind) {
    QString text;
    // The model line comes first even when the model has no name; its empty value is then skipped
    // by the parser.
    text +=
        QStringLiteral("%1=%2\n").arg(QString::fromLatin1(kModelKey), usrModelName(contents.model));
    for (const UsrField& field : usrFields(kind)) {
        if (inKind(field.key, kind)) {
            text += QStringLiteral("%1=%2\n").arg(QString::fromLatin1(field.key),
                                                  contents.field(field.key));
        }
    }
    // Criterio is written only for taxpayer forms, the one kind whose parser reads it as the
    // criterion.
    if (kind == FormKind::Taxpayer) {
        text += QStringLiteral("%1=%2\n").arg(QString::fromLatin1(kCriterionKey),
                                              contents.criterion == Criterion::Truncation
                                                  ? QStringLiteral("Truncamento")
                                                  : QStringLiteral("Arredondamento"));
    }
    return text;
}

}  // namespace toolkr
