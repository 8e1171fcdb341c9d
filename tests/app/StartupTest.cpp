/*
 * Covers start-up step by step: command-line parsing, version text, the settings defaults, the
 * work folders, and finally `runStartup` as a whole. `parseCommandLine` turns the argument list
 * into an action and `StartupOptions`. `initialiseSettings` and `workBaseDirectory` read a
 * `MemorySettingsStore`, and the first also writes defaults back into it. The sequence tests use
 * the main-window fixture so the effects on the session, the window's controls and the detector
 * can all be checked after one call.
 */
#include "AppFixture.h"

#include "app/MainStartup.h"
#include "app/Startup.h"
#include "platform/SettingsStore.h"
#include "session/StartupOptions.h"
#include "session/WorkFolders.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

namespace toolkr::testing {
namespace {

// Bundles the six switches so a whole case compares in one `EXPECT_EQ`; the defaulted == compares
// member by member in declaration order.
struct Switches {
    bool fp = false, pmfd = false, ved = false, cnpj0 = false, vi = false, hp = false;
    bool operator==(const Switches&) const = default;
};

Switches switchesOf(const StartupOptions& o) {
    return {o.fp, o.pmfd, o.ved, o.cnpj0, o.vi, o.hp};
}

// Every argument after the program path must be known: the six switches match only as whole,
// case-sensitive arguments, and anything else stops the start with an error.
TEST(StartupSwitches, MatchOnlyWholeCaseSensitiveArguments) {
    const struct {
        QStringList arguments;
        Switches expected;
        bool refused = false;
    } cases[] = {
        {{"toolkr"}, {}},
        {{"toolkr", "-FP"}, {.fp = true}},
        {{"toolkr", "-PMFD"}, {.pmfd = true}},
        {{"toolkr", "-VED"}, {.ved = true}},
        {{"toolkr", "-CNPJ0"}, {.cnpj0 = true}},
        {{"toolkr", "-VI"}, {.vi = true}},
        {{"toolkr", "-HP"}, {.hp = true}},
        {{"toolkr", "-HP", "-VI", "-FP", "-PMFD", "-VED", "-CNPJ0"},
         {true, true, true, true, true, true}},
        // Letter case, extra characters and unknown switches are refused.
        {{"toolkr", "-fp"}, {}, true},
        {{"toolkr", "-Vi"}, {}, true},
        {{"toolkr", "-FPX"}, {}, true},
        {{"toolkr", "-HP "}, {}, true},
        {{"toolkr", "--VI"}, {}, true},
        {{"toolkr", "FP"}, {}, true},
        {{"toolkr", "-PMFD", "/tmp/file"}, {}, true},
        // The program path is not a switch.
        {{"-VI"}, {}},
    };
    for (const auto& c : cases) {
        const CommandLine line = parseCommandLine(c.arguments);
        const std::string shown = c.arguments.join(' ').toStdString();
        EXPECT_EQ(line.action == CommandLine::Action::Error, c.refused) << shown;
        // Options are compared only for accepted lines; a refused line is checked only for its
        // Error action.
        if (!c.refused) {
            EXPECT_EQ(switchesOf(line.options), c.expected) << shown;
        }
    }
}

TEST(StartupSwitches, ProgramSwitchesTakeTheirValues) {
    // Each value switch consumes the next argument, and `--map` can repeat, collecting its values
    // in order; `-VI` between them is still read as a switch.
    const CommandLine line =
        parseCommandLine({"toolkr", "--map", "COM1=/dev/ttyUSB0", "-VI", "--map", "COM2=/tmp/kr",
                          "--trace", "/tmp/t.log", "--simulate", "KR-35 H"});
    ASSERT_EQ(line.action, CommandLine::Action::Run);
    EXPECT_EQ(line.options.portMappings, (QStringList{"COM1=/dev/ttyUSB0", "COM2=/tmp/kr"}));
    EXPECT_EQ(line.options.traceFile, QStringLiteral("/tmp/t.log"));
    EXPECT_EQ(line.options.simulateModel, QStringLiteral("KR-35 H"));
    EXPECT_TRUE(line.options.vi);
    // A value that looks like a switch is still the value.
    EXPECT_EQ(parseCommandLine({"toolkr", "--trace", "-FP"}).options.traceFile,
              QStringLiteral("-FP"));
}

TEST(StartupVersion, DropsTheBuildPartAndKeepsTenBytes) {
    const struct {
        QString fileVersion;
        QString label;
        std::string toolVersion;
    } cases[] = {
        {"1.59.9.737", "V.1.59.9", "1.59.9"},
        {"1.0.0.1", "V.1.0.0", "1.0.0"},
        {"", "V.", ""},
        {"7", "V.7", "7"},
        {"2.5.", "V.2.5", "2.5"},
        {"12345.67890.12.3", "V.12345.67890.12", "12345.6789"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(versionLabelText(c.fileVersion), c.label) << c.fileVersion.toStdString();
        EXPECT_EQ(toolVersionText(c.fileVersion), c.toolVersion) << c.fileVersion.toStdString();
    }
}

// Missing values are written as HorarioVerao 0 and Estado -1, with the address set to
// `kMfdSupportEmail`. Any nonzero HorarioVerao reads as daylight saving, so 7 counts as on. A
// stored `kGeneralSupportEmail` is replaced by the MFD address. An Estado of 0xFFFFFFFF stays
// stored as it is, but yields a state index of -1.
TEST(StartupSettingsValues, DefaultsAreWrittenAndPresentValuesKept) {
    const QString general = QString::fromLatin1(kGeneralSupportEmail);
    const QString mfd = QString::fromLatin1(kMfdSupportEmail);
    const QString other = QStringLiteral("tecnico@example.com");
    const struct {
        const char* name;
        std::map<QString, qint64> ints;
        std::map<QString, QString> strings;
        std::map<QString, qint64> intsAfter;
        QString emailAfter;
        bool daylightSaving;
        int stateIndex;
    } cases[] = {
        {"nothing stored", {}, {}, {{"HorarioVerao", 0}, {"Estado", -1}}, mfd, false, -1},
        {"values kept",
         {{"HorarioVerao", 1}, {"Estado", 5}},
         {{"e-mail", other}},
         {{"HorarioVerao", 1}, {"Estado", 5}},
         other,
         true,
         5},
        {"daylight saving off",
         {{"HorarioVerao", 0}, {"Estado", 0}},
         {{"e-mail", mfd}},
         {{"HorarioVerao", 0}, {"Estado", 0}},
         mfd,
         false,
         0},
        {"old support address replaced",
         {{"HorarioVerao", 7}, {"Estado", 26}},
         {{"e-mail", general}},
         {{"HorarioVerao", 7}, {"Estado", 26}},
         mfd,
         true,
         26},
        {"Estado as an unsigned 32-bit value",
         {{"HorarioVerao", 0}, {"Estado", 0xFFFFFFFF}},
         {{"e-mail", other}},
         {{"HorarioVerao", 0}, {"Estado", 0xFFFFFFFF}},
         other,
         false,
         -1},
    };
    for (const auto& c : cases) {
        MemorySettingsStore store;
        store.ints = c.ints;
        store.strings = c.strings;
        // `initialiseSettings` writes into the store it reads, so the store is checked after the
        // call as well as the returned values.
        const StartupSettings result = initialiseSettings(store);
        EXPECT_EQ(store.ints, c.intsAfter) << c.name;
        EXPECT_EQ(store.strings[QStringLiteral("e-mail")], c.emailAfter) << c.name;
        EXPECT_EQ(result.daylightSaving, c.daylightSaving) << c.name;
        EXPECT_EQ(result.stateIndex, c.stateIndex) << c.name;
    }
}

// The folders go to the user's data folder unless "PastaTrabalho" moved them; a folder chosen
// there before keeps being used.
TEST(StartupWorkFolders, GoWhereTheSettingSaysOrUnderTheDataFolder) {
    const struct {
        const char* name;
        std::optional<QString> setting;
        QString expected;
    } cases[] = {
        {"no setting", std::nullopt, QStringLiteral("/home/u/.local/share/ToolKR")},
        {"empty setting", QStringLiteral("  "), QStringLiteral("/home/u/.local/share/ToolKR")},
        {"chosen folder", QStringLiteral("/srv/bancada"), QStringLiteral("/srv/bancada")},
    };
    // A setting of only spaces counts as no setting, so the data-folder default is returned; any
    // other value is used as it stands.
    for (const auto& c : cases) {
        MemorySettingsStore settings;
        if (c.setting) {
            settings.strings[QString::fromLatin1(kWorkBaseSetting)] = *c.setting;
        }
        EXPECT_EQ(workBaseDirectory(settings, QStringLiteral("/home/u/.local/share/ToolKR")),
                  c.expected)
            << c.name;
    }
}

// Afterwards c2k, b2k and cmfd must be folders. A b2k that already exists is accepted. A plain
// file named usr is left a file, and the call still creates the other folders.
TEST(StartupWorkFolders, AreCreatedAndObstaclesIgnored) {
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    QDir dir(base.path());
    dir.mkdir(QStringLiteral("b2k"));  // already there
    QFile blocker(dir.filePath(QStringLiteral("usr")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));  // a file where a folder should go
    blocker.close();

    createWorkFolders(dir);

    for (const char* folder : {"c2k", "b2k", "cmfd"}) {
        EXPECT_TRUE(QFileInfo(dir.filePath(QString::fromLatin1(folder))).isDir()) << folder;
    }
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("usr"))).isFile());
}

