/*
 * Keeps the macro file being recorded as one in-memory buffer together with its path, shared by
 * start, pause, stop and the link's recordFrame calls. Each access to the path or buffer takes
 * mutex_, and an empty path means no recording is open. start writes the header, each accepted
 * frame adds one encoded line, and stop may add the end mark; every change saves the whole buffer.
 * Errors from a failed save are shown only after the mutex is released.
 */
#include "fiscal/MacroRecorder.h"

#include "fiscal/MacroFile.h"
#include "platform/AtomicFile.h"
#include "platform/Messages.h"

namespace toolkr {

MacroRecorder::MacroRecorder(Link& link) : link_(link) {
    link_.setFrameRecorder(this);
}

MacroRecorder::~MacroRecorder() {
    link_.setFrameRecorder(nullptr);
}

bool MacroRecorder::start(const QString& path, int model, const QString& decimals) {
    QString problem;
    {
        std::lock_guard lock(mutex_);
        // Missing characters fall back to '3' and '2', the same defaults ReadHeader assumes; "32"
        // gives the line "QV:32".
        const char quantity = decimals.size() > 0 ? decimals[0].toLatin1() : '3';
        const char price = decimals.size() > 1 ? decimals[1].toLatin1() : '2';
        path_ = path;
        content_ = QByteArray::fromStdString(MacroFile::ModelTagLine(model) +
                                             MacroFile::DecimalsLine(quantity, price));
        problem = save();
    }
    if (!problem.isEmpty()) {
        link_.messages().error(problem);
        return false;
    }
    // The state changes only once the header has been saved, so a failed start leaves it
    // unchanged.
    link_.MacroState() = MacroRecording;
    return true;
}

void MacroRecorder::pause() {
    // Two compare-exchanges toggle recording and paused atomically; from idle or playing, both
    // fail and nothing changes.
    int expected = MacroRecording;
    if (!link_.MacroState().compare_exchange_strong(expected, MacroPaused)) {
        expected = MacroPaused;
        link_.MacroState().compare_exchange_strong(expected, MacroRecording);
    }
}

void MacroRecorder::stop() {
    QString problem;
    {
        std::lock_guard lock(mutex_);
        if (!path_.isEmpty() && link_.MacroState() == MacroRecording) {
            content_.append(MacroFile::kEndMark.data(),
                            static_cast<qsizetype>(MacroFile::kEndMark.size()));
            problem = save();
        }
        path_.clear();
        content_.clear();
        const int state = link_.MacroState();
        // Only recording or paused goes back to idle, so a stop during playback leaves the playing
        // state alone.
        if (state == MacroRecording || state == MacroPaused) {
            link_.MacroState() = MacroIdle;
        }
    }
    if (!problem.isEmpty()) {
        link_.messages().error(problem);
    }
}

bool MacroRecorder::isOpen() const {
    std::lock_guard lock(mutex_);
    return !path_.isEmpty();
}

void MacroRecorder::recordFrame(const Bytes& frame) {
    QString problem;
    {
        std::lock_guard lock(mutex_);
        if (!path_.isEmpty()) {
            content_.append(QByteArray::fromStdString(MacroFile::EncodeFrameLine(frame)));
            problem = save();
        }
    }
    // Told outside the lock: the window may ask whether a recording is open meanwhile.
    if (!problem.isEmpty()) {
        link_.messages().error(problem);
    }
}

// Called with mutex_ held by start, stop and recordFrame. Because a failure clears path_, later
// frames are ignored until a new start.
QString MacroRecorder::save() {
    QString problem = saveFileAtomically(path_, content_);
    if (!problem.isEmpty()) {
        // A recording that cannot be kept stops rather than pretending to go on.
        path_.clear();
        content_.clear();
        const int state = link_.MacroState();
        if (state == MacroRecording || state == MacroPaused) {
            link_.MacroState() = MacroIdle;
        }
    }
    return problem;
}

}  // namespace toolkr
