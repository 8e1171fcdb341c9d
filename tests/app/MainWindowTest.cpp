/*
 * Drives the main window through its fixture. It checks control names and captions, the three
 * status lamps and the port labels with their device paths. It also covers detection calls made
 * from worker threads, the new-search sequence, offline model choice, the buttons that open other
 * windows, the attached window that follows the main one, and the exit button. Controls are looked
 * up by object name through control(), which fails the test when a name is missing. Calls made on
 * other threads reach the window as queued meta-calls, so tests deliver them with sendPostedEvents
 * before checking.
 */
#include "AppFixture.h"

#include "detection/OfflineMode.h"
#include "support/PtyPair.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <thread>

namespace toolkr::testing {
namespace {

// Reads the visible text of the kinds of control the tests inspect; any other kind gives a marker
// that matches no expected caption.
QString captionOf(QWidget* widget) {
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        return label->text();
    }
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        return button->text();
    }
    if (auto* list = qobject_cast<QComboBox*>(widget)) {
        return list->currentText();
    }
    return QStringLiteral("<no caption>");
}

// Lists the combo box entries in order, so a whole list is compared at once.
QStringList itemsOf(QComboBox* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i) {
        items << list->itemText(i);
    }
    return items;
}

// Captions are compared with their exact leading and trailing spaces and line breaks.
TEST_F(MainWindowTest, ControlsCarryTheirNamesAndCaptions) {
    const struct {
        const char* name;
        QString caption;
    } cases[] = {
        {"Label1", " Comunicação Serial "},
        {"Label3", " Modelo da Impressora "},
        {"Label2", "  Progr. da Impressora "},
        {"Label8", "TOOL PARA IMPRESSORAS MFD"},
        {"Label4", "Porta PC:"},
        {"Label5", "Velocidade:"},
        {"Label6", "Impr:"},
        {"lbPorta", ""},
        {"lbSpeed", ""},
        {"lbTipoPorta", ""},
        {"cbModelo", "Detectando..."},
        {"cbHorarioVeraoVigente", "Horário de Verão vigente"},
        {"btRelatorios", "   Relatórios "},
        {"btVisualizarCOM", "Visualizar\nComandos"},
        {"btGravaUSR", "Gravar Usuário"},
        {"btProgLote", "Editar Dados"},
        {"btProgramacao", "Enviar Dados"},
        {"btIntervencao", "Ajustes/Interv."},
        {"btCheques", "  Cheques   "},
        {"btSensores", "   Sensores    "},
        {"btFiscal", "   Fiscal          "},
        {"btStatus", "   Status          "},
        {"btSair", "     Sair       "},
        {"StatusBar", ""},
    };
    for (const auto& c : cases) {
        QWidget* widget = control(c.name);
        // A missing control has already failed inside control(); skipping it avoids a null
        // dereference.
        if (widget != nullptr) {
            EXPECT_EQ(captionOf(widget), c.caption) << c.name;
        }
    }
    // These controls have no caption to compare and are only required to exist.
    for (const char* name :
         {"LedRed", "LedYellow", "LedGreen", "imgSerialSpeed", "btSearchPrinter", "lbVersion"}) {
        control(name);
    }
    EXPECT_EQ(window.windowTitle(), QStringLiteral("OSTRA KORVEN - VERSÃO DE TESTES"));

    auto* menu = control<QMenu>("PopupMenu1");
    ASSERT_NE(menu, nullptr);
    QStringList entries;
    for (QAction* action : menu->actions()) {
        entries << action->text();
    }
    // The speed menu offers the six serial speeds, lowest first.
    EXPECT_EQ(entries, QStringList({"9600", "19200", "38400", "57600", "115200", "230400"}));
}

