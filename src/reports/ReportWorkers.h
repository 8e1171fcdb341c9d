#pragma once

// The workers of the reports window: each prints one report on a thread of its own while it
// holds the link's report turn, then reads the MFD labels again before giving the turn back.

#include "reports/MfdInfo.h"

#include <QDateTime>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace toolkr {

class Link;
class LinkTurn;

class ReportWorker {
  public:
    struct End {
        bool ok = false;   // the report was printed to its end
        MfdLabels labels;  // the labels read again at the end (none when nothing was printed)
    };
    // Runs on the worker thread once the link's turn has been given back.
    using EndHandler = std::function<void(const End&)>;

    virtual ~ReportWorker();
    ReportWorker(const ReportWorker&) = delete;
    ReportWorker& operator=(const ReportWorker&) = delete;

    // Starts the report. False, with the user told why and nothing sent, when no printer is
    // connected or another report holds the link; the handler is then never called.
    bool start(EndHandler onEnd);
    // Waits for the worker thread to finish (at once when it never started).
    void wait();
    bool running() const { return running_; }

  protected:
    // What the worker does while it holds the turn.
    using Work = std::function<End(LinkTurn&)>;
    ReportWorker(Link& link, Work work);
    // Runs in start(), on the starting thread, once the turn is taken.
    std::function<void()> onStart_;

  private:
    Link& link_;
    Work work_;
    std::thread thread_;
    std::atomic<bool> running_{false};
};

// The X reading; at its end the occupation, capacity and pointer labels are read again.
class ThreadLX final : public ReportWorker {
  public:
    explicit ThreadLX(Link& link);
};

// The Z reduction, stamped with the PC's date and time at the moment it starts; at its end
// the occupation, capacity and pointer labels are read again.
class ThreadRZ final : public ReportWorker {
  public:
    explicit ThreadRZ(Link& link);
    ~ThreadRZ() override;

    // The moment the worker started and its "ddmmyyhhmmss" form.
    QDateTime moment() const { return moment_; }
    std::string stamp() const { return stamp_; }

  private:
    QDateTime moment_;
    std::string stamp_;
};

// The configuration printout ("Gerenc. Conf."); at its end, when the management report was
// opened, the pointer labels are read again.
class ThreadConfigReport final : public ReportWorker {
  public:
    explicit ThreadConfigReport(Link& link);
};

}  // namespace toolkr
