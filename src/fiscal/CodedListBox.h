#pragma once

#include "session/FiscalTables.h"

class QComboBox;

namespace toolkr {

// Puts a code table's texts into a list. A list that already holds them is left alone, with
// its selection; otherwise it is refilled with nothing selected, or with `preferred` selected
// when that is one of its entries.
void fillList(QComboBox* list, const CodedList& entries, int preferred = -1);

}  // namespace toolkr