// Before any detection, only the exit button is usable and the red lamp is shown.
TEST_F(MainWindowTest, StartsRedAndWaitingForDetection) {
    EXPECT_FALSE(control("cbModelo")->isEnabled());
    EXPECT_FALSE(control("btSearchPrinter")->isEnabled());
    EXPECT_FALSE(control("btCheques")->isEnabled());
    EXPECT_TRUE(control("btSair")->isEnabled());
    EXPECT_FALSE(control("LedRed")->isHidden());
    EXPECT_TRUE(control("LedYellow")->isHidden());
    EXPECT_TRUE(control("LedGreen")->isHidden());
    EXPECT_TRUE(control("imgSerialSpeed")->isHidden());
    // The speed image is clickable and shows a pointing-hand cursor.
    EXPECT_EQ(control("imgSerialSpeed")->cursor().shape(), Qt::PointingHandCursor);
    // The three lamps share one geometry and sit on top of each other, so showing exactly one
    // gives the colour.
    EXPECT_EQ(control("LedYellow")->geometry(), control("LedRed")->geometry());
    EXPECT_EQ(control("LedGreen")->geometry(), control("LedRed")->geometry());
}

// Any value other than the three lamp constants, such as 7, shows red; the speed image appears
// only with green.
TEST_F(MainWindowTest, LinkStateShowsExactlyOneLamp) {
    const struct {
        int lamp;
        const char* visibleLamp;
        bool speedImage;
    } cases[] = {
        {LampGreen, "LedGreen", true}, {LampYellow, "LedYellow", false},
        {LampRed, "LedRed", false},    {LampGreen, "LedGreen", true},
        {7, "LedRed", false},  // not a lamp: red
    };
    for (const auto& c : cases) {
        window.ShowLinkState(c.lamp, QStringLiteral("lamp %1").arg(c.lamp), true);
        for (const char* lamp : {"LedRed", "LedYellow", "LedGreen"}) {
            EXPECT_EQ(!control(lamp)->isHidden(), std::string(lamp) == c.visibleLamp)
                << c.lamp << " " << lamp;
        }
        EXPECT_EQ(!control("imgSerialSpeed")->isHidden(), c.speedImage) << c.lamp;
        EXPECT_EQ(captionOf(control("StatusBar")), QStringLiteral("lamp %1").arg(c.lamp));
    }
    // With statusValid false, the status bar keeps its last text, "lamp 7".
    window.ShowLinkState(LampYellow, QStringLiteral("not shown"), false);
    EXPECT_EQ(captionOf(control("StatusBar")), QStringLiteral("lamp 7"));
}

// COM3 has no applied mapping yet still shows /dev/ttyS2 in its tooltip and path label, while COM5
// takes the path set by applyMapping.
TEST_F(MainWindowTest, PortShowsItsDevicePath) {
    map.applyMapping("COM5=/tmp/printer-pty");
    window.setPortMap(&map);

    window.ShowPort(QStringLiteral("COM3"));
    EXPECT_EQ(captionOf(control("lbPorta")), QStringLiteral("COM3"));
    EXPECT_EQ(control("lbPorta")->toolTip(), QStringLiteral("/dev/ttyS2"));
    EXPECT_EQ(captionOf(control("lbDevicePath")), QStringLiteral("/dev/ttyS2"));

    window.ShowPort(QStringLiteral("COM5"));
    EXPECT_EQ(captionOf(control("lbDevicePath")), QStringLiteral("/tmp/printer-pty"));

    // A port opened by its path: the path is the caption, or its tooltip where it is elided.
    const QString byPath = QStringLiteral("/dev/ttyUSB9");
    window.ShowPort(byPath);
    // Whether this path fits depends on the label width and font, so either outcome is accepted.
    EXPECT_TRUE(captionOf(control("lbPorta")) == byPath || control("lbPorta")->toolTip() == byPath)
        << captionOf(control("lbPorta")).toStdString();
    // A port given by its path has no separate device path to show.
    EXPECT_EQ(captionOf(control("lbDevicePath")), QString());

    window.ShowPort(QString());
    EXPECT_EQ(captionOf(control("lbPorta")), QString());
    EXPECT_EQ(captionOf(control("lbDevicePath")), QString());
    EXPECT_EQ(control("lbPorta")->toolTip(), QString());

    // Paths longer than the labels keep their start and end, the whole path as tooltip.
    const QString byId =
        QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-port0");
    map.applyMapping(QStringLiteral("COM7=%1").arg(byId).toStdString());
    // The long path is shown in two ways: through a mapping in lbDevicePath, and opened directly
    // (empty port text) in lbPorta.
    const std::pair<const char*, QString> shows[] = {{"COM7", "lbDevicePath"}, {"", "lbPorta"}};
    for (const auto& [port, labelName] : shows) {
        // An empty C string selects the path itself instead of a port name.
        window.ShowPort(*port != 0 ? QString::fromLatin1(port) : byId);
        auto* label = control<QLabel>(labelName.toLatin1().constData());
        const QString caption = label->text();
        EXPECT_NE(caption, byId) << port;
        // Middle elision keeps both ends, so the caption still starts like the path and ends like
        // it.
        EXPECT_TRUE(caption.startsWith(QStringLiteral("/de"))) << caption.toStdString();
        EXPECT_TRUE(caption.endsWith(QStringLiteral("t0"))) << caption.toStdString();
        // The elided caption must fit inside the label's content rectangle.
        EXPECT_LE(label->fontMetrics().horizontalAdvance(caption), label->contentsRect().width());
        EXPECT_EQ(label->toolTip(), byId) << port;
    }
}

