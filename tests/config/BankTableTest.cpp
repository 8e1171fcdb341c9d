/*
 * Tests the bank-table upload against a scripted peer, and the lookup of the table file by name.
 * Each upload test starts the peer with the byte count it waits for and the code it answers with.
 * It then writes a table into the temporary folder, calls UploadBankTable and stops the peer.
 * Finally it compares what the peer received, the outcome and the recorded error messages.
 * startPrinter must run before the upload, because it opens the port the upload writes to.
 */
#include "config/BankTable.h"
#include "config/TablePrinterFixture.h"

#include <QFile>
#include <QTemporaryDir>

namespace toolkr::testing {
namespace {

// A stand-in printer that collects the table's bytes and answers once all of them came, with
// ACK, a letter and the two-character code (bytes 2 and 3); silent with no code.
class BankTableUpload : public TablePrinterTest {
  protected:
    // expected is the total byte count after which the peer answers. An empty code keeps the peer
    // silent for the whole upload. A non-empty code must have at least two characters, since
    // code[0] and code[1] are read.
    void startPrinter(std::size_t expected, std::string code) {
        peer = std::make_unique<ScriptedPeer>([this, expected, code](const Bytes& piece) {
            received.insert(received.end(), piece.begin(), piece.end());
            // Pieces are counted cumulatively. With expected 1234, pieces totalling 1000 get an
            // empty reply, and the answer goes out only with the piece that brings the total to
            // 1234 or more.
            if (code.empty() || received.size() < expected) {
                return Bytes{};
            }
            return Bytes{6, 'B', std::uint8_t(code[0]), std::uint8_t(code[1])};
        });
        // ASSERT_EQ inside a void helper returns only from startPrinter, so a failed open leaves
        // the test running, and the test fails on its later checks.
        ASSERT_EQ(link.OpenPort(peer->devicePath(), 9600), 0) << link.lastOpenError();
        link.printer().setConnected(true);
    }
    // The file name is fixed, so each call overwrites the table left by the previous case in the
    // same folder. The path is returned even if the open failed, because that check is only an
    // EXPECT.
    QString tableFile(const QByteArray& bytes) {
        const QString path = folder.filePath(QStringLiteral("bancos.txt"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    static QByteArray table(int size) {
        QByteArray bytes(size, '\0');
        // For size 7 the bytes are 0 to 6; for size 500 the pattern wraps, so byte 251 is 0 again
        // and byte 499 is 248.
        for (int i = 0; i < size; ++i) {
            bytes[i] = static_cast<char>(i % 251);  // every piece's bytes differ
        }
        return bytes;
    }

    QTemporaryDir folder;
    Bytes received;  // touched by the peer's thread until the test reads it after the upload
};

TEST_F(BankTableUpload, SendsTheFileUnchangedAndReadsOneAnswer) {
    struct Case {
        int size;
        std::string code;
        BankTableResult result;
        QString error;
    };
    // Only the refused case carries an error message and a non-empty outcome.code. The code "07"
    // appears both in the result and at the end of the message.
    const Case cases[] = {
        {1234, "00", BankTableResult::Accepted, {}},
        {500, "00", BankTableResult::Accepted, {}},
        {7, "07", BankTableResult::Refused,
         "Erro ao carregar tabela de bancos!\r\nCódigo de Erro (Modo 2): 07"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        // The fixture is shared by every pass of the loop, so received and messages are emptied
        // here. startPrinter also replaces the peer each time.
        received.clear();
        messages.clear();
        startPrinter(static_cast<std::size_t>(c.size), c.code);
        const QByteArray bytes = table(c.size);
        const BankTableOutcome outcome = UploadBankTable(link, tableFile(bytes));
        EXPECT_EQ(outcome.result, c.result);
        EXPECT_EQ(outcome.code, c.result == BankTableResult::Refused
                                    ? QString::fromStdString(c.code)
                                    : QString());
        stop();
        // The comparison is byte for byte, so the upload may neither add nor drop bytes around the
        // file's contents.
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(received.data()),
                             static_cast<qsizetype>(received.size())),
                  bytes);
        EXPECT_EQ(messages.errors(), c.error.isEmpty() ? QStringList{} : QStringList{c.error});
    }
}

TEST_F(BankTableUpload, AMissingOrEmptyFileSendsNothing) {
    startPrinter(1, "00");
    // A path that does not exist and a zero-byte file take the same route: FileMissing with the
    // same message.
    for (const QString& path : {folder.filePath("nenhum.txt"), tableFile({})}) {
        messages.clear();
        EXPECT_EQ(UploadBankTable(link, path).result, BankTableResult::FileMissing);
        EXPECT_EQ(messages.errors(), QStringList{"Arquivo de Cheques Inexistente"});
    }
    stop();
    // Since the peer waits for only one byte, any byte written at all would show up here.
    EXPECT_TRUE(received.empty());
}

// With no code, the peer never replies. Only the number of errors is checked, not their text.
TEST_F(BankTableUpload, ASilentPrinterGivesOneCommunicationError) {
    startPrinter(10, "");
    EXPECT_EQ(UploadBankTable(link, tableFile(table(10))).result, BankTableResult::NoAnswer);
    stop();
    EXPECT_EQ(messages.errors().size(), 1);
}

}  // namespace
}  // namespace toolkr::testing

namespace toolkr::testing {
namespace {

// One name on Linux ("bancos.txt" in the configuration folder), a table kept under another
// case found all the same; an absolute path stays as given.
TEST(BankTableFile, FoundInTheFolderWhateverTheCase) {
    // Only "Bancos.txt" exists in the folder. Every spelling of that name resolves to it, a name
    // with no match comes back joined to the folder as given, and the absolute path is returned as
    // is.
    QTemporaryDir folder;
    QFile kept(folder.filePath(QStringLiteral("Bancos.txt")));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.close();
    const QString elsewhere = QStringLiteral("/tmp/outra/tabela.txt");
    const struct {
        QString name;
        QString found;
    } cases[] = {
        {QStringLiteral("bancos.txt"), folder.filePath(QStringLiteral("Bancos.txt"))},
        {QStringLiteral("BANCOS.TXT"), folder.filePath(QStringLiteral("Bancos.txt"))},
        {QStringLiteral("Bancos.txt"), folder.filePath(QStringLiteral("Bancos.txt"))},
        {QStringLiteral("nenhum.txt"), folder.filePath(QStringLiteral("nenhum.txt"))},
        {elsewhere, elsewhere},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(findBankTableFile(c.name, folder.path()), c.found) << c.name.toStdString();
    }
}

}  // namespace
}  // namespace toolkr::testing
