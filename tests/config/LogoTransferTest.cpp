/*
 * Runs logo uploads and read-backs against a simulated printer in MIT mode, through a real Session
 * and Link. LogoRig wires the printer, port opener, settings, messages and session to one
 * ManualClock. SentLog records the size and clock time of every write, so the tests can check how
 * an upload is paced. The tests cover the 500-byte pacing, round trips through the printer (also
 * compared by ImageMagick), malformed stored logos, split and missing answers, refusal codes,
 * dropping an unfinished upload, and the "Enviar Dados" logo step.
 */
#include "config/LogoBmpBuilder.h"
#include "config/logo/LogoBitmap.h"
#include "config/logo/LogoOperations.h"
#include "config/logo/LogoTransfer.h"
#include "link/Link.h"
#include "platform/SettingsStore.h"
#include "protocol/FrameCodec.h"
#include "session/Session.h"
#include "sim/SimPort.h"
#include "sim/SimPrinter.h"
#include "support/ManualClock.h"
#include "support/QtPrinters.h"
#include "support/RecordingMessages.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <mutex>

namespace toolkr::testing {
namespace {

// Every frame the tool writes, with the printer's time it went out.
class SentLog final : public TrafficObserver {
  public:
    // Keeps only the byte count and time of each write, not its content.
    explicit SentLog(Clock& clock) : clock_(clock) {}
    void ShowSent(const std::uint8_t*, std::size_t count) override {
        // This lock pairs with the one in sent(), so a copy is never taken while a write is being
        // appended.
        std::lock_guard lock(mutex_);
        sent_.push_back({count, clock_.tickMs()});
    }
    void ShowReceived(const std::uint8_t*, std::size_t) override {}
    std::vector<std::pair<std::size_t, std::int64_t>> sent() const {
        std::lock_guard lock(mutex_);
        // Returns a copy, so callers can inspect it after the lock is released.
        return sent_;
    }

  private:
    Clock& clock_;
    mutable std::mutex mutex_;
    std::vector<std::pair<std::size_t, std::int64_t>> sent_;
};

// A simulated printer in MIT and a session to it, both on one manual clock.
struct LogoRig {
    // Members are built in declaration order, so clock exists before printer takes it, and session
    // exists before link binds to session.printer.link; reordering the declarations would hand
    // over objects not yet built.
    explicit LogoRig(int model = ModelKR35H) : printer(model, clock) {
        printer.setMitMode(true);
        EXPECT_EQ(link.OpenPort("COM3", 9600), 0);
        link.printer().setConnected(true);
        link.addObserver(&log);
    }
    ~LogoRig() {
        // The observer is removed in the body, which runs before any member is destroyed, so the
        // link never keeps a pointer to the destroyed log.
        link.removeObserver(&log);
        link.ClosePort();
    }

