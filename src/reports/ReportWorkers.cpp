#include "reports/ReportWorkers.h"

#include "link/Link.h"
#include "link/LinkTurn.h"
#include "platform/Clock.h"
#include "reports/ConfigurationReport.h"
#include "reports/ReportOperations.h"

#include <optional>

namespace toolkr {

ReportWorker::ReportWorker(Link& link, Work work) : link_(link), work_(std::move(work)) {}

ReportWorker::~ReportWorker() {
    wait();
}

bool ReportWorker::start(EndHandler onEnd) {
    if (thread_.joinable() || !PrinterPresent(link_)) {
        return false;
    }
    std::optional<LinkTurn> turn = link_.turnOrTell();
    if (!turn) {
        return false;
    }
    if (onStart_) {
        onStart_();
    }
    running_ = true;
    turn->handOver();
    // The turn moves into the thread and is given back before the handler runs, so the
    // handler may let the next report start.
    thread_ = std::thread([this, onEnd = std::move(onEnd), held = std::move(turn)]() mutable {
        held->adopt();
        const End end = work_(*held);
        held.reset();
        running_ = false;
        if (onEnd) {
            onEnd(end);
        }
    });
    return true;
}

void ReportWorker::wait() {
    if (thread_.joinable()) {
        thread_.join();
    }
}

ThreadLX::ThreadLX(Link& link)
    : ReportWorker(link, [](LinkTurn& turn) {
          End end;
          end.ok = RunXReading(turn).ok();
          end.labels = ReadMfdLabels(turn);
          return end;
      }) {}

ThreadRZ::ThreadRZ(Link& link)
    : ReportWorker(link, [this](LinkTurn& turn) {
          End end;
          end.ok = RunZReduction(turn, stamp_).ok();
          end.labels = ReadMfdLabels(turn);
          return end;
      }) {
    // The PC's time is taken and formatted on the starting thread, so the worker does no
    // local-time conversion alongside the window thread's clock.
    onStart_ = [this, &link] {
        moment_ = link.clock().now();
        stamp_ = ZReductionStamp(moment_);
    };
}

ThreadRZ::~ThreadRZ() {
    wait();  // the work reads this worker's stamp
}

ThreadConfigReport::ThreadConfigReport(Link& link)
    : ReportWorker(link, [](LinkTurn& turn) {
          End end;
          const ConfigurationReportResult result = PrintConfigurationReport(turn);
          end.ok = result.ok();
          if (result.opened) {
              end.labels = ReadMfdPointers(turn);
          }
          return end;
      }) {}

}  // namespace toolkr
