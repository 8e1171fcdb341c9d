#pragma once

// "Enviar Logotipo", "Enviar BMP" and "Ler Logotipo" without their dialogs, for the window
// and toolkr-cli. Messages go through the session's Messages.

#include "config/TableOperations.h"

#include <QString>

#include <cstddef>
#include <functional>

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

// The logo chosen with `btLogotipo` in "Enviar Dados", checked at once: 0 when it is fit to
// send (a picture for the header logo or a logo upload), otherwise its code after the message.
int CheckChosenLogo(Messages& messages, const QString& path);

// Step 10 of "Enviar Dados": the chosen logo checked again, converted when a picture, and
// uploaded. False when the file failed its check (the sequence stops there); a refusal of the
// printer has been shown and does not stop it. `sent` hears of each piece of the upload.
bool SendLogoStep(Session& session, const QString& path,
                  const std::function<void(std::size_t piece, std::size_t pieces)>& sent = {});

}  // namespace toolkr
