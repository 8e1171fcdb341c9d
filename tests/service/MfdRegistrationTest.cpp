/*
 * Checks MFD registration against a simulated KR-35 H at several levels: the raw registration
 * frame, the simulator's answer code and state change for each refusal, the MFD registration data
 * file, and the CLI's save, show and register commands. Each test builds its own PcClock and
 * SimPrinter, so no printer state crosses tests. Printer state is prepared and inspected only
 * inside update callbacks on its SimState. The MfdCommands fixture marks the MFD as new when it is
 * built and sends every CLI run through a port opener bound to COM1.
 */
#include "ServiceFixture.h"

#include "cli/CliRunner.h"
#include "link/Frame.h"
#include "platform/SettingsStore.h"
#include "service/MfdRegistration.h"
#include "service/UsrFile.h"
#include "sim/SimPort.h"
#include "sim/SimPrinter.h"
#include "sim/SimState.h"

#include <QFile>
#include <QTemporaryDir>

namespace toolkr::testing {
namespace {

// A new MFD takes no fiscal document until it is registered.
TEST(SimMfdRegistration, ANewMfdRefusesDocumentsUntilRegistered) {
    PcClock clock;
    sim::SimPrinter printer(ModelKR35H, clock);
    // MIT mode is switched on first, because outside MIT the registration is refused with its own
    // code (see the "outside MIT" case below).
    printer.setMitMode(true);
    // A serial plus the not-started status bit is the same pair every test here uses to make an
    // MFD count as new.
    printer.update([](sim::SimState& s) {
        s.setMfdSerial("12000000000000000777");
        s.setStatusBit(sim::kStatusMfdNotStarted, true);
    });
    // Sends a fixed FS 'F' request with its checksum appended, and keeps answer bytes 3 to 5, the
    // three-character code that the refusal cases compare against "000".
    const auto xReading = [&printer] {
        std::vector<std::uint8_t> frame{kFs, 'F', 235, '0'};
        frame.push_back(FrameChecksum(frame.data(), frame.size()));
        const auto answer = printer.receive(frame, 9600).joined();
        return std::string(answer.begin() + 3, answer.begin() + 6);
    };
    // Before registration this request is answered with a non-zero code, and after a registration
    // with the right password it gets "000".
    EXPECT_EQ(xReading(), "164");
    // The registration's own answer is dropped here; only its effect on the later request is
    // checked.
    printer.receive(CmdKR11::registerMfdFrame("87654321").bytes(), 9600);
    EXPECT_EQ(xReading(), "000");
}

// Twelve bytes split into three leading bytes, the eight password characters at bytes 3 to 10, and
// one trailing byte.
TEST(RegisterMfdFrame, IsTwelveBytesWithThePassword) {
    const Frame frame = CmdKR11::registerMfdFrame("12345678");
    ASSERT_EQ(frame.size(), 12u);
    EXPECT_EQ(std::string(frame.bytes().begin() + 3, frame.bytes().end() - 1), "12345678");
    EXPECT_EQ(frame.bytes().back(), 150);
}

// The simulated printer's refusals of the MFD registration.
TEST(SimMfdRegistration, RefusesWhatThePrinterRefuses) {
    // Each case sets MIT mode, whether the MFD is new, and the password, then gives the expected
    // three-character code. Only "000" counts as accepted, and "87654321" is the password the
    // printer takes.
    const struct {
        const char* name;
        bool mit;
        bool newMfd;
        const char* password;
        const char* error;
    } cases[] = {
        {"registered", true, true, "87654321", "000"},
        {"outside MIT", false, true, "87654321", "017"},
        {"already registered", true, false, "87654321", "011"},
        {"wrong password", true, true, "87654320", "025"},
    };
    for (const auto& c : cases) {
        PcClock clock;
        sim::SimPrinter printer(ModelKR35H, clock);
        printer.setMitMode(c.mit);
        // Counted inside the same update that prepares the MFD, so the later check sees exactly
        // one added registration on acceptance and none otherwise.
        std::size_t before = 0;
        printer.update([&](sim::SimState& s) {
            if (c.newMfd) {
                s.setMfdSerial("12000000000000000777");
                s.setStatusBit(sim::kStatusMfdNotStarted, true);
            }
            before = s.mfdRegistrations().size();
        });
        const auto answer =
            printer.receive(CmdKR11::registerMfdFrame(c.password).bytes(), 9600).joined();
        // The slice of bytes 3 to 5 needs at least six bytes; a shorter answer stops this case
        // instead of reading past the end.
        ASSERT_GE(answer.size(), 6u);
        EXPECT_EQ(std::string(answer.begin() + 3, answer.begin() + 6), c.error) << c.name;
        const bool accepted = std::string(c.error) == "000";
        printer.update([&](sim::SimState& s) {
            EXPECT_EQ(s.mfdRegistrations().size(), before + (accepted ? 1 : 0)) << c.name;
            if (accepted) {
                // An accepted registration record begins with the 20-character MFD serial.
                EXPECT_EQ(s.mfdRegistrations().back().substr(0, 20), "12000000000000000777");
            }
        });
        // The bit stays set only for a new MFD whose registration was refused; in the "already
        // registered" case it was never set.
        EXPECT_EQ(printer.statusBit(sim::kStatusMfdNotStarted), c.newMfd && !accepted) << c.name;
    }
}

// Fills every MFD registration field with '7's to its full width, then puts realistic values in
// the printer serial and the technician CPF, so the round-trip equality covers each field.
UsrContents cmfdContents() {
    UsrContents contents;
    contents.model = ModelKR35H;
    for (const UsrField& field : usrFields(DataFile::MfdRegistration)) {
        contents.fields[field.key] = QString(field.width, QLatin1Char('7'));
    }
    contents.fields["NSImpr"] = QStringLiteral("KV0524BR000001230005X");
    contents.fields["CPFTecnico"] = QStringLiteral("123.456.789-09");
    return contents;
}

TEST(CmfdFile, WritesOnlyItsFieldsUnderItsOwnModelNames) {
    QString problem;
    const auto bytes = encodeUsrFile(cmfdContents(), problem, DataFile::MfdRegistration);
    ASSERT_TRUE(bytes) << problem.toStdString();
    ASSERT_EQ(bytes->size(), kUsrFileSize);
    // The first 15 bytes name the file type and model, padded with spaces; the loop below swaps
    // only these 15 bytes.
    EXPECT_EQ(bytes->left(15), QByteArray("CMFDK35 H      "));
    EXPECT_EQ(bytes->mid(15, 21), QByteArray("KV0524BR000001230005X"));
    EXPECT_EQ(bytes->mid(1187, 14), QByteArray("123.456.789-09"));
    // Taxpayer-only places stay spaces: IM, the criterion, the invoice.
    EXPECT_EQ(bytes->mid(76, 20), QByteArray(20, ' '));
    EXPECT_EQ(bytes->mid(138, 1), QByteArray(" "));
    EXPECT_EQ(bytes->mid(1427, 150), QByteArray(150, ' '));

    // Decoding the same bytes must give back exactly the encoded fields, including the '7'-filled
    // ones.
    const UsrReadResult read = decodeUsrFile(*bytes, DataFile::MfdRegistration);
    ASSERT_TRUE(read.contents) << read.error.detail.toStdString();
    EXPECT_EQ(read.contents->fields, cmfdContents().fields);
    // A taxpayer file is no MFD registration file, and the other way round.
    EXPECT_FALSE(decodeUsrFile(*bytes, DataFile::Taxpayer).contents);
    for (const char* name : {"CMFDORBE 1     ", "CMFDORBE 2     ", "CMFDORBE 3     "}) {
        QByteArray orbe = *bytes;
        orbe.replace(0, 15, name);
        EXPECT_TRUE(usrModelOf(orbe, DataFile::MfdRegistration)) << name;
    }
}

// A 987-byte file with a 10-byte "CMFDK11" header is an older, shorter layout; its CPF at offset
// 465 must still decode as CPFTecnico.
TEST(CmfdFile, AnOlderFileCarriesTheTechniciansCpfWhereTheResponsiblesWas) {
    QByteArray old(987, ' ');
    old.replace(0, 10, "CMFDK11   ");
    old.replace(465, 14, "123.456.789-09");
    const UsrReadResult read = decodeUsrFile(old, DataFile::MfdRegistration);
    ASSERT_TRUE(read.contents) << read.error.detail.toStdString();
    EXPECT_EQ(read.contents->field("CPFTecnico"), QStringLiteral("123.456.789-09"));
}

class MfdCommands : public ::testing::Test {
  protected:
    MfdCommands() : printer(ModelKR35H, clock), opener(printer, "COM1") {
        printer.update([](sim::SimState& s) {
            s.setMfdSerial("12000000000000000777");
            s.setStatusBit(sim::kStatusMfdNotStarted, true);
        });
    }
    // Each run builds fresh streams, puts the port and speed options in front of the command, and
    // keeps only standard output in printed, so failures are read from messages.
    int run(const QStringList& command) {
        QString out;
        QString err;
        QTextStream outStream(&out);
        QTextStream errStream(&err);
        CliEnvironment environment{outStream, errStream, settings, &opener, &messages, &clock};
        const int exit =
            runCli(QStringList{"--port", "COM1", "--speed", "9600"} + command, environment);
        printed = out;
        return exit;
    }
    QString path(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }

    // Declared before printer and opener because members are built in declaration order, and the
    // printer takes the clock while the opener takes the printer.
    PcClock clock;
    sim::SimPrinter printer;
    sim::SimPortOpener opener;
    RecordingMessages messages;
    MemorySettingsStore settings;
    // Holds the files a test writes; it is removed together with the fixture.
    QTemporaryDir folder;
    QString printed;
};

TEST_F(MfdCommands, SaveThenRegister) {
    QFile form(path("aut.txt"));
    ASSERT_TRUE(form.open(QIODevice::WriteOnly));
    form.write(
        "RazaoSocialAut=Assistência\nNumAtestadoAut=KORVEN\nCPFTecnico=123.456.789-09\n"
        "CNPJAut=06.690.743/9150-50\nSenha=87654321\nCNPJ=99.999.999/9999-99\n");
    form.close();
    ASSERT_EQ(run({"mfd-registration", "save", path("m.cmfd"), "--from", path("aut.txt")}), 0)
        << messages.errors().join('\n').toStdString();
    // The printer's CNPJ replaces the typed one, with a word about it.
    EXPECT_TRUE(messages.notices().join('\n').contains("CNPJ: a impressora informa"));
    ASSERT_EQ(run({"mfd-registration", "show", path("m.cmfd")}), 0);
    EXPECT_TRUE(printed.contains("NSMFD=12000000000000000777\n")) << printed.toStdString();
    EXPECT_TRUE(printed.contains("CPFTecnico=123.456.789-09\n"));

    // Outside MIT the command exits with 1 before asking anything.
    EXPECT_EQ(run({"mfd-registration", "register", path("m.cmfd")}), 1);
    EXPECT_EQ(messages.errors().last(), QStringLiteral("Coloque a impressora em MIT!"));
    printer.setMitMode(true);
    EXPECT_EQ(run({"mfd-registration", "register", path("m.cmfd")}), 1);  // the warning: No
    // The bit still being set shows that the refused run registered nothing.
    EXPECT_TRUE(printer.statusBit(sim::kStatusMfdNotStarted));
    messages.answer(true);
    ASSERT_EQ(run({"mfd-registration", "register", path("m.cmfd")}), 0)
        << messages.errors().join('\n').toStdString();
    EXPECT_EQ(messages.notices().last(), QStringLiteral("MFD Cadastrada!\r\n"));
    EXPECT_FALSE(printer.statusBit(sim::kStatusMfdNotStarted));
    messages.answer(true);
    // A second registration, this time by password with no file, is refused because the MFD is no
    // longer new.
    EXPECT_EQ(run({"mfd-registration", "register", "--password", "87654321"}), 1);
    EXPECT_TRUE(messages.errors().last().contains("MFD já cadastrada"));
}

// The seven-character password fails the field check before any frame goes out, even with MIT on
// and a Yes queued.
TEST_F(MfdCommands, ASevenCharacterPasswordSendsNothing) {
    printer.setMitMode(true);
    messages.answer(true);
    EXPECT_EQ(run({"mfd-registration", "register", "--password", "1234567"}), 1);
    EXPECT_EQ(messages.errors().last(), QStringLiteral("Campo Senha Inválido"));
    EXPECT_TRUE(printer.receivedFrames().empty());
}

}  // namespace
}  // namespace toolkr::testing
