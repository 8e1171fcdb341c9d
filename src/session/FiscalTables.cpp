/*
 * Builds the fixed tax entries of the document lists and picks the printer code of a list
 * selection.
 */
#include "session/FiscalTables.h"

namespace toolkr {

namespace {

// Codes run up from firstCode in list order, so six texts starting at 17 get 17..22.
CodedList fixedEntries(std::initializer_list<const char*> texts, int firstCode) {
    CodedList list;
    int code = firstCode;
    for (const char* text : texts) {
        list.push_back({QString::fromLatin1(text), QString::number(code++)});
    }
    return list;
}

}  // namespace

CodedList fixedIcmsEntries() {
    return fixedEntries({"F1", "F2", "I1", "I2", "N1", "N2"}, 17);
}

CodedList fixedIssEntries() {
    return fixedEntries({"FS1", "FS2", "IS1", "IS2", "NS1", "NS2"}, 23);
}

std::optional<QString> codeAt(const CodedList& list, int index) {
    if (list.empty()) {
        return std::nullopt;
    }
    // Any index outside the list, not just -1, falls back to entry 0.
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) {
        index = 0;
    }
    return list[static_cast<std::size_t>(index)].code;
}

}  // namespace toolkr
