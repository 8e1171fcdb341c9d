#pragma once

// The one stop of toolkr-cli: SIGINT and SIGTERM ask it, the running operations honour it.
// A batch looks at it before each line; the link's terminating flag ends the macro player and
// the link's waits.

namespace toolkr {

class Link;

// Only atomic stores: safe inside a signal handler.
void requestCliStop() noexcept;
bool cliStopRequested() noexcept;

// While it lives, a stop also tells `link` to end what it is doing.
class CliStopTarget {
  public:
    explicit CliStopTarget(Link& link);
    ~CliStopTarget();
    CliStopTarget(const CliStopTarget&) = delete;
    CliStopTarget& operator=(const CliStopTarget&) = delete;
};

// SIGINT and SIGTERM call requestCliStop().
void installCliStopSignals();

}  // namespace toolkr
