#include "platform/AtomicFile.h"
#include "support/RecordingMessages.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace toolkr::testing {
namespace {

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A file is written whole or not at all: a failure names the file, leaves the old content
// and no stray temporary file behind.
TEST(AtomicFile, WritesWholeOrLeavesTheOldFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("venda.b2k"));
    EXPECT_EQ(saveFileAtomically(path, "primeira"), QString());
    EXPECT_EQ(contents(path), "primeira");
    EXPECT_EQ(saveFileAtomically(path, "segunda"), QString());
    EXPECT_EQ(contents(path), "segunda");

    const QString gone = dir.filePath(QStringLiteral("sumiu/venda.b2k"));
    const QString problem = saveFileAtomically(gone, "x");
    EXPECT_TRUE(problem.startsWith(QStringLiteral("Não foi possível gravar o arquivo\r\n") +
                                   QDir::toNativeSeparators(gone) + QStringLiteral("\r\n")))
        << problem.toStdString();

    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    if (!QFile(path).open(QIODevice::ReadWrite)) {  // root writes anywhere: nothing to see then
        EXPECT_FALSE(saveFileAtomically(path, "terceira").isEmpty());
        EXPECT_EQ(contents(path), "segunda");
    }
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("venda.b2k")});
}

// An existing file is replaced only when the user agrees (the command line: --yes).
TEST(AtomicFile, ReplacingAFileIsAsked) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("logo.bmp"));
    RecordingMessages messages;
    EXPECT_TRUE(mayReplaceFile(messages, path));
    EXPECT_TRUE(messages.shown().empty());  // nothing there: nothing to ask

    ASSERT_EQ(saveFileAtomically(path, "BM"), QString());
    EXPECT_FALSE(mayReplaceFile(messages, path));
    messages.answer(true);
    EXPECT_TRUE(mayReplaceFile(messages, path));
    ASSERT_EQ(messages.shown().size(), 2u);
    EXPECT_EQ(messages.shown()[0].text,
              QStringLiteral("O arquivo %1 já existe. Deseja substituí-lo?")
                  .arg(QDir::toNativeSeparators(path)));
}

}  // namespace
}  // namespace toolkr::testing