    ManualClock clock{10};
    sim::SimPrinter printer;
    sim::SimPortOpener opener{printer, "COM3"};
    MemorySettingsStore settings;
    RecordingMessages messages;
    Session session{clock, messages, settings, opener};
    Link& link = session.printer.link;
    SentLog log{clock};
};

// Returns only the frame, which is empty if the picture fails conversion.
LogoBytes uploadOf(int width, int height, const std::function<bool(int, int)>& black) {
    BmpDrawing drawing;
    drawing.width = width;
    drawing.height = height;
    drawing.black = black;
    return ConvertBitmap(makeBmp(drawing), false, 0, false).frame;
}

// Spreads black dots over each row of the widths used here, so a lost or shifted byte changes the
// result.
bool diagonal(int x, int y) {
    return (x + 2 * y) % 7 == 0;
}

// The 21623-byte upload goes out as 43 writes of 500 bytes and one of 21623 - 21500 = 123, each
// 100 ms after the one before on the printer's clock. Afterwards register 146, the flag the read
// tests use for a stored logo, reads "1".
TEST(LogoTransfer, UploadGoesInPiecesOf500ApartOnThePrintersClock) {
    LogoRig rig;
    const LogoBytes upload = uploadOf(576, 100, diagonal);
    ASSERT_EQ(upload.size(), 21623u);
    EXPECT_TRUE(CmdKR11::SendRawData(rig.link, upload));
    const auto sent = rig.log.sent();
    ASSERT_EQ(sent.size(), 44u);
    for (std::size_t i = 0; i < 43; ++i) {
        EXPECT_EQ(sent[i].first, 500u) << i;
        if (i > 0) {
            EXPECT_EQ(sent[i].second - sent[i - 1].second, 100) << i;
        }
    }
    EXPECT_EQ(sent[43].first, 123u);
    EXPECT_EQ(sent[43].second - sent[42].second, 100);
    EXPECT_EQ(rig.printer.registerText(146), "1");
    EXPECT_TRUE(rig.messages.errors().isEmpty());
}

// What goes up comes back: the BMP read back has the same dots (a width of 10 comes back 16
// wide, the six extra columns white).
TEST(LogoTransfer, RoundTripThroughThePrinter) {
    struct Case {
        int width;
        int height;
    };
    QTemporaryDir dir;
    for (const Case c : {Case{576, 100}, Case{200, 168}, Case{10, 9}}) {
        LogoRig rig;
        BmpDrawing drawing;
        drawing.width = c.width;
        drawing.height = c.height;
        drawing.black = diagonal;
        const QString picture = dir.filePath(QStringLiteral("in.bmp"));
        QFile in(picture);
        ASSERT_TRUE(in.open(QIODevice::WriteOnly));
        in.write(makeBmp(drawing));
        in.close();
        ASSERT_EQ(SendLogoFile(rig.session, picture, 0), SendOutcome::Accepted) << c.width;
        const QString back = dir.filePath(QStringLiteral("back.bmp"));
        ASSERT_TRUE(ReadLogoToFile(rig.session, back))
            << rig.messages.errors().join('|').toStdString();
        EXPECT_EQ(rig.messages.notices(), (QStringList{QStringLiteral("Logotipo enviado!"),
                                                       QStringLiteral("Logotipo recebido!")}));
        const QImage image(back);
        ASSERT_FALSE(image.isNull());
        // Rounds the width up to whole bytes: 10 gives 16, while 576 and 200 stay as they are.
        const int width = (c.width + 7) / 8 * 8;
        ASSERT_EQ(image.width(), width);
        ASSERT_EQ(image.height(), c.height);
        int wrong = 0;
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < width; ++x) {
                // Columns past the drawn width must come back white.
                const bool black = x < c.width && diagonal(x, y);
                wrong += (image.pixelColor(x, y) == QColor(Qt::black)) != black;
            }
        }
        EXPECT_EQ(wrong, 0) << c.width;
    }
}

// The picture ImageMagick draws comes back identical as ImageMagick compares it.
TEST(LogoTransfer, ImageMagickComparesTheReadBackEqual) {
    const QString convert = QStandardPaths::findExecutable(QStringLiteral("convert"));
    const QString compare = QStandardPaths::findExecutable(QStringLiteral("compare"));
    ASSERT_FALSE(convert.isEmpty() || compare.isEmpty())
        << "ImageMagick's convert and compare are missing: scripts/setup.sh installs the "
           "imagemagick package";
    QTemporaryDir dir;
    LogoRig rig;
    const QString logo = dir.filePath(QStringLiteral("logo.bmp"));
    ASSERT_EQ(QProcess::execute(convert, {"-size", "576x100", "xc:white", "-fill", "black", "-draw",
                                          "rectangle 20,20 300,80", "-monochrome", logo}),
              0);
    ASSERT_EQ(SendLogoFile(rig.session, logo, 0), SendOutcome::Accepted);
    const QString back = dir.filePath(QStringLiteral("back.bmp"));
    ASSERT_TRUE(ReadLogoToFile(rig.session, back));
    QProcess process;
    // The AE metric prints the count of differing pixels to standard error, and "null:" throws the
    // difference image away, so "0" means the files match dot for dot.
    process.start(compare, {"-metric", "AE", logo, back, "null:"});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(QString::fromLatin1(process.readAllStandardError()).trimmed(), QStringLiteral("0"));
}

