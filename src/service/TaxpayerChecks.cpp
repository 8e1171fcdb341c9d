/*
 * Collects every failed data-file check into a list instead of stopping at the first. Each entry
 * carries the message, title, form step and field key the window needs to show it and go back to
 * the field. The number checks use the CNPJ and CPF validators, relaxed or normal as the caller
 * chooses. An empty list means the contents may be saved.
 */
#include "service/TaxpayerChecks.h"

#include "service/TaxpayerNumbers.h"

namespace toolkr {

namespace {

const QString kWarningTitle = QStringLiteral("AVISO");

bool blank(const QString& text) {
    return text.trimmed().isEmpty();
}

}  // namespace

std::vector<DataCheckFailure> taxpayerDataFailures(const UsrContents& contents, bool relaxed,
                                                   bool manualEntry) {
    std::vector<DataCheckFailure> failures;
    // Relaxed loosens only the number validators and drops the invoice-value check; the IE/IM rule
    // and the manual-entry checks apply either way.
    const NumberCheck check = relaxed ? NumberCheck::Relaxed : NumberCheck::Normal;
    const auto number = [&contents](const char* key) { return contents.field(key).toStdString(); };
    if (!cnpjValid(number("CNPJ"), check)) {
        failures.push_back({QStringLiteral("CNPJ do usuário inválido!"), kWarningTitle, 1, "CNPJ"});
    }
    if (!cnpjValid(number("CNPJAut"), check)) {
        failures.push_back(
            {QStringLiteral("CNPJ da Autorizada inválido!"), kWarningTitle, 3, "CNPJAut"});
    }
    if (!cnpjValid(number("CNPJEmit"), check)) {
        failures.push_back(
            {QStringLiteral("CNPJ do Emitente da NF inválido!"), kWarningTitle, 4, "CNPJEmit"});
    }
    // Compared as text with the form's initial invoice value, so only that exact string counts as
    // no value.
    if (!relaxed && contents.field("ValorNF") == QLatin1String("000.000,00")) {
        failures.push_back({QStringLiteral("É obrigatório o valor da NF de venda!!"),
                            QStringLiteral("Erro"), 4, "ValorNF"});
    }
    if (!cpfValid(number("CPFRespUsuario"), check)) {
        failures.push_back(
            {QStringLiteral("CPF do Responsável inválido!"), kWarningTitle, 2, "CPFRespUsuario"});
    }
    // Both fields are trimmed, so values made only of spaces count as blank; the failure points at
    // IE alone.
    if (blank(contents.field("IE")) && blank(contents.field("IM"))) {
        failures.push_back({QStringLiteral("Não é permitido IE e IM em branco!!"),
                            QStringLiteral("Erro"), 1, "IE"});
    }
    if (manualEntry) {
        const QString serial = contents.field("NSImpr");
        // The serial check also fails when the contents' model has no name, and it reports that on
        // the serial field.
        if (serial.trimmed().size() != 20 || usrModelName(contents.model).isEmpty()) {
            failures.push_back({QStringLiteral("Número de série do ECF inválido!"),
                                QStringLiteral("Aviso"), 1, "NSImpr"});
        }
        if (contents.field("NSMFD").trimmed().size() != 20) {
            failures.push_back({QStringLiteral("Número de série da MFD inválido!"),
                                QStringLiteral("Aviso"), 1, "NSMFD"});
        }
        const QString version = contents.field("VersaoSB");
        // Only an empty version or the all-zero one is turned away here.
        if (version.isEmpty() || version == QLatin1String("00.00.00")) {
            failures.push_back(
                {QStringLiteral("Versão do SB inválida!"), QStringLiteral("Aviso"), 2, "VersaoSB"});
        }
    }
    return failures;
}

std::vector<DataCheckFailure> mfdDataFailures(const UsrContents& contents) {
    std::vector<DataCheckFailure> failures;
    if (!cnpjValid(contents.field("CNPJAut").toStdString(), NumberCheck::Normal)) {
        failures.push_back(
            {QStringLiteral("CNPJ da Autorizada inválido!"), kWarningTitle, 1, "CNPJAut"});
    }
    return failures;
}

}  // namespace toolkr
