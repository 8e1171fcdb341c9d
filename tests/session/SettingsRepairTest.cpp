/*
 * Checks that repairSettings puts damaged stored settings back to their defaults, forgets bad
 * ones, and returns one line for each repair it made. A MemorySettingsStore is filled with typed
 * string and int values, repaired, and then read back. A second pass must find nothing left to
 * repair. Sound values, including an unsigned 32-bit -1, must be left exactly as stored.
 */
#include "platform/SettingsStore.h"
#include "session/SettingsRepair.h"

#include <gtest/gtest.h>

namespace toolkr::testing {
namespace {

// Each damaged value is put back to its default (or forgotten), each sound one is kept, and
// a second look finds nothing more to repair.
TEST(SettingsRepair, DamagedValuesGoBackToTheirDefaultsOnce) {
    MemorySettingsStore settings;
    // A non-numeric text where a 0 or 1 flag is expected goes back to 0.
    settings.strings[QStringLiteral("HorarioVerao")] = QStringLiteral("talvez");
    // Out of range: goes back to -1.
    settings.ints[QStringLiteral("Estado")] = 999;
    settings.strings[QStringLiteral("Portas/COM3")] = QStringLiteral("COM999");
    settings.strings[QStringLiteral("Portas/COM4")] = QStringLiteral("/dev/ttyUSB0");
    // A port path with an embedded newline is forgotten, while the plain "/dev/ttyUSB0" above it
    // is kept.
    settings.strings[QStringLiteral("Portas/COM5")] = QStringLiteral("/dev/tty\nS0");
    // This port is expected to be cleared alongside the speed value of 7 next to it.
    settings.strings[QStringLiteral("LinhaDeComando/UltimaPorta")] = QStringLiteral("/dev/ttyS0");
    settings.ints[QStringLiteral("LinhaDeComando/UltimaVelocidade")] = 7;
    // A relative working folder is forgotten.
    settings.strings[QStringLiteral("PastaTrabalho")] = QStringLiteral("pasta/relativa");

    const QStringList repaired = repairSettings(settings);
    EXPECT_EQ(repaired.size(), 6) << repaired.join('\n').toStdString();
    EXPECT_EQ(settings.readInt(QStringLiteral("HorarioVerao")), 0);
    EXPECT_EQ(settings.readInt(QStringLiteral("Estado")), -1);
    EXPECT_EQ(settings.readString(QStringLiteral("Portas/COM3")), QString());
    EXPECT_EQ(settings.readString(QStringLiteral("Portas/COM4")), QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(settings.readString(QStringLiteral("Portas/COM5")), QString());
    EXPECT_EQ(settings.readString(QStringLiteral("LinhaDeComando/UltimaPorta")), QString());
    EXPECT_EQ(settings.readString(QStringLiteral("PastaTrabalho")), QString());
    // Each entry starts with the key and the damaged value in quotes, and the list starts with
    // HorarioVerao.
    EXPECT_TRUE(repaired.first().startsWith(QStringLiteral("HorarioVerao = \"talvez\"")));

    // Running again on the repaired store must report nothing, so repair does not trigger itself.
    EXPECT_TRUE(repairSettings(settings).isEmpty());
}

TEST(SettingsRepair, SoundValuesAreKept) {
    const struct {
        const char* name;
        qint64 value;
    } sound[] = {{"HorarioVerao", 1},
                 {"HorarioVerao", 0},
                 {"Estado", -1},
                 {"Estado", 26},
                 {"Estado", 0xFFFFFFFF},  // -1 as the original store kept it
                 {"LinhaDeComando/UltimaVelocidade", 230400}};
    for (const auto& c : sound) {
        MemorySettingsStore settings;
        settings.ints[QString::fromLatin1(c.name)] = c.value;
        // The speed is stored together with a port so the pair is judged sound.
        if (QLatin1String(c.name).startsWith(QLatin1String("LinhaDeComando"))) {
            settings.strings[QStringLiteral("LinhaDeComando/UltimaPorta")] =
                QStringLiteral("/dev/pts/3");
        }
        EXPECT_TRUE(repairSettings(settings).isEmpty()) << c.name << " " << c.value;
        EXPECT_EQ(settings.readInt(QString::fromLatin1(c.name)), c.value) << c.name;
    }
    MemorySettingsStore empty;
    // An empty store has nothing to repair.
    EXPECT_TRUE(repairSettings(empty).isEmpty());
}

}  // namespace
}  // namespace toolkr::testing
