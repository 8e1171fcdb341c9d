/*
 * The main window: it shows detection results, opens the other windows through per-button openers,
 * offers the speed menu from the speed picture and runs the one-second clock tick for registered
 * clock labels. Every show method goes through onWindowThread, so a detection worker on another
 * thread can call it. StartDetection stops the running detector and flushes its queued calls
 * before starting a new search. The clock timer runs only while at least one window has enabled
 * it.
 */
#include "app/TfmMain.h"

#include "app/Lamps.h"
#include "app/SpeedMenu.h"
#include "detection/OfflineMode.h"
#include "link/CmdKR11.h"
#include "platform/Clock.h"
#include "platform/PortMap.h"
#include "platform/SettingsStore.h"
#include "session/ClockTick.h"
#include "session/Session.h"
#include "ui/ElidedText.h"
#include "ui/WindowOwner.h"
#include "ui_TfmMain.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QThread>
#include <QTimer>

namespace toolkr {

namespace {
// The version label's right edge is kept 15 pixels from the window's right edge.
constexpr int kVersionRightMargin = 15;
// The speed menu pops up at this offset from the frame's top-left corner.
const QPoint kSpeedMenuOffset(170, 165);
constexpr int kLampSize = 18;
constexpr int kClockIntervalMs = 1000;

// Buttons whose window only makes sense once the model is known.
bool needsModel(MainWindowButton button) {
    // These windows stay closed while the printer model is ModelNone.
    return button == MainWindowButton::GravaUSR || button == MainWindowButton::ProgLote ||
           button == MainWindowButton::Programacao;
}
}  // namespace

TfmMain::TfmMain(Session& session, QWidget* parent)
    : QWidget(parent), session_(session), ui_(std::make_unique<Ui::TfmMain>()) {
    ui_->setupUi(this);
    // The window is fixed at its designed size, so the user cannot resize it.
    setFixedSize(size());

    // Three lamps at one place, only the red one showing.
    ui_->LedRed->setPixmap(lampPixmap(Qt::red, kLampSize));
    ui_->LedYellow->setPixmap(lampPixmap(Qt::yellow, kLampSize));
    ui_->LedGreen->setPixmap(lampPixmap(Qt::green, kLampSize));
    // The yellow and green lamps take the red lamp's geometry, so visibility alone decides which
    // lamp shows.
    ui_->LedYellow->setGeometry(ui_->LedRed->geometry());
    ui_->LedGreen->setGeometry(ui_->LedRed->geometry());
    ui_->LedYellow->hide();
    ui_->LedGreen->hide();
    ui_->imgSerialSpeed->setPixmap(speedPixmap(ui_->imgSerialSpeed->width()));
    ui_->imgSerialSpeed->hide();
    // The event filter turns a left click on the speed picture into the speed menu.
    ui_->imgSerialSpeed->installEventFilter(this);
    ui_->btSearchPrinter->setIcon(searchIcon(24));
    ui_->btSearchPrinter->setIconSize(QSize(24, 24));
    // The search button starts disabled, and detection enables it through ShowSearchButton.
    ui_->btSearchPrinter->setEnabled(false);

    QFont smaller = ui_->lbDevicePath->font();
    // The device path uses a font at 85% of the label's size and grey text.
    smaller.setPointSizeF(smaller.pointSizeF() * 0.85);
    ui_->lbDevicePath->setFont(smaller);
    ui_->lbDevicePath->setStyleSheet(QStringLiteral("color: gray"));

    ui_->lbPorta->clear();
    ui_->lbSpeed->clear();
    ui_->lbTipoPorta->clear();
    buildSpeedMenu();

    // The timer is created stopped. It runs only between enableClockTick and the matching
    // disableClockTick.
    clockTimer_ = new QTimer(this);
    clockTimer_->setObjectName(QStringLiteral("TimerHoraPC"));
    clockTimer_->setInterval(kClockIntervalMs);
    connect(clockTimer_, &QTimer::timeout, this, &TfmMain::onClockTick);

    connect(ui_->btSearchPrinter, &QPushButton::clicked, this, &TfmMain::StartDetection);
    connect(ui_->cbModelo, &QComboBox::activated, this, &TfmMain::chooseModel);
    // Every click writes the setting at once, as 1 or 0.
    connect(ui_->cbHorarioVeraoVigente, &QCheckBox::clicked, this, [this](bool checked) {
        session_.settings.writeInt(QStringLiteral("HorarioVerao"), checked ? 1 : 0);
    });
    connect(ui_->btSair, &QPushButton::clicked, this, &QWidget::close);
    const std::pair<QPushButton*, MainWindowButton> openerButtons[] = {
        {ui_->btRelatorios, MainWindowButton::Relatorios},
        {ui_->btVisualizarCOM, MainWindowButton::VisualizarCOM},
        {ui_->btGravaUSR, MainWindowButton::GravaUSR},
        {ui_->btProgLote, MainWindowButton::ProgLote},
        {ui_->btProgramacao, MainWindowButton::Programacao},
        {ui_->btIntervencao, MainWindowButton::Intervencao},
        {ui_->btCheques, MainWindowButton::Cheques},
        {ui_->btSensores, MainWindowButton::Sensores},
        {ui_->btFiscal, MainWindowButton::Fiscal},
        {ui_->btStatus, MainWindowButton::Status}};
    // The table must list as many buttons as ButtonHandlers counts, so no button is left without a
    // connection.
    static_assert(std::size(openerButtons) == ButtonHandlers<MainWindowButton>::kCount);
    for (const auto& [button, key] : openerButtons) {
        connect(button, &QPushButton::clicked, this, [this, key] { openWindow(key); });
    }

    // The offline detector is used until setDetector replaces it.
    detector_ = std::make_unique<OfflineDetector>(session_.printer.link.printer(), *this);

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        placeOnScreen(this, screen->availableGeometry().center() - rect().center());
    }
}