TEST(LogoTransfer, ReadFailures) {
    struct Case {
        const char* what;
        const char* has;     // register 146
        std::string stored;  // register 135
        const char* notice;  // nullptr: none
        const char* error;   // nullptr: none
    };
    // Register 146 says whether a logo is stored, and register 135 holds it. The stored form is
    // four ASCII length digits, then width high and low, height high and low, a type byte, the row
    // bytes and "\r\n". In these cases the length counts the five header bytes plus the rows, so
    // "0007" covers 10 wide, 1 high, type 1 and "AB". In "rows missing", 8 wide means one byte a
    // row, so 5 rows need 5 bytes but only 4 follow.
    const Case cases[] = {
        {"no logo", "0", "0000", "Impressora não possui logotipo.", nullptr},
        {"L not digits", "1", "00A5" + std::string(10, '\0'), nullptr, "Erro ao ler Logotipo!"},
        {"width not a multiple of 8", "1",
         std::string("0007") + '\0' + '\x0A' + '\0' + '\x01' + '\x01' + "AB\r\n", nullptr,
         "Erro ao ler Logotipo!"},
        {"height 0", "1", std::string("0005") + '\0' + '\x08' + '\0' + '\0' + '\x01' + "\r\n",
         nullptr, "Erro ao ler Logotipo!"},
        {"rows missing", "1",
         std::string("0009") + '\0' + '\x08' + '\0' + '\x05' + '\x01' + "ABCD\r\n", nullptr,
         "Erro ao ler Logotipo!"},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        LogoRig rig;
        rig.printer.setRegister(146, c.has);
        rig.printer.setRegister(135, c.stored);
        const QString path = dir.filePath(QStringLiteral("out.bmp"));
        EXPECT_FALSE(ReadLogoToFile(rig.session, path)) << c.what;
        // A failed read must not leave a file behind.
        EXPECT_FALSE(QFile::exists(path)) << c.what;
        EXPECT_EQ(rig.messages.notices(),
                  c.notice ? QStringList{QString::fromUtf8(c.notice)} : QStringList{})
            << c.what;
        EXPECT_EQ(rig.messages.errors(),
                  c.error ? QStringList{QString::fromUtf8(c.error)} : QStringList{})
            << c.what;
    }
}

TEST(LogoTransfer, SplitAnswersAreGathered) {
    LogoRig rig;
    // A 200 x 168 logo is stored first. Each pass then splits the simulator's answers with a 30 ms
    // pause and a first size of 3, 8 or 2000. The reader must still gather 25 bytes a row for 168
    // rows.
    ASSERT_TRUE(CmdKR11::SendRawData(rig.link, uploadOf(200, 168, diagonal)));
    for (const std::size_t first : {std::size_t{3}, std::size_t{8}, std::size_t{2000}}) {
        rig.printer.setSplitAnswers(std::chrono::milliseconds(30), first);
        const auto logo = CmdKR11::ReadLogo(rig.link);
        ASSERT_TRUE(logo.has_value()) << first;
        EXPECT_EQ(logo->width, 200);
        EXPECT_EQ(logo->height, 168);
        EXPECT_EQ(logo->type, 1);
        EXPECT_EQ(logo->rows.size(), 25u * 168u);
    }
}

