#pragma once

#include "link/Link.h"

#include <QFile>
#include <QString>

#include <mutex>

namespace toolkr {

class Clock;

// Appends every delivery on the line to a text file, one line each:
// "2026-12-05 14:30:05.123 TX 1C 52 C8 30 38 32 BC  [FS]R[200]082[188]".
// Support work asks for exactly this when a printer misbehaves.
class TraceFile final : public TrafficObserver {
  public:
    TraceFile(Clock& clock, const QString& path);
    // False when the file could not be opened for appending; errorString() says why.
    bool isOpen() const { return file_.isOpen(); }
    QString errorString() const { return file_.errorString(); }
    // The message for the first write that failed (a full disk, a vanished folder), after which
    // nothing more is written; empty while every line went through.
    QString failure() const;

    void ShowSent(const std::uint8_t* bytes, std::size_t count) override;
    void ShowReceived(const std::uint8_t* bytes, std::size_t count) override;

  private:
    void write(const char* direction, const std::uint8_t* bytes, std::size_t count, bool sent);

    Clock& clock_;
    mutable std::mutex mutex_;
    QFile file_;
    QString failure_;
};

}  // namespace toolkr
