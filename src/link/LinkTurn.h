#pragma once

namespace toolkr {

class Link;

// The right to run a sequence of exchanges on a link. While one turn is held nobody else
// gets one, so the frames and answers of two operations never interleave on the one request
// and response buffer. A thread that already holds the link's turn may take it again (an
// operation calling another); the link is free once every turn of that thread is given back.
// A turn moved to another thread (a worker started by a window) is adopted there first.
class LinkTurn {
  public:
    LinkTurn(LinkTurn&& other) noexcept;
    LinkTurn& operator=(LinkTurn&& other) noexcept;
    LinkTurn(const LinkTurn&) = delete;
    LinkTurn& operator=(const LinkTurn&) = delete;
    ~LinkTurn();

    Link& link() const { return *link_; }
    // Before a turn moves to another thread: it stays taken but belongs to no thread, so not
    // even this one can take the link again meanwhile. The receiving thread calls adopt().
    void handOver();
    // Makes the calling thread the holder: call first thing on the thread the turn moved to.
    void adopt();

  private:
    friend class Link;
    explicit LinkTurn(Link& link) : link_(&link) {}

    Link* link_;  // null once moved from
};

}  // namespace toolkr