// The detector is stopped and its queued calls are delivered while the window still exists, and
// only then destroyed.
TfmMain::~TfmMain() {
    stopDetection();
    detector_.reset();
}

void TfmMain::buildSpeedMenu() {
    speedMenu_ = new QMenu(this);
    speedMenu_->setObjectName(QStringLiteral("PopupMenu1"));
    for (const int speed : kMenuSpeeds) {
        QAction* entry = speedMenu_->addAction(QString::number(speed));
        connect(entry, &QAction::triggered, this, [this, speed] { chooseSpeed(speed); });
    }
}

void TfmMain::setVersionLabel(const QString& text) {
    ui_->lbVersion->setText(text);
    ui_->lbVersion->adjustSize();
    ui_->lbVersion->move(width() - kVersionRightMargin - ui_->lbVersion->width(),
                         ui_->lbVersion->y());
}

void TfmMain::setDaylightSaving(bool checked) {
    ui_->cbHorarioVeraoVigente->setChecked(checked);
}

bool TfmMain::daylightSaving() const {
    return ui_->cbHorarioVeraoVigente->isChecked();
}

void TfmMain::setPortMap(const PortMap* map) {
    portMap_ = map;
}

// --- detection

void TfmMain::setDetector(std::unique_ptr<Detector> detector) {
    // The old detector is stopped, and its pending calls are flushed, before the new one takes its
    // place.
    stopDetection();
    detector_ = std::move(detector);
}

void TfmMain::stopDetection() {
    if (detector_) {
        detector_->stop();
    }
    // What the stopped worker asked to show is shown before anything of the next search.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void TfmMain::StartDetection() {
    if (restarting_) {
        return;  // a click that came in while the old search was being stopped
    }
    // The button is disabled and painted before the stop, which may take time. processEvents can
    // deliver another click here, and the flag turns that click away.
    restarting_ = true;
    ui_->btSearchPrinter->setEnabled(false);
    repaint();
    QCoreApplication::processEvents();
    stopDetection();
    // The port is closed between the stop and the start, so the new search begins with no port
    // open.
    session_.printer.link.ClosePort();
    if (detector_) {
        detector_->start();
    }
    restarting_ = false;
}

