#include "reports/ReportTurn.h"

#include "link/Link.h"
#include "platform/Messages.h"

#include <mutex>
#include <set>

namespace toolkr {

namespace {

// The links whose turn is taken. A link has no lock of its own around an exchange; this is
// the one the reports share.
std::mutex& takenMutex() {
    static std::mutex mutex;
    return mutex;
}

std::set<const Link*>& takenLinks() {
    static std::set<const Link*> links;
    return links;
}

}  // namespace

std::optional<ReportTurn> ReportTurn::take(Link& link) {
    std::lock_guard lock(takenMutex());
    if (!takenLinks().insert(&link).second) {
        return std::nullopt;
    }
    return ReportTurn(link);
}

std::optional<ReportTurn> ReportTurn::takeOrTell(Link& link) {
    std::optional<ReportTurn> turn = take(link);
    if (!turn) {
        link.messages().notice(QStringLiteral("Aguarde o término do relatório em andamento."));
    }
    return turn;
}

ReportTurn::ReportTurn(ReportTurn&& other) noexcept : link_(other.link_) {
    other.link_ = nullptr;
}

ReportTurn::~ReportTurn() {
    if (link_ != nullptr) {
        std::lock_guard lock(takenMutex());
        takenLinks().erase(link_);
    }
}

}  // namespace toolkr
