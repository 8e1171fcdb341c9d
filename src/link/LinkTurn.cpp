/*
 * Hands out LinkTurn objects that hold the link's turn, which is a holder thread and a depth of
 * nested takes guarded by turnMutex_. The holding thread may take the turn again, raising the
 * depth, and each LinkTurn released lowers it. Only the first take starts an operation in
 * messages_, and only the last release frees the link and wakes waitTurn. handOver clears the
 * holder without lowering the depth, so another thread can adopt the turn.
 */
#include "link/LinkTurn.h"

#include "link/Link.h"
#include "platform/Messages.h"

namespace toolkr {

LinkTurn::LinkTurn(LinkTurn&& other) noexcept : link_(other.link_) {
    // The moved-from turn no longer releases, so the depth falls once per real take.
    other.link_ = nullptr;
}

LinkTurn& LinkTurn::operator=(LinkTurn&& other) noexcept {
    if (this != &other) {
        // A turn already held is released before the other one is taken over.
        if (link_ != nullptr) {
            link_->releaseTurn();
        }
        link_ = other.link_;
        other.link_ = nullptr;
    }
    return *this;
}

LinkTurn::~LinkTurn() {
    if (link_ != nullptr) {
        link_->releaseTurn();
    }
}

void LinkTurn::handOver() {
    if (link_ != nullptr) {
        link_->handOverTurn();
    }
}

void LinkTurn::adopt() {
    if (link_ != nullptr) {
        link_->adoptTurn();
    }
}

std::optional<LinkTurn> Link::tryTurn() {
    std::lock_guard lock(turnMutex_);
    const std::thread::id self = std::this_thread::get_id();
    // A held link refuses other threads, while its own holder re-enters.
    if (turnDepth_ > 0 && turnHolder_ != self) {
        return std::nullopt;
    }
    turnHolder_ = self;
    // Only the outermost take starts a new operation in messages_.
    if (turnDepth_++ == 0) {
        messages_.beginOperation();
        messages_.setInOperation(true);
    }
    return LinkTurn(*this);
}

std::optional<LinkTurn> Link::turnOrTell() {
    std::optional<LinkTurn> turn = tryTurn();
    if (!turn) {
        messages().notice(QStringLiteral("Aguarde o término da operação em andamento."));
    }
    return turn;
}

LinkTurn Link::waitTurn() {
    std::unique_lock lock(turnMutex_);
    const std::thread::id self = std::this_thread::get_id();
    turnFree_.wait(lock, [&] { return turnDepth_ == 0 || turnHolder_ == self; });
    turnHolder_ = self;
    if (turnDepth_++ == 0) {
        messages_.beginOperation();
        messages_.setInOperation(true);
    }
    return LinkTurn(*this);
}

bool Link::turnHeldElsewhere() const {
    std::lock_guard lock(turnMutex_);
    return turnDepth_ > 0 && turnHolder_ != std::this_thread::get_id();
}

void Link::releaseTurn() {
    {
        std::lock_guard lock(turnMutex_);
        // Nested releases only lower the depth; the holder stays until the depth reaches zero.
        if (--turnDepth_ > 0) {
            return;
        }
        turnHolder_ = std::thread::id();
        messages_.setInOperation(false);
    }
    // Notifying after the lock is dropped lets woken waitTurn calls take the mutex at once.
    turnFree_.notify_all();
}

void Link::handOverTurn() {
    std::lock_guard lock(turnMutex_);
    turnHolder_ = std::thread::id();  // no thread: every tryTurn() fails until adopted
}

void Link::adoptTurn() {
    // Only the holder changes; the depth set by the original takes stays, and releasing the
    // handed-over LinkTurn later lowers it.
    std::lock_guard lock(turnMutex_);
    turnHolder_ = std::this_thread::get_id();
}

}  // namespace toolkr
