#pragma once

#include <optional>

namespace toolkr {

class Link;

// The right to run a report on a link. Only one turn per link exists at a time, so two
// reports (the X reading, the Z reduction, the configuration printout, the MFD label reads)
// can never interleave their exchanges on the one request and response buffer, whichever
// window, worker or command starts them. Every report operation takes the turn it runs
// under; the turn is given back when it is destroyed.
class ReportTurn {
  public:
    // The link's turn, or nothing while another report holds it.
    static std::optional<ReportTurn> take(Link& link);
    // As take(), telling the user to wait when another report holds the link.
    static std::optional<ReportTurn> takeOrTell(Link& link);

    ReportTurn(ReportTurn&& other) noexcept;
    ReportTurn& operator=(ReportTurn&&) = delete;
    ReportTurn(const ReportTurn&) = delete;
    ReportTurn& operator=(const ReportTurn&) = delete;
    ~ReportTurn();

    Link& link() const { return *link_; }

  private:
    explicit ReportTurn(Link& link) : link_(&link) {}

    Link* link_;  // null once moved from
};

}  // namespace toolkr
