/*
 * Runs the X reading and the Z reduction over a held turn, each followed by the same wait for the
 * end of printing and a one-second pause, together with the printer check and the confirmation
 * asked before them.
 */
#include "reports/ReportOperations.h"

#include "link/CmdKR11.h"
#include "link/Frame.h"
#include "link/LinkTurn.h"
#include "platform/Clock.h"
#include "platform/Messages.h"

namespace toolkr {

namespace {

constexpr int kPauseAfterPrintMs = 1000;

// After an accepted report: the end of printing, then a pause before the next command.
ReportResult afterAccepted(Link& link, bool accepted) {
    ReportResult result;
    result.accepted = accepted;
    // A refused command skips both the wait and the pause and leaves printEnded false, so ok() is
    // false either way.
    if (accepted) {
        result.printEnded = CmdKR11::WaitPrintEnd(link);
        link.clock().sleepMs(kPauseAfterPrintMs);
    }
    return result;
}

}  // namespace

bool PrinterPresent(Link& link) {
    if (link.printer().connected()) {
        return true;
    }
    link.messages().error(QStringLiteral("Não existe impressora!"));
    return false;
}

bool ConfirmZReduction(Messages& messages) {
    return messages.ask(
        QStringLiteral("Confirma a operação?\r\nA impressora poderá ficar bloqueada até as 24:00h"),
        QStringLiteral("REDUÇÃO Z"));
}

std::string ZReductionStamp(const QDateTime& moment) {
    // Qt's format gives two digits each of day, month, year, 24-hour hour, minute and second, so
    // the result is always 12 characters.
    return moment.toString(QStringLiteral("ddMMyyHHmmss")).toStdString();
}

ReportResult RunXReading(LinkTurn& turn) {
    Link& link = turn.link();
    return afterAccepted(link, CmdKR11::PrintXReading(link));
}

ReportResult RunZReduction(LinkTurn& turn, const QDateTime& moment) {
    return RunZReduction(turn, ZReductionStamp(moment));
}

ReportResult RunZReduction(LinkTurn& turn, std::string_view stamp) {
    Link& link = turn.link();
    constexpr int kStampDigits = 12;
    // Checked before anything is sent; the empty result returned has accepted false.
    if (stamp.size() != kStampDigits) {
        link.messages().error(QStringLiteral("Data e hora inválidas para a Redução Z."));
        return {};
    }
    const bool accepted =
        CmdKR11::ExchangeChecked(link, Frame::fs('F', 234).digits(stamp, kStampDigits));
    return afterAccepted(link, accepted);
}

}  // namespace toolkr