// Seven calls made on a worker thread must arrive in the order they were made.
TEST_F(MainWindowTest, DetectionCallsFromAWorkerAreShownInOrderOnTheWindowThread) {
    std::thread worker([this] {
        window.ShowDetecting();
        window.ShowPort(QStringLiteral("COM2"));
        window.ShowSpeed(QStringLiteral("115200"));
        window.ShowPortType(QStringLiteral("Porta Fisco"));
        window.ShowModelName(QStringLiteral("KR-35 H"));
        window.ShowSearchButton(true);
        window.ShowLinkState(LampGreen, QStringLiteral(" Núm. Série: X"), true);
    });
    worker.join();
    // Posted calls have not been delivered yet, so the speed label is still empty.
    EXPECT_EQ(captionOf(control("lbSpeed")), QString());  // nothing yet: the window thread
                                                          // has not run
    QCoreApplication::sendPostedEvents(&window, QEvent::MetaCall);

    EXPECT_EQ(captionOf(control("lbPorta")), QStringLiteral("COM2"));
    EXPECT_EQ(captionOf(control("lbSpeed")), QStringLiteral("115200"));
    EXPECT_EQ(captionOf(control("lbTipoPorta")), QStringLiteral("Porta Fisco"));
    // A detected model is the only entry, and the list stays disabled because there is no choice
    // to make.
    EXPECT_EQ(itemsOf(control<QComboBox>("cbModelo")), QStringList{"KR-35 H"});
    EXPECT_FALSE(control("cbModelo")->isEnabled());
    EXPECT_TRUE(control("btSearchPrinter")->isEnabled());
    EXPECT_FALSE(control("LedGreen")->isHidden());
    EXPECT_EQ(captionOf(control("StatusBar")), QStringLiteral(" Núm. Série: X"));

    // On the window thread the call takes effect at once: it clears the port labels and restores
    // "Detectando...".
    window.ShowDetecting();
    for (const char* label : {"lbPorta", "lbSpeed", "lbTipoPorta"}) {
        EXPECT_EQ(captionOf(control(label)), QString()) << label;
    }
    EXPECT_EQ(itemsOf(control<QComboBox>("cbModelo")), QStringList{"Detectando..."});
}

// The link is opened on a pseudo-terminal so there is something to close; OpenPort returns 0 on
// success.
TEST_F(MainWindowTest, NewSearchStopsTheDetectorClosesTheLinkAndStartsAgain) {
    PtyPair pty;
    ASSERT_EQ(session.printer.link.OpenPort(pty.slavePath(), 9600), 0);
    RecordingDetector& detector = recordDetector();
    bool linkOpenAtStart = true;
    // Records whether the link is still open when start runs; it must already be closed between
    // stop and start.
    detector.onStart = [&] { linkOpenAtStart = session.printer.link.isOpen(); };
    window.ShowSearchButton(true);

    control<QPushButton>("btSearchPrinter")->click();

    EXPECT_EQ(detectorEvents, (std::vector<std::string>{"stop", "start"}));
    EXPECT_FALSE(linkOpenAtStart);
    // The search button stays disabled until detection enables it again.
    EXPECT_FALSE(control("btSearchPrinter")->isEnabled());
}