// On the window thread the work runs at once. From any other thread it is queued, which is why the
// show methods capture their texts by value.
void TfmMain::onWindowThread(std::function<void()> work) {
    if (QThread::currentThread() == thread()) {
        work();
    } else {
        QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
    }
}

// Any value other than LampYellow or LampGreen shows red. For example, 5 hides the yellow and
// green lamps and the speed picture and shows the red lamp.
void TfmMain::ShowLinkState(int lamp, const QString& statusText, bool statusValid) {
    onWindowThread([this, lamp, statusText, statusValid] {
        // Anything but yellow or green is the red lamp.
        const bool yellow = lamp == LampYellow;
        const bool green = lamp == LampGreen;
        ui_->LedRed->setVisible(!yellow && !green);
        ui_->LedYellow->setVisible(yellow);
        ui_->LedGreen->setVisible(green);
        ui_->imgSerialSpeed->setVisible(green);
        if (statusValid) {
            ui_->StatusBar->setText(statusText);
        }
    });
}

void TfmMain::ShowSearchButton(bool enabled) {
    onWindowThread([this, enabled] { ui_->btSearchPrinter->setEnabled(enabled); });
}

void TfmMain::ShowPort(const QString& portName) {
    onWindowThread([this, portName] {
        // Long device paths do not fit the labels: elided in the middle, whole as tooltip.
        const bool portElided = setElidedText(*ui_->lbPorta, portName);
        QString path;
        // A device path is looked up only when a port map is set and the port name is not empty.
        if (portMap_ != nullptr && !portName.isEmpty()) {
            path = QString::fromStdString(portMap_->devicePath(portName.toStdString()));
        }
        if (path == portName) {
            path.clear();  // a port opened by its path says it already
        }
        // The tooltip shows the device path when there is one. Without a path it shows the full
        // port name, but only when the label had to elide it.
        ui_->lbPorta->setToolTip(path.isEmpty() && portElided ? portName : path);
        setElidedText(*ui_->lbDevicePath, path);
        ui_->lbDevicePath->setToolTip(path);
    });
}

void TfmMain::ShowSpeed(const QString& speed) {
    onWindowThread([this, speed] { ui_->lbSpeed->setText(speed); });
}

void TfmMain::ShowPortType(const QString& text) {
    onWindowThread([this, text] { ui_->lbTipoPorta->setText(text); });
}

void TfmMain::ShowDetecting() {
    onWindowThread([this] {
        ui_->lbPorta->clear();
        ui_->lbPorta->setToolTip(QString());
        ui_->lbDevicePath->clear();
        ui_->lbSpeed->clear();
        ui_->lbTipoPorta->clear();
        ui_->cbModelo->clear();
        ui_->cbModelo->addItem(QStringLiteral("Detectando..."));
        ui_->cbModelo->setCurrentIndex(0);
        ui_->cbModelo->setEnabled(false);
    });
}

void TfmMain::ShowModelName(const QString& name) {
    onWindowThread([this, name] {
        ui_->cbModelo->clear();
        ui_->cbModelo->addItem(name);
        ui_->cbModelo->setCurrentIndex(0);
    });
}

void TfmMain::ShowOfflineModels() {
    onWindowThread([this] {
        ui_->cbModelo->clear();
        ui_->cbModelo->addItems(offlineModelEntries());
        ui_->cbModelo->setCurrentIndex(0);
        ui_->cbModelo->setEnabled(true);
    });
}

// The cheque button and the listener always receive the same value, on the window thread.
void TfmMain::EnableCheques(bool enabled) {
    onWindowThread([this, enabled] {
        ui_->btCheques->setEnabled(enabled);
        if (chequesListener_) {
            chequesListener_(enabled);
        }
    });
}

void TfmMain::ShowStatusLine(const QString& text) {
    onWindowThread([this, text] { ui_->StatusBar->setText(text); });
}

// Choosing an entry from the offline list sets the printer model, the status text and the cheque
// button, all from offlineModelChoice.
void TfmMain::chooseModel(int index) {
    const OfflineChoice choice = offlineModelChoice(ui_->cbModelo->itemText(index));
    session_.printer.link.printer().update([&](PrinterInfo& info) { info.model = choice.model; });
    ui_->StatusBar->setText(choice.statusText);
    ui_->btCheques->setEnabled(choice.chequesEnabled);
}