// A printer that says it has a logo and then goes silent: 200 empty reads, each with its
// pause, on the printer's clock, then the time-out message.
TEST(LogoTransfer, SilentPrinterSpendsTheEmptyReadBudget) {
    LogoRig rig;
    rig.printer.setRegister(146, "1");
    // Only the query for register 146 is answered, with "1"; every other read of this command gets
    // no bytes, so the logo read finds a logo and then hears nothing.
    rig.printer.registerHandler(kFs, 'R', 200, [](sim::SimState&, const sim::Request& request) {
        return request.paramText() == "146" ? sim::registerAnswer("1") : sim::Bytes{};
    });
    const std::int64_t start = rig.clock.tickMs();
    EXPECT_FALSE(CmdKR11::ReadLogo(rig.link).has_value());
    const std::int64_t spent = rig.clock.tickMs() - start;
    // The bounds are 201 * 100 + 200 * 50 = 30100 ms and 201 * 150 + 1000 = 31150 ms of the
    // printer's clock, so the waits must run on that clock, neither cut short nor drawn out.
    EXPECT_GE(spent, 201 * 100 + 200 * 50);
    EXPECT_LT(spent, 201 * 150 + 1000);
    EXPECT_EQ(rig.messages.errors(), QStringList{QStringLiteral("Erro ao ler Logotipo (TIMEOUT)")});
}

// Each case sets model, firmware and MIT mode, sends one upload, and reads the three-digit code at
// bytes 3 to 5 of the answer.
TEST(LogoTransfer, PrinterRefusesUploads) {
    struct Case {
        const char* what;
        int model;
        const char* firmware;
        bool mit;
        std::function<LogoBytes()> upload;
        const char* code;
    };
    // A 576-wide promotional upload with the given bitmap number and height.
    const auto promotional = [](int number, int height) {
        BmpDrawing drawing;
        drawing.width = 576;
        drawing.height = height;
        return ConvertBitmap(makeBmp(drawing), true, number, false).frame;
    };
    const auto logo = [] { return uploadOf(16, 4, diagonal); };
    // The last two cases differ only in the KR-11 firmware, which decides whether a promotional
    // bitmap is accepted.
    const Case cases[] = {
        {"logo outside MIT", ModelKR35H, nullptr, false, logo, "017"},
        {"promotional outside MIT", ModelKR35H, nullptr, false, [&] { return promotional(1, 10); },
         "017"},
        {"bitmap number 06", ModelKR35H, nullptr, true, [&] { return promotional(6, 10); }, "177"},
        {"size field breaking its own length", ModelKR35H, nullptr, true,
         [&] {
             LogoBytes b = logo();
             // Three extra digits go before the checksum, and the checksum is recomputed, so only
             // the size field disagrees with the length.
             b.insert(b.end() - 1, {'0', '0', '0'});
             b.back() = FrameChecksum(b.data(), b.size() - 1);
             return b;
         },
         "178"},
        {"promotional on a KR-11 at 01.03.00", ModelKR11, "010300", true,
         [&] { return promotional(2, 10); }, "014"},
        {"promotional on a KR-11 at 01.04.00", ModelKR11, "010400", true,
         [&] { return promotional(2, 10); }, "000"},
    };
    for (const Case& c : cases) {
        LogoRig rig(c.model);
        if (c.firmware != nullptr) {
            rig.printer.setFirmware(c.firmware);
        }
        rig.printer.setMitMode(c.mit);
        CmdKR11::SendRawData(rig.link, c.upload());
        EXPECT_EQ(std::string(rig.link.response().begin() + 3, rig.link.response().begin() + 6),
                  c.code)
            << c.what;
    }
}

