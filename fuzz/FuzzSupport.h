#pragma once

// What the harnesses share: a messages seam that only counts, and an invariant check that
// stops the run where libFuzzer (or the replay) reports it with the input that broke it.

#include "platform/Messages.h"

#include <cstdio>
#include <cstdlib>

namespace toolkr::fuzz {

class CountingMessages final : public Messages {
  public:
    void error(const QString&, const QString&) override { ++errors; }
    void notice(const QString&, const QString&) override { ++notices; }
    bool ask(const QString&, const QString&) override { return false; }
    std::optional<QString> openFile(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<QString> saveFile(const FileDialogRequest&) override { return std::nullopt; }
    void beep() override {}

    int errors = 0;
    int notices = 0;
};

inline void require(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

}  // namespace toolkr::fuzz
