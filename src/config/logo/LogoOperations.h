#pragma once

// "Enviar Logotipo", "Enviar BMP" and "Ler Logotipo" without their dialogs, for the window
// and toolkr-cli. Messages go through the session's Messages.

#include "config/TableOperations.h"

#include <QString>

namespace toolkr {

class Session;

// "Coloque a impressora em MIT!" unless the printer is in technical intervention mode.
bool requireMit(Session& session);

// The file checked, converted when it is a picture, and uploaded; "Logotipo enviado!" when
// the printer took it. A promotional bitmap (`bitmapNumber` 1..5) is sent as FS 'C' 216.
// `bitmapNumber` 0 sends the header logo. Nothing is sent for a file that fails its check.
SendOutcome SendLogoFile(Session& session, const QString& path, int bitmapNumber);

// The printer's logo written as a BMP at `path` (through a temporary file beside it: a failure
// leaves an old file as it was); "Logotipo recebido!" when done.
bool ReadLogoToFile(Session& session, const QString& path);

// The upload frame of a picture file, written to `output` (the checks and messages of
// "Enviar Logotipo"). True when written.
bool ConvertLogoFile(Messages& messages, const QString& input, const QString& output);

}  // namespace toolkr
