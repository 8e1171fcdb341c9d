/*
 * Holds the bytes of one download until finish or discard. A raw download writes through a
 * QSaveFile that commit renames over the target. Otherwise the bytes go to a hidden temporary file
 * beside the target, and finish converts that file into the target with ConvertDetailTapeText. The
 * expected order is open, then writes, then finish or discard. The destructor discards, so
 * anything not finished is dropped.
 */
#include "reports/ReadoutFile.h"

#include "platform/AtomicFile.h"
#include "reports/DetailTapeText.h"

#include <QFileInfo>

namespace toolkr {

ReadoutFile::ReadoutFile(QString target, bool raw) : target_(std::move(target)), raw_(raw) {}

ReadoutFile::~ReadoutFile() {
    discard();
}

bool ReadoutFile::open() {
    // Reset so that a reopened file counts its bytes from zero.
    written_ = 0;
    if (raw_) {
        rawFile_ = std::make_unique<QSaveFile>(target_);
        // The same folder: the rename at the end must not cross file systems.
        return rawFile_->open(QIODevice::WriteOnly);
    }
    const QFileInfo info(target_);
    // For "/data/tape.txt" this makes a hidden "/data/.tape.txt.XXXXXX", with the X's replaced by
    // QTemporaryFile.
    download_ = std::make_unique<QTemporaryFile>(info.absolutePath() + QStringLiteral("/.") +
                                                 info.fileName() + QStringLiteral(".XXXXXX"));
    return download_->open();
}

bool ReadoutFile::write(std::span<const std::uint8_t> bytes) {
    QFileDevice* file = raw_ ? static_cast<QFileDevice*>(rawFile_.get()) : download_.get();
    // Writing before open or after finish or discard fails instead of dereferencing null.
    if (file == nullptr) {
        return false;
    }
    const auto size = static_cast<qint64>(bytes.size());
    if (file->write(reinterpret_cast<const char*>(bytes.data()), size) != size) {
        return false;
    }
    written_ += bytes.size();
    return true;
}

QString ReadoutFile::finish(bool escEWithParameter) {
    if (raw_) {
        if (!rawFile_ || !rawFile_->commit()) {
            // The message comes from the file when there is one, or from the target name when open
            // was never reached.
            const QString problem =
                rawFile_ ? fileWriteProblem(*rawFile_) : fileWriteProblem(target_, QString());
            discard();
            return problem;
        }
        rawFile_.reset();
        return {};
    }
    if (!download_ || !download_->flush()) {
        const QString problem =
            download_ ? fileWriteProblem(*download_) : fileWriteProblem(target_, QString());
        discard();
        return problem;
    }
    const QString problem =
        ConvertDetailTapeText(download_->fileName(), target_, escEWithParameter);
    // The temporary file goes whether or not the conversion worked; the returned problem tells
    // which.
    discard();
    return problem;
}

void ReadoutFile::discard() {
    if (rawFile_) {
        rawFile_->cancelWriting();
        rawFile_.reset();
    }
    download_.reset();  // a QTemporaryFile removes itself
}

}  // namespace toolkr
