#pragma once

#include <functional>

namespace toolkr {

// Runs `work` on the window thread and waits for it to finish. Runs it at once when called
// on the window thread, or when there is no application object (command line, tests).
void runOnWindowThread(const std::function<void()>& work);
// Queues `work` for the window thread and returns at once.
void postToWindowThread(std::function<void()> work);

}  // namespace toolkr
