#pragma once

// The file of a download. The raw bytes go to a temporary file beside the chosen one; on
// success they are converted into a second temporary file that is renamed over the chosen
// name (or, for a raw download, the first is renamed itself). The chosen name therefore only
// ever holds a complete file, and a failed or stopped download leaves an earlier file as it
// was and no temporary file behind.

#include "reports/ReadoutLoop.h"

#include <QSaveFile>
#include <QString>
#include <QTemporaryFile>

#include <memory>

namespace toolkr {

class ReadoutFile final : public ReadoutSink {
  public:
    // `raw`: keep the bytes as received instead of converting them to text.
    ReadoutFile(QString target, bool raw);
    ~ReadoutFile() override;

    // Creates the temporary file. False when it cannot be created.
    bool open();
    bool write(std::span<const std::uint8_t> bytes) override;
    // Puts the complete readout under the chosen name: empty on success, else the message.
    QString finish(bool escEWithParameter);
    // Drops what was received; the chosen name keeps what it held.
    void discard();

    const QString& target() const { return target_; }
    std::uint64_t written() const { return written_; }

  private:
    QString target_;
    bool raw_;
    std::unique_ptr<QSaveFile> rawFile_;        // a raw download, renamed on success
    std::unique_ptr<QTemporaryFile> download_;  // a download to convert
    std::uint64_t written_ = 0;
};

}  // namespace toolkr