// Runs the whole start-up on the fixture's session and window, with the work folder placed inside
// a temporary directory that goes away with the fixture.
class StartupSequenceTest : public MainWindowTest {
  protected:
    void runWith(const QString& fileVersion) {
        ASSERT_TRUE(workBase.isValid());
        // `runStartup` takes the file version string and the work folder path; the folder "data"
        // does not exist before the call.
        runStartup(session, window, {fileVersion, workBase.filePath(QStringLiteral("data"))});
    }
    QTemporaryDir workBase;
};

TEST_F(StartupSequenceTest, PreparesTheSessionAndTheWindowFromTheSettings) {
    // These values are set beforehand so the run can be seen to change them: the last COO and the
    // serial number must come back reset, while the stored settings feed the state index and the
    // checkbox.
    settings.ints = {{"HorarioVerao", 1}, {"Estado", 5}};
    session.printer.setLastCoo("123456");
    session.printer.link.printer().update([](PrinterInfo& info) { info.serialNumber = "KR0001"; });
    recordDetector();

    runWith(QStringLiteral("1.59.9.737"));

    EXPECT_EQ(session.workDirectory, workBase.filePath(QStringLiteral("data")));
    EXPECT_EQ(session.toolVersion, "1.59.9");
    EXPECT_EQ(session.printer.lastCoo(), "000000");
    EXPECT_EQ(session.printer.lastCcdCoo(), "000000");
    EXPECT_EQ(session.printer.link.printer().snapshot().serialNumber, "????????");
    EXPECT_EQ(session.stateIndex, 5);
    EXPECT_TRUE(control<QCheckBox>("cbHorarioVeraoVigente")->isChecked());
    for (const char* folder : {"c2k", "usr", "b2k", "cmfd"}) {
        EXPECT_TRUE(
            QFileInfo(QDir(session.workDirectory).filePath(QString::fromLatin1(folder))).isDir())
            << folder;
    }
    // The detector is restarted exactly once during start-up.
    EXPECT_EQ(detectorEvents, (std::vector<std::string>{"stop", "start"}));

    auto* version = control<QLabel>("lbVersion");
    EXPECT_EQ(version->text(), QStringLiteral("V.1.59.9"));
    // `geometry().right()` is the label's last pixel column, so adding 1 gives its right edge,
    // which must sit 15 pixels in from the window's width.
    EXPECT_EQ(version->geometry().right() + 1, window.width() - 15);
}

TEST_F(StartupSequenceTest, MissingDaylightSavingLeavesTheBoxUncheckedAndClicksAreStored) {
    runWith(QString());

    EXPECT_EQ(control<QLabel>("lbVersion")->text(), QStringLiteral("V."));
    EXPECT_EQ(session.toolVersion, "");
    // With nothing stored, start-up writes HorarioVerao as 0, and the box starts unchecked.
    EXPECT_EQ(settings.ints[QStringLiteral("HorarioVerao")], 0);
    auto* box = control<QCheckBox>("cbHorarioVeraoVigente");
    EXPECT_FALSE(box->isChecked());

    // Each click stores the box state at once, as 1 when checked and 0 when unchecked, with no
    // further call needed.
    box->click();
    EXPECT_EQ(settings.ints[QStringLiteral("HorarioVerao")], 1);
    box->click();
    EXPECT_EQ(settings.ints[QStringLiteral("HorarioVerao")], 0);
}

}  // namespace
}  // namespace toolkr::testing
