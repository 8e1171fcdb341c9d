#pragma once

#include <functional>

namespace toolkr {

class BusyWork;
class Session;

// "Enviar Logotipo" (`bitmapNumber` 0) and "Enviar BMP" (1..5), one handler: a printer in
// MIT, the picture dialog, the file's check, then the upload on the window's worker with the
// "Aguarde..." labels shown (`waiting`) until it ends.
void sendLogoFromWindow(Session& session, BusyWork& busy, int bitmapNumber,
                        const std::function<void(bool)>& waiting);

// "Ler Logotipo": the save dialog, then the read-back on the worker.
void readLogoFromWindow(Session& session, BusyWork& busy, const std::function<void(bool)>& waiting);

// "?": the logo's help box.
void showLogoHelp(Session& session);

}  // namespace toolkr
