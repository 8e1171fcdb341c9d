#include "link/CmdKR11.h"
#include "link/LinkTurn.h"
#include "support/FiscalPrinter.h"

#include <gtest/gtest.h>

#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace toolkr {
namespace {

using testing::PrinterOnPty;

// Holds a turn of `link` on a thread of its own until released.
class TurnOnAnotherThread {
  public:
    explicit TurnOnAnotherThread(Link& link)
        : thread_([this, &link] {
              std::optional<LinkTurn> turn = link.tryTurn();
              taken_.set_value(turn.has_value());
              release_.get_future().wait();
          }) {
        taken = taken_.get_future().get();
    }
    ~TurnOnAnotherThread() { release(); }
    void release() {
        if (thread_.joinable()) {
            release_.set_value();
            thread_.join();
        }
    }
    bool taken = false;

  private:
    std::promise<bool> taken_;
    std::promise<void> release_;
    std::thread thread_;
};

TEST(LinkTurn, OneHolderPerLinkAndNestingOnItsThread) {
    PrinterOnPty rig;
    Link& link = rig.link;
    PrinterOnPty other;

    {
        TurnOnAnotherThread holder(link);
        ASSERT_TRUE(holder.taken);
        EXPECT_TRUE(link.turnHeldElsewhere());
        EXPECT_FALSE(link.tryTurn());
        EXPECT_TRUE(other.link.tryTurn());  // another link is free

        EXPECT_FALSE(link.turnOrTell());
        EXPECT_EQ(rig.messages.notices(),
                  QStringList{QStringLiteral("Aguarde o término da operação em andamento.")});
    }
    EXPECT_FALSE(link.turnHeldElsewhere());

    // The holder's own thread may take it again; the link is free after the outer one.
    std::optional<LinkTurn> outer = link.tryTurn();
    ASSERT_TRUE(outer);
    {
        std::optional<LinkTurn> inner = link.tryTurn();
        ASSERT_TRUE(inner);
    }
    EXPECT_FALSE(TurnOnAnotherThread(link).taken);  // still held by the outer turn
    std::optional<LinkTurn> moved(std::move(*outer));
    outer.reset();  // the moved-from turn gives nothing back
    EXPECT_FALSE(TurnOnAnotherThread(link).taken);
    moved.reset();
    EXPECT_TRUE(TurnOnAnotherThread(link).taken);
}

TEST(LinkTurn, HandedOverTurnBelongsToNoThreadUntilAdopted) {
    PrinterOnPty rig;
    Link& link = rig.link;
    std::optional<LinkTurn> turn = link.tryTurn();
    ASSERT_TRUE(turn);
    turn->handOver();
    EXPECT_FALSE(link.tryTurn());  // not even the thread that took it
    std::thread worker([&] {
        turn->adopt();
        EXPECT_TRUE(link.tryTurn());  // now the worker's, nested
        turn.reset();
    });
    worker.join();
    EXPECT_TRUE(link.tryTurn());
}

TEST(LinkTurn, WaitingComerRunsAfterTheHolder) {
    PrinterOnPty rig;
    Link& link = rig.link;
    std::optional<LinkTurn> held = link.tryTurn();
    std::promise<void> started;
    std::atomic<bool> got{false};
    std::thread waiter([&] {
        started.set_value();
        LinkTurn turn = link.waitTurn();
        got = true;
    });
    started.get_future().wait();
    EXPECT_FALSE(got);  // it cannot have the turn while it is held here
    held.reset();
    waiter.join();
    EXPECT_TRUE(got);
}

// Two workers reading different registers many times over one link: each must get the
// answer to its own question every time. Without the turn, one worker's frame lands between
// the other's request and answer and the shared response buffer mixes them up.
TEST(LinkTurn, TwoWorkersNeverInterleaveRequestAndAnswer) {
    PrinterOnPty rig;
    rig.printer.setRegister("082", "KV0035H");
    rig.printer.setRegister("107", "004");
    constexpr int kReads = 60;

    auto worker = [&](const char* number, const char* expected, int& mismatches) {
        for (int i = 0; i < kReads; ++i) {
            LinkTurn turn = rig.link.waitTurn();
            // Two exchanges in one turn: both must be this worker's.
            for (int j = 0; j < 2; ++j) {
                if (CmdKR11::ReadRegister(rig.link, number) != expected) {
                    ++mismatches;
                }
            }
        }
    };
    int firstMismatches = 0;
    int secondMismatches = 0;
    std::thread first(worker, "082", "KV0035H", std::ref(firstMismatches));
    std::thread second(worker, "107", "004", std::ref(secondMismatches));
    first.join();
    second.join();
    EXPECT_EQ(firstMismatches, 0);
    EXPECT_EQ(secondMismatches, 0);
}

}  // namespace
}  // namespace toolkr
