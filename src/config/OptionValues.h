#pragma once

// The contents of the option tabs of "Editar Dados" as plain values: what the window shows,
// what the command line prints, what a configuration file keeps.

#include <QString>

#include <array>

namespace toolkr {

// "Configurações 1".
struct Config1Values {
    QString applicationName;
    std::array<QString, 4> currencyNames = {QStringLiteral("Real"), QStringLiteral("Reais"),
                                            QStringLiteral("Centavo"), QStringLiteral("Centavos")};
    QString storeId;
    bool truncation = false;  // "Truncamento"; "Arredondamento" when false

    bool operator==(const Config1Values&) const = default;
};

// "Configurações 2".
struct Config2Values {
    bool issqnDiscount = false;
    bool oneLineDescription = false;
    bool quantityZeros = false;
    bool valueZero = false;
    QString separation = QStringLiteral("01");
    QString cutLines = QStringLiteral("05");
    bool earlyHeader = false;  // "Impressão antecipada do clichê"
    bool guillotine = false;
    bool partialCut = true;  // "Corte Parcial"; "Corte Total" when false
    bool daylightSaving = false;
    QString quantityDecimals = QStringLiteral("3");
    QString valueDecimals = QStringLiteral("2");
    // Register 095 blank: the symbol field is open (and empty) and its label shows.
    bool symbolMissing = false;
    QString currencySymbol = QStringLiteral(" R");

    bool operator==(const Config2Values&) const = default;
};

// "Padrão".
Config2Values defaultConfig2();

// "Editor de Clichê": address lines separated by '\n'.
struct HeaderValues {
    QString company;
    QString trade;
    QString address;

    bool operator==(const HeaderValues&) const = default;
};

// The CNPJ of a training printer that has no real taxpayer, and the header it prints.
inline constexpr const char* kTrainingCnpj = "11.111.111/1111-11";
HeaderValues trainingHeader();
bool isTrainingCnpj(const std::string& cnpj);

// "Operador/Code Page".
struct OperatorValues {
    QString operatorName;
    char codePage = '0';   // '0' ISO 8859-1, '1' CP 850, '2' Abicomp, '3' CP 437
    char emulation = '2';  // '2' KR-070, '3' KR-03

    bool operator==(const OperatorValues&) const = default;
};

// The tab's rules by model number.
bool calculationPanelShown(int model);             // KR-11 USB and KR-35 L
bool cutButtonsShown(int model, bool guillotine);  // models 4 and above, guillotine checked

// Value decimals are "2" or "3" (else "2"); quantity decimals "2", "3" or "4" (else "3").
QString coercedValueDecimals(const QString& typed);
QString coercedQuantityDecimals(const QString& typed);

}  // namespace toolkr