// --- speed change

bool TfmMain::eventFilter(QObject* watched, QEvent* event) {
    // Only a left-button release on the speed picture opens the menu, and that event is consumed.
    if (watched == ui_->imgSerialSpeed && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        showSpeedMenu();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TfmMain::showSpeedMenu() {
    const PrinterInfo printer = session_.printer.link.printer().snapshot();
    const QList<QAction*> entries = speedMenu_->actions();
    // Action i matches kMenuSpeeds[i] because buildSpeedMenu added the actions in that order.
    for (qsizetype i = 0; i < entries.size(); ++i) {
        entries[i]->setVisible(speedOffered(kMenuSpeeds[static_cast<std::size_t>(i)],
                                            printer.portType, printer.model));
    }
    speedMenu_->popup(frameGeometry().topLeft() + kSpeedMenuOffset);
}

void TfmMain::chooseSpeed(int speed) {
    // A 38400 choice on the fiscal port returns without sending anything or searching again.
    if (speedChoiceIgnored(speed, session_.printer.link.printer().snapshot().portType)) {
        return;
    }
    // The printer moves to its new speed (or refused, with its message shown); either way
    // the search finds it again.
    CmdKR11::ChangePrinterSpeed(session_.printer.link, speed);
    StartDetection();
}

// --- clock

void TfmMain::addClockLabels(QLabel* pcTime, QLabel* printerTime, QLabel* difference) {
    clockLabels_.push_back({pcTime, printerTime, difference});
}

void TfmMain::enableClockTick() {
    // This is a count of users. The timer starts at the first user and stops when the count
    // returns to 0. A disable at 0 is ignored.
    if (++clockUsers_ == 1) {
        clockTimer_->start();
    }
}

void TfmMain::disableClockTick() {
    if (clockUsers_ > 0 && --clockUsers_ == 0) {
        clockTimer_->stop();
    }
}

void TfmMain::onClockTick() {
    // The clock is read as a copy, clockTick may advance it, and the result is stored back. Labels
    // registered as null are skipped.
    PrinterClock printerClock = session_.printer.printerClock();
    const ClockTickTexts texts = clockTick(session_.clock.now(), daylightSaving(), printerClock,
                                           session_.printer.link.printer().connected());
    session_.printer.setPrinterClock(printerClock);
    for (const ClockLabels& labels : clockLabels_) {
        if (labels.pcTime) {
            labels.pcTime->setText(texts.pcTime);
        }
        if (labels.printerTime) {
            labels.printerTime->setText(texts.printerTime);
        }
        if (labels.difference) {
            labels.difference->setText(texts.difference);
        }
    }
}

// --- other windows

void TfmMain::setWindowOpener(MainWindowButton button, std::function<void()> open) {
    openers_.set(button, std::move(open));
}

void TfmMain::openWindow(MainWindowButton button) {
    // A button without an opener does nothing, and so does a button that needs a model while the
    // model is ModelNone.
    if (!openers_.has(button)) {
        return;
    }
    if (needsModel(button) && session_.printer.link.printer().model() == ModelNone) {
        return;
    }
    if (button == MainWindowButton::Intervencao) {
        // The intervention button stays disabled until enableInterventionButton turns it back on.
        ui_->btIntervencao->setEnabled(false);
    }
    openers_.run(button);
}

void TfmMain::enableInterventionButton() {
    ui_->btIntervencao->setEnabled(true);
}

void TfmMain::setAttachedWindow(QWidget* window) {
    attachedWindow_ = window;
}

void TfmMain::followWithAttachedWindow() {
    // A visible attached window is moved to sit directly below the main window's frame, left edges
    // aligned.
    if (attachedWindow_ && attachedWindow_->isVisible()) {
        const QRect frame = frameGeometry();
        attachedWindow_->move(frame.left(), frame.top() + frame.height());
    }
}

void TfmMain::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    followWithAttachedWindow();
}

void TfmMain::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    // Closing the main window quits the application.
    QCoreApplication::quit();
}

}  // namespace toolkr
