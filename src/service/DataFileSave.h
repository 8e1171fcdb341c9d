#pragma once

#include "service/UsrFile.h"

#include <QString>

namespace toolkr {

class Messages;

// "Salvar Dados" of the taxpayer and MFD registration windows: encodes the contents as the data
// file of `kind`, writes it whole to `path` and tells the user where to send it. False after
// the message when it could not be encoded or written (an old file at `path` is kept).
bool saveDataFile(Messages& messages, const QString& path, const UsrContents& contents,
                  DataFile kind);

}  // namespace toolkr