// The stopped detector leaves a queued green "old" update behind. "new" and the red lamp can
// survive the delivery of posted events only if StartDetection shows that leftover before it calls
// start.
TEST_F(MainWindowTest, WhatAStoppedWorkerLeftIsShownBeforeTheNextSearch) {
    RecordingDetector& detector = recordDetector();
    detector.onStop = [this] {
        std::thread([this] {
            window.ShowLinkState(LampGreen, QStringLiteral("old"), true);
        }).join();
    };
    detector.onStart = [this] { window.ShowLinkState(LampRed, QStringLiteral("new"), true); };

    window.StartDetection();
    QCoreApplication::sendPostedEvents(&window, QEvent::MetaCall);

    EXPECT_EQ(captionOf(control("StatusBar")), QStringLiteral("new"));
    EXPECT_FALSE(control("LedRed")->isHidden());
}

TEST_F(MainWindowTest, WithoutADetectorTheSearchGoesOffline) {
    session.printer.link.printer().setConnected(true);
    setConnection(PortUser, ModelKR11);
    window.ShowPort(QStringLiteral("COM1"));
    window.ShowSpeed(QStringLiteral("9600"));
    window.ShowLinkState(LampGreen, QStringLiteral("connected"), true);

    window.StartDetection();

    auto* list = control<QComboBox>("cbModelo");
    EXPECT_EQ(itemsOf(list), offlineModelEntries());
    EXPECT_EQ(itemsOf(list), QStringList({"MODELO...", "KR-11", "KR-2400", "KR-11 USB", "KR-35 L",
                                          "KR-35 H", "KR-35 M", "ORBE 1", "ORBE 2", "ORBE 3"}));
    // The first entry, "MODELO...", means no model and is selected.
    EXPECT_EQ(list->currentIndex(), 0);
    EXPECT_TRUE(list->isEnabled());
    EXPECT_EQ(captionOf(control("StatusBar")), QStringLiteral(" MODO OFFLINE "));
    EXPECT_TRUE(control("btSearchPrinter")->isEnabled());
    EXPECT_FALSE(control("LedRed")->isHidden());
    EXPECT_TRUE(control("imgSerialSpeed")->isHidden());
    EXPECT_EQ(captionOf(control("lbPorta")), QString());
    EXPECT_EQ(captionOf(control("lbSpeed")), QString());
    EXPECT_EQ(session.printer.link.printer().model(), ModelNone);
    EXPECT_FALSE(session.printer.link.printer().connected());
}

// Emitting activated stands for a user's pick. Model numbers do not follow list positions: ORBE 3
// is model 7, while ORBE 1 and ORBE 2 are 8 and 9. Only KR-2400 and ORBE 3 enable checks.
TEST_F(MainWindowTest, OfflineModelChoiceSetsModelStatusAndChecks) {
    window.StartDetection();  // offline
    auto* list = control<QComboBox>("cbModelo");
    const struct {
        const char* entry;
        int model;
        QString status;
        bool cheques;
    } cases[] = {
        {"KR-2400", 2, "  KR-2400  (MODO OFFLINE)", true},
        {"KR-11", 1, "  KR-11  (MODO OFFLINE)", false},
        {"ORBE 3", 7, "  ORBE 3  (MODO OFFLINE)", true},
        {"MODELO...", 0, " MODO OFFLINE", false},  // no model: no checks either
        {"KR-11 USB", 3, "  KR-11 USB  (MODO OFFLINE)", false},
        {"KR-35 L", 4, "  KR-35 L  (MODO OFFLINE)", false},
        {"KR-35 H", 5, "  KR-35 H  (MODO OFFLINE)", false},
        {"KR-35 M", 6, "  KR-35 M  (MODO OFFLINE)", false},
        {"ORBE 1", 8, "  ORBE 1  (MODO OFFLINE)", false},
        {"ORBE 2", 9, "  ORBE 2  (MODO OFFLINE)", false},
    };
    for (const auto& c : cases) {
        const int index = list->findText(QString::fromLatin1(c.entry));
        ASSERT_GE(index, 0) << c.entry;
        list->setCurrentIndex(index);
        emit list->activated(index);
        EXPECT_EQ(session.printer.link.printer().model(), c.model) << c.entry;
        EXPECT_EQ(captionOf(control("StatusBar")), c.status) << c.entry;
        EXPECT_EQ(control("btCheques")->isEnabled(), c.cheques) << c.entry;
    }
    // Text that is not an offline entry, such as "Detectando..." or an empty string, gives model 0
    // and the no-model status.
    EXPECT_EQ(offlineModelChoice(QStringLiteral("Detectando...")).model, 0);
    EXPECT_EQ(offlineModelChoice(QString()).statusText, QStringLiteral(" MODO OFFLINE"));
}

