/*
 * Validates one table entry's number, rate and name, returning a Portuguese message or an empty
 * string when the value passes. Also turns typed rates and names into the bytes the commands send.
 */
#include "config/TableInput.h"

#include "config/TableCommands.h"
#include "link/FieldText.h"
#include "platform/Cp1252.h"

#include <algorithm>

namespace toolkr {

namespace {

// Also true for an empty view, so callers must check for emptiness themselves.
bool allDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

QString tableNumberProblem(std::string_view number, int last) {
    // Limiting to two digits keeps std::stoi within int. Anything else becomes 0 and fails the
    // range test, so "00", "" and "7a" are refused while "7" passes.
    const bool digits = !number.empty() && number.size() <= 2 && allDigits(number);
    const int value = digits ? std::stoi(std::string(number)) : 0;
    if (value < 1 || value > last) {
        return QStringLiteral("Número \"%1\" inválido: use de 01 a %2.")
            .arg(fromCp1252(number))
            .arg(last, 2, 10, QLatin1Char('0'));
    }
    return {};
}

QString taxRateProblem(std::string_view rate) {
    if (!rate.empty() && rate.front() == '/') {
        return {};
    }
    // The comma must already be gone: "18,00" fails here, which is why callers pass a typed rate
    // through rateCharacters first.
    if (rate.size() != 4 || !allDigits(rate)) {
        return QStringLiteral("Alíquota \"%1\" inválida: informe quatro dígitos, como 18,00.")
            .arg(fromCp1252(rate));
    }
    return {};
}

QString tableNameProblem(std::string_view name) {
    if (name.size() > static_cast<std::size_t>(CmdKR11::kTableNameWidth)) {
        return QStringLiteral("Descrição \"%1\" com %2 caracteres: o máximo é %3.")
            .arg(fromCp1252(name))
            .arg(name.size())
            .arg(CmdKR11::kTableNameWidth);
    }
    return {};
}

std::string rateCharacters(const QString& typed) {
    QString rate = typed;
    rate.remove(QLatin1Char(',')).remove(QLatin1Char('%'));
    return rate.toStdString();
}

std::optional<std::string> encodeTableName(const QString& text, QString& problem) {
    FieldText name = encodeFieldText(text, QStringLiteral("Descrição"));
    if (!name.ok()) {
        problem = name.problem;
        return std::nullopt;
    }
    return std::move(name.bytes);
}

}  // namespace toolkr
