#pragma once

#include "link/Link.h"

#include <QFile>
#include <QString>

#include <mutex>

namespace toolkr {

// Writes the frames the printer accepts into a macro file while the link's macro state is
// "recording". Registered with the link for its whole life; the link only hands it frames
// while recording, so a paused or stopped recorder receives nothing.
class MacroRecorder : public FrameRecorder {
  public:
    explicit MacroRecorder(Link& link);
    ~MacroRecorder() override;
    MacroRecorder(const MacroRecorder&) = delete;
    MacroRecorder& operator=(const MacroRecorder&) = delete;

    // Creates `path` (replacing a file of that name), writes the model tag of `model` and the
    // decimals line of `decimals` (quantity then price, as the fiscal tables hold them), and
    // starts recording. False, with the reason shown, when the file cannot be written.
    bool start(const QString& path, int model, const QString& decimals);
    // Recording to paused and back; nothing in any other state.
    void pause();
    // Ends the recording: the end mark only when stopped while recording (not paused).
    void stop();
    bool isOpen() const;

    void recordFrame(const Bytes& frame) override;

  private:
    bool write(const QByteArray& bytes);

    Link& link_;
    mutable std::mutex mutex_;
    QFile file_;
};

}  // namespace toolkr