// An upload that stops short is dropped after two seconds of silence; the next frame is
// taken as itself.
TEST(LogoTransfer, ShortUploadIsDroppedAfterTwoSecondsOfSilence) {
    LogoRig rig;
    const LogoBytes upload = uploadOf(576, 100, diagonal);
    // Only the first 500 bytes of the 21623-byte upload go out.
    rig.link.SendFrame(upload.data(), 500);
    EXPECT_EQ(rig.link.ReadResponse(WaitMedium), 0);  // gathering, no answer
    // 2100 ms passes the two-second limit with a margin.
    rig.clock.advance(2100);
    // A read of register 146: 0x1C, 'R', 200 and the register number as digits, then its XOR
    // checksum.
    const LogoBytes read = {0x1C, 'R', 200, '1', '4', '6'};
    LogoBytes frame = read;
    frame.push_back(FrameChecksum(frame.data(), frame.size()));
    rig.link.SendFrame(frame.data(), frame.size());
    ASSERT_GT(rig.link.ReadResponse(WaitDefault), 5);
    // The register's value is at the answer's sixth byte. It reads "0" because the cut upload
    // stored nothing and the read was answered as a frame of its own.
    EXPECT_EQ(rig.link.response()[5], '0');
    EXPECT_EQ(rig.printer.registerText(146), "0");
}

// "Enviar Dados": the chosen logo is checked at once; its step stops the sequence only for a
// file that fails the check, not for the printer's refusal.
TEST(LogoTransfer, SendDataLogoStep) {
    QTemporaryDir dir;
    // Writes the bytes and returns the path; the QFile closes when the lambda returns.
    const auto write = [&](const char* name, const QByteArray& bytes) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    };
    BmpDrawing deep;
    deep.bitsPerPixel = 4;
    const LogoBytes upload = uploadOf(16, 3, diagonal);
    // The ".Bmp" ending checks that the kind is found in any letter case.
    const QString good = write("good.Bmp", makeBmp({}));
    const QString bin = write("good.bin", QByteArray(reinterpret_cast<const char*>(upload.data()),
                                                     static_cast<qsizetype>(upload.size())));
    struct Case {
        const char* what;
        QString path;
        bool mit;
        int check;
        bool goesOn;
        bool stored;
        const char* message;  // nullptr: none
    };
    // check is CheckChosenLogo's code (0 when the file passes), goesOn is whether SendLogoStep
    // lets the sequence continue, and stored is whether register 146 reads "1" afterwards. Outside
    // MIT the file passes and the sequence goes on, yet nothing is stored and one error is shown.
    const Case cases[] = {
        {"a picture", good, true, 0, true, true, nullptr},
        {"an upload", bin, true, 0, true, true, nullptr},
        {"four bits a dot", write("deep.bmp", makeBmp(deep)), true, BitmapNotMonochrome, false,
         false, "Arquivo não preto & branco!\r\n(profundidade de cor de 1 bit)"},
        {"a broken upload",
         write("bad.bin",
               "\x1CM\xD1"
               "0"),
         true, 1, false, false, "Arquivo não é de logotipo!"},
        {"another kind", write("logo.png", "x"), true, BitmapNotBmp, false, false,
         "Arquivo não é do tipo BMP!"},
        {"refused outside MIT", good, false, 0, true, false, "Operação habilitada apenas em MIT"},
    };
    for (const Case& c : cases) {
        LogoRig rig;
        rig.printer.setMitMode(c.mit);
        EXPECT_EQ(CheckChosenLogo(rig.messages, c.path), c.check) << c.what;
        // Clearing here leaves only the step's own messages to compare.
        rig.messages.clear();
        EXPECT_EQ(SendLogoStep(rig.session, c.path), c.goesOn) << c.what;
        EXPECT_EQ(rig.printer.registerText(146) == "1", c.stored) << c.what;
        if (c.message == nullptr) {
            EXPECT_TRUE(rig.messages.errors().isEmpty()) << c.what;
        } else {
            ASSERT_EQ(rig.messages.errors().size(), 1) << c.what;
            EXPECT_TRUE(rig.messages.errors()[0].contains(QString::fromUtf8(c.message)))
                << c.what << ": " << rig.messages.errors()[0].toStdString();
        }
        // No case produces a notice, not even when the logo is stored.
        EXPECT_TRUE(rig.messages.notices().isEmpty()) << c.what;
    }
}

}  // namespace
}  // namespace toolkr::testing
