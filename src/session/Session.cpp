#include "session/Session.h"

namespace toolkr {

Session::Session(Clock& clockSeam, Messages& messageSeam, SettingsStore& settingsStore,
                 PortOpener& opener)
    : clock(clockSeam),
      messages(messageSeam),
      settings(settingsStore),
      printer(opener, clockSeam, messageSeam) {}

}  // namespace toolkr
