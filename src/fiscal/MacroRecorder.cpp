#include "fiscal/MacroRecorder.h"

#include "fiscal/MacroFile.h"
#include "platform/Messages.h"

#include <QDir>

namespace toolkr {

MacroRecorder::MacroRecorder(Link& link) : link_(link) {
    link_.setFrameRecorder(this);
}

MacroRecorder::~MacroRecorder() {
    link_.setFrameRecorder(nullptr);
    std::lock_guard lock(mutex_);
    file_.close();
}

bool MacroRecorder::start(const QString& path, int model, const QString& decimals) {
    {
        std::lock_guard lock(mutex_);
        file_.close();
        file_.setFileName(path);
        const char quantity = decimals.size() > 0 ? decimals[0].toLatin1() : '3';
        const char price = decimals.size() > 1 ? decimals[1].toLatin1() : '2';
        const std::string head =
            MacroFile::ModelTagLine(model) + MacroFile::DecimalsLine(quantity, price);
        if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            !write(QByteArray::fromStdString(head))) {
            file_.close();
        }
    }
    if (!isOpen()) {
        link_.messages().error(QStringLiteral("Não foi possível gravar o arquivo\r\n%1")
                                   .arg(QDir::toNativeSeparators(path)));
        return false;
    }
    link_.MacroState() = MacroRecording;
    return true;
}

void MacroRecorder::pause() {
    int expected = MacroRecording;
    if (!link_.MacroState().compare_exchange_strong(expected, MacroPaused)) {
        expected = MacroPaused;
        link_.MacroState().compare_exchange_strong(expected, MacroRecording);
    }
}

void MacroRecorder::stop() {
    std::lock_guard lock(mutex_);
    if (file_.isOpen()) {
        if (link_.MacroState() == MacroRecording) {
            write(QByteArray(MacroFile::kEndMark.data(),
                             static_cast<qsizetype>(MacroFile::kEndMark.size())));
        }
        file_.close();
    }
    const int state = link_.MacroState();
    if (state == MacroRecording || state == MacroPaused) {
        link_.MacroState() = MacroIdle;
    }
}

bool MacroRecorder::isOpen() const {
    std::lock_guard lock(mutex_);
    return file_.isOpen();
}

void MacroRecorder::recordFrame(const Bytes& frame) {
    std::lock_guard lock(mutex_);
    if (file_.isOpen()) {
        write(QByteArray::fromStdString(MacroFile::EncodeFrameLine(frame)));
    }
}

bool MacroRecorder::write(const QByteArray& bytes) {
    // Flushed at once so that the file is whole up to the last accepted frame even if the
    // program ends without a stop.
    return file_.write(bytes) == bytes.size() && file_.flush();
}

}  // namespace toolkr
