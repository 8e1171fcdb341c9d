#pragma once

#include "link/Link.h"

#include <QByteArray>
#include <QString>

#include <mutex>

namespace toolkr {

// Writes the frames the printer accepts into a macro file while the link's macro state is
// "recording". Registered with the link for its whole life; the link only hands it frames
// while recording, so a paused or stopped recorder receives nothing. The file is saved whole
// after every frame (never a partial file in its place, and whole up to the last accepted
// frame even if the program ends without a stop); a save that fails stops the recording.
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
    // With the mutex held: saves the recording so far. On failure ends the recording and
    // gives the message, for the caller to show once the mutex is released.
    QString save();

    Link& link_;
    mutable std::mutex mutex_;
    QString path_;  // empty when no recording is open
    QByteArray content_;
};

}  // namespace toolkr
