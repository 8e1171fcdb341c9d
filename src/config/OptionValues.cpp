/*
 * Supplies the "Padrão" settings and the training header, tests a CNPJ for the training prefix,
 * decides by model which controls the option tabs show, and coerces typed decimal digits into the
 * allowed ones. All of these are pure functions over the values structs.
 */
#include "config/OptionValues.h"

#include "link/PrinterState.h"

namespace toolkr {

// This differs from the struct initialisers: separation is "02" instead of "01", and the ISSQN
// discount and one-line description are turned on.
Config2Values defaultConfig2() {
    Config2Values values;
    values.issqnDiscount = true;
    values.oneLineDescription = true;
    values.separation = QStringLiteral("02");
    values.cutLines = QStringLiteral("05");
    values.valueDecimals = QStringLiteral("2");
    values.quantityDecimals = QStringLiteral("3");
    return values;
}

HeaderValues trainingHeader() {
    return {QStringLiteral("ECF AUTORIZADO EXCLUSIVAMENTE P/ TREIN/DESENV."),
            {},
            QStringLiteral("SEM VALOR FISCAL")};
}

bool isTrainingCnpj(const std::string& cnpj) {
    // This is a prefix test, so a CNPJ with anything after the training number still matches.
    return cnpj.starts_with(kTrainingCnpj);
}

bool calculationPanelShown(int model) {
    return model == ModelKR11Usb || model == ModelKR35L;
}

bool cutButtonsShown(int model, bool guillotine) {
    return guillotine && model >= ModelKR35L;
}

QString coercedValueDecimals(const QString& typed) {
    const QString digit = typed.trimmed();
    // The text is trimmed first, so " 3 " gives "3" while "" or "5" gives "2".
    return digit == QLatin1String("2") || digit == QLatin1String("3") ? digit : QStringLiteral("2");
}

QString coercedQuantityDecimals(const QString& typed) {
    const QString digit = typed.trimmed();
    return digit == QLatin1String("2") || digit == QLatin1String("3") || digit == QLatin1String("4")
               ? digit
               : QStringLiteral("3");
}

}  // namespace toolkr