// Each button calls its registered opener, except that the three programming buttons open nothing
// while the model is ModelNone.
TEST_F(MainWindowTest, ButtonsOpenTheirWindowsWhenAModelIsKnown) {
    const struct {
        const char* button;
        MainWindowButton key;
        bool needsModel;
    } cases[] = {
        {"btRelatorios", MainWindowButton::Relatorios, false},
        {"btVisualizarCOM", MainWindowButton::VisualizarCOM, false},
        {"btGravaUSR", MainWindowButton::GravaUSR, true},
        {"btProgLote", MainWindowButton::ProgLote, true},
        {"btProgramacao", MainWindowButton::Programacao, true},
        {"btIntervencao", MainWindowButton::Intervencao, false},
        {"btCheques", MainWindowButton::Cheques, false},
        {"btSensores", MainWindowButton::Sensores, false},
        {"btFiscal", MainWindowButton::Fiscal, false},
        {"btStatus", MainWindowButton::Status, false},
    };
    std::vector<std::string> opened;
    for (const auto& c : cases) {
        window.setWindowOpener(c.key, [&opened, name = c.button] { opened.push_back(name); });
    }
    window.EnableCheques(true);

    for (int model : {ModelNone, ModelKR35M}) {
        setConnection(PortUser, model);
        for (const auto& c : cases) {
            auto* button = control<QPushButton>(c.button);
            // Re-enabled before each click, because a click may leave the button disabled.
            button->setEnabled(true);
            opened.clear();
            button->click();
            const bool expectOpen = !c.needsModel || model != ModelNone;
            EXPECT_EQ(opened,
                      expectOpen ? std::vector<std::string>{c.button} : std::vector<std::string>{})
                << c.button << " model " << model;
        }
    }
    // The adjustments window enables its button again when it shows itself.
    EXPECT_FALSE(control("btIntervencao")->isEnabled());
}

// With no opener registered, the click leaves the button enabled.
TEST_F(MainWindowTest, ButtonWithoutAWindowDoesNothing) {
    control<QPushButton>("btIntervencao")->click();
    EXPECT_TRUE(control("btIntervencao")->isEnabled());
}

// A hidden attached window is not moved with the main window.
TEST_F(MainWindowTest, AttachedWindowFollowsTheMainWindow) {
    QWidget viewer;
    viewer.resize(580, 160);
    window.setAttachedWindow(&viewer);
    window.show();

    window.move(40, 30);  // hidden viewer: left where it is
    viewer.move(500, 500);
    QCoreApplication::processEvents();
    EXPECT_EQ(viewer.pos(), QPoint(500, 500));

    viewer.show();
    window.move(60, 20);
    // The move is applied asynchronously by the window system, so the test waits up to a second
    // for it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.pos() == QPoint(60, 20); }, 1000));
    const QRect frame = window.frameGeometry();
    // A shown viewer sits right below the main window's frame, with its left edge at the frame's
    // left.
    EXPECT_EQ(viewer.pos(), QPoint(frame.left(), frame.top() + frame.height()));
}

// The exit button hides the main window.
TEST_F(MainWindowTest, SairEndsTheApplication) {
    window.show();
    control<QPushButton>("btSair")->click();
    EXPECT_FALSE(window.isVisible());
}

}  // namespace
}  // namespace toolkr::testing
