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

    void ShowSent(const std::uint8_t* bytes, std::size_t count) override;
    void ShowReceived(const std::uint8_t* bytes, std::size_t count) override;

  private:
    void write(const char* direction, const std::uint8_t* bytes, std::size_t count, bool sent);

    Clock& clock_;
    std::mutex mutex_;
    QFile file_;
};

}  // namespace toolkr
