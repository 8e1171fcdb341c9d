#pragma once

namespace toolkr {

// Finds the printer and then watches over it, on a worker of its own. The main window stops
// the running detector and starts it again for every new search.
class Detector {
  public:
    virtual ~Detector() = default;
    // Starts a search; called on the window thread, after stop().
    virtual void start() = 0;
    // Asks the worker to end and returns once it has ended; nothing happens when none runs.
    // Called on the window thread: the worker must not be left waiting for it meanwhile.
    virtual void stop() = 0;
};

}  // namespace toolkr
