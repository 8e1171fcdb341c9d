#include "reports/ReportWorkers.h"

#include "link/Link.h"
#include "platform/Clock.h"
#include "reports/ConfigurationReport.h"
#include "reports/ReportOperations.h"
#include "reports/ReportTurn.h"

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
    std::optional<ReportTurn> turn = ReportTurn::takeOrTell(link_);
    if (!turn) {
        return false;
    }
    running_ = true;
    // The turn moves into the thread and is given back before the handler runs, so the
    // handler may let the next report start.
    thread_ = std::thread([this, onEnd = std::move(onEnd), held = std::move(turn)]() mutable {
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
    : ReportWorker(link, [](ReportTurn& turn) {
          End end;
          end.ok = RunXReading(turn).ok();
          end.labels = ReadMfdLabels(turn);
          return end;
      }) {}

ThreadRZ::ThreadRZ(Link& link)
    : ReportWorker(link, [this](ReportTurn& turn) {
          moment_ = turn.link().clock().now();
          stamp_ = ZReductionStamp(moment_);
          End end;
          end.ok = RunZReduction(turn, moment_).ok();
          end.labels = ReadMfdLabels(turn);
          return end;
      }) {}

ThreadRZ::~ThreadRZ() {
    wait();  // the work writes this worker's moment
}

ThreadConfigReport::ThreadConfigReport(Link& link)
    : ReportWorker(link, [](ReportTurn& turn) {
          End end;
          const ConfigurationReportResult result = PrintConfigurationReport(turn);
          end.ok = result.ok();
          if (result.opened) {
              end.labels = ReadMfdPointers(turn);
          }
          return end;
      }) {}

}  // namespace toolkr
