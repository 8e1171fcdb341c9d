#pragma once

// What the taxpayer and MFD registration commands share: the printer they connect to only
// in the steps that need it, and the data file they read.

#include "service/UsrFile.h"

#include <QString>

#include <optional>

namespace toolkr {

struct CliContext;

// These steps connect by themselves: in a batch the link may already be open and the
// printer identified. False after a message.
bool identifiedPrinterReady(CliContext& cli);

// The data file's contents, or nothing after the message (and the line naming what was
// found). The size is known before anything is read.
std::optional<UsrContents> importDataFile(CliContext& cli, const QString& path, DataFile kind);

}  // namespace toolkr
