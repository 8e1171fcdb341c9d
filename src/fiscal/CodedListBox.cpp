/*
 * Refills a combo box from a code table only when its texts differ, so an unchanged list keeps the
 * user's selection.
 */
#include "fiscal/CodedListBox.h"

#include <QComboBox>

namespace toolkr {

void fillList(QComboBox* list, const CodedList& entries, int preferred) {
    bool same = list->count() == static_cast<int>(entries.size());
    for (int i = 0; same && i < list->count(); ++i) {
        same = list->itemText(i) == entries[static_cast<std::size_t>(i)].text;
    }
    if (same) {
        return;
    }
    list->clear();
    for (const CodedEntry& entry : entries) {
        list->addItem(entry.text);
    }
    // An index past the end falls back to -1.
    list->setCurrentIndex(preferred < list->count() ? preferred : -1);
}

}  // namespace toolkr
