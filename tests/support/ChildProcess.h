#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace toolkr::testing {

// A program run by a test, with its standard output and error captured. Started with
// posix_spawn rather than QProcess: QProcess's child shares the parent's memory until exec,
// which leaves ThreadSanitizer with a wrong picture of the test's own mutexes.
class ChildProcess {
  public:
    ChildProcess(const std::string& program, const std::vector<std::string>& arguments);
    ~ChildProcess();  // a child still running is killed
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    // The next line of standard output without its line end; nothing when no whole line
    // came within `timeoutMs` or the output ended.
    std::optional<std::string> readLine(int timeoutMs);
    // Waits up to `timeoutMs` until the standard error holds `text`: false when it did not.
    bool waitForErrorText(const std::string& text, int timeoutMs);
    void signal(int number);
    // Waits up to `timeoutMs` for the child to end: its exit code, or -1 when it did not
    // end in time or ended by a signal.
    int wait(int timeoutMs);

    // Everything the child wrote so far (all of it once wait() has returned).
    const std::string& output() const { return output_; }
    const std::string& errors() const { return errors_; }

  private:
    // Reads what is available on both pipes, waiting up to `timeoutMs` for something.
    void collect(int timeoutMs);

    pid_t pid_ = -1;
    int out_ = -1;
    int err_ = -1;
    std::string output_;
    std::size_t lineStart_ = 0;
    std::string errors_;
    int exitCode_ = -1;
    bool ended_ = false;
};

}  // namespace toolkr::testing
