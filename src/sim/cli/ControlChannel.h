#pragma once

#include <functional>
#include <string>
#include <thread>

namespace toolkr::sim {

// Reads the control channel of toolkr-sim, one command a line, on a thread of its own: from
// standard input ("-") or from a named pipe it creates (and removes at the end). The pipe is
// held open for writing too, so it never reaches its end between two writers: `echo power
// off > PIPE` works any number of times.
class ControlChannel {
  public:
    // `tooLong`: the line passed the longest a command can be; `line` holds its start.
    using LineHandler = std::function<void(const std::string& line, bool tooLong)>;

    explicit ControlChannel(LineHandler handler) : handler_(std::move(handler)) {}
    ~ControlChannel();
    ControlChannel(const ControlChannel&) = delete;
    ControlChannel& operator=(const ControlChannel&) = delete;

    // Starts reading `path`; false with the reason.
    bool start(const std::string& path, std::string& problem);
    // Stops reading and removes the pipe it made.
    void stop();

  private:
    void read();

    LineHandler handler_;
    std::string fifoPath_;  // empty when reading standard input
    int fd_ = -1;
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    std::thread thread_;
};

}  // namespace toolkr::sim
