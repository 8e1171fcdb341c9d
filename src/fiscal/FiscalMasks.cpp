#include "fiscal/FiscalMasks.h"

namespace toolkr {

namespace {
QString withBlank(const char* mask) {
    return QString::fromLatin1(mask) + QStringLiteral(";_");
}

// Seven digits with the quantity decimals in force; a number of decimals beyond what the
// window offers (`most`) gets the two-decimal mask.
QString quantityMask(int decimals, int most) {
    switch (decimals <= most ? decimals : 2) {
        case 5:
            return withBlank("99,99999");
        case 4:
            return withBlank("999,9999");
        case 3:
            return withBlank("9.999,999");
        default:
            return withBlank("99.999,99");
    }
}
}  // namespace

QString itemQuantityMask(int decimals) {
    return quantityMask(decimals, 5);
}

QString cancelQuantityMask(int decimals) {
    return quantityMask(decimals, 4);
}

QString unitPriceMask(int decimals) {
    return decimals == 3 ? withBlank("99.999,999") : withBlank("999.999,99");
}

QString itemAmountMask() {
    return withBlank("999.999.999,99");
}

QString percentageMask() {
    return withBlank("99,99");
}

QString documentAmountMask() {
    return withBlank("9.999.999.999,99");
}

}  // namespace toolkr
