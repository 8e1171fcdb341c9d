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

// The data typed in a text form (`--from DADOS`), or nothing after the message.
std::optional<UsrContents> readDataForm(CliContext& cli, const QString& path, DataFile kind);

// The printer's own values win over the form's: a differing typed value is told and ignored.
void takeFromPrinter(CliContext& cli, UsrContents& contents, const char* key,
                     const QString& printerValue);

}  // namespace toolkr
