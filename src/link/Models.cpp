/*
 * Looks up entries of the constexpr kModels table by code, name or number with one linear search,
 * giving a pointer into the table or nullptr. It also tells whether a model's firmware comes
 * before the later commands.
 */
#include "link/Models.h"

#include <algorithm>

namespace toolkr {

namespace {
template <typename Match>
const ModelEntry* findModel(Match match) {
    const auto* it = std::find_if(kModels.begin(), kModels.end(), match);
    return it == kModels.end() ? nullptr : &*it;
}
}  // namespace

const ModelEntry* modelByCode(std::string_view code) {
    return findModel([&](const ModelEntry& m) { return m.code == code; });
}

const ModelEntry* modelByName(std::string_view name) {
    return findModel([&](const ModelEntry& m) { return m.name == name; });
}

const ModelEntry* modelByNumber(int number) {
    return findModel([&](const ModelEntry& m) { return m.number == number; });
}

bool earlyFirmware(int model, int firmwareVersion) {
    // Only models 1 and 2 count. Versions use the five-digit form of PrinterInfo (10300 for
    // "01.03.00"), so 10399 is early and 10400 is not.
    return (model == 1 || model == 2) && firmwareVersion < 10400;
}

}  // namespace toolkr
