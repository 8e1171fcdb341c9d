/*
 * Connects the fiscal window's macro buttons, run-count field, LED label and blink timer to a
 * MacroRecorder and a ThreadMacroPlay. The link's macro state is the shared state: recording and
 * playing set it, each blink reads it to choose the LED colour, and stop returns it to idle. A
 * player runs on its own thread and reports back through queued calls, and while a player exists,
 * record and play do nothing. Widgets are found by object name in the window, so those names must
 * match the form.
 */
#include "fiscal/MacroControls.h"

#include "fiscal/MacroFile.h"
#include "fiscal/TfmFiscal.h"
#include "fiscal/ThreadMacroPlay.h"
#include "platform/Messages.h"
#include "session/Session.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>

namespace toolkr {
namespace {

// One timer tick toggles the LED, so 250 ms gives two flashes a second while recording or playing,
// and 750 ms a slower blink while paused.
constexpr int kBlinkMs = 250;
constexpr int kPausedBlinkMs = 750;
// Upper bound of the run-count field, which keepRunCountInRange holds within 1..500.
constexpr int kMaxRuns = 500;

const QString kFilter = QStringLiteral("Arquivo de comandos (*.b2k)");

// Red while recording, orange while paused, green while playing, white for idle or any other
// value.
QColor stateColour(int state) {
    switch (state) {
        case MacroRecording:
            return QColor(255, 0, 0);
        case MacroPaused:
            return QColor(242, 176, 77);
        case MacroPlaying:
            return QColor(0, 128, 0);
        default:
            return Qt::white;
    }
}

// A missing widget trips the assert in debug builds; in other builds this returns null.
template <typename T>
T* child(QWidget& window, const char* name) {
    T* found = window.findChild<T*>(QString::fromLatin1(name));
    Q_ASSERT(found != nullptr);
    return found;
}

}  // namespace

// Widgets are looked up once here. Unlike the others, the timer lookup goes through no assert.
MacroControls::MacroControls(Session& session, TfmFiscal& window)
    : QObject(nullptr),
      session_(session),
      window_(window),
      rec_(child<QPushButton>(window, "btMacroRec")),
      pause_(child<QPushButton>(window, "btMacroPause")),
      stop_(child<QPushButton>(window, "btMacroStop")),
      play_(child<QPushButton>(window, "btMacroPlay")),
      runs_(child<QLineEdit>(window, "edLoop")),
      led_(child<QLabel>(window, "ledREC")),
      timer_(window.findChild<QTimer*>(QStringLiteral("TimerLEDREC"))),
      recorder_(session.printer.link) {
    // The window calls these handlers on button clicks. setMacroStop lets the window stop a macro
    // itself, and the destructor clears it before anything else is torn down.
    window.setMacroHandler(MacroButton::Rec, [this] { record(); });
    window.setMacroHandler(MacroButton::Pause, [this] { pause(); });
    window.setMacroHandler(MacroButton::Stop, [this] { stop(); });
    window.setMacroHandler(MacroButton::Play, [this] { play(); });
    window.setMacroStop([this] { stop(); });
    connect(timer_, &QTimer::timeout, this, &MacroControls::blink);
    connect(runs_, &QLineEdit::textChanged, this, &MacroControls::keepRunCountInRange);
    // Only record and play start enabled; pause and stop wait for a recording or a playback.
    pause_->setEnabled(false);
    stop_->setEnabled(false);
    paintLed(Qt::white);
}

MacroControls::~MacroControls() {
    // Order matters here: the window's stop hook goes first, then the player is stopped and
    // joined, and only then is the recording closed.
    window_.setMacroStop(nullptr);
    player_.reset();  // asks the player to stop and waits for it
    recorder_.stop();
}

void MacroControls::record() {
    if (player_) {
        return;  // the player owns the link until it has ended
    }
    const QString folder = window_.macroFolder();
    // The macro folder is created if it is missing, so the save dialog can open in it.
    QDir().mkpath(folder);
    const auto path = session_.messages.saveFile(
        {QStringLiteral("Gravação de comandos"), kFilter, QStringLiteral("b2k"), folder, {}});
    if (!path) {
        return;
    }
    // The decimals come from the fiscal tables and are "32" until they have been read from the
    // printer. A failed start has already shown its reason, and the buttons stay as they were.
    if (!recorder_.start(*path, session_.printer.link.printer().snapshot().model,
                         session_.printer.fiscalTables.lists().decimals)) {
        return;
    }
    timer_->setInterval(kBlinkMs);
    timer_->start();
    setIdleButtons(false);
    stop_->setFocus();
}

void MacroControls::pause() {
    recorder_.pause();
    // The blink slows to 750 ms only when the toggle left the state paused, and goes back to 250
    // ms when recording resumes.
    timer_->setInterval(session_.printer.link.MacroState() == MacroPaused ? kPausedBlinkMs
                                                                          : kBlinkMs);
}

void MacroControls::stop() {
    // A player is only asked to stop; the object stays until its finished hook queues playerEnded.
    // The state is then forced to idle, whether a recording or a playback was running.
    if (player_) {
        player_->requestStop();
    }
    timer_->stop();
    ledLit_ = false;
    paintLed(Qt::white);
    timer_->setInterval(kBlinkMs);
    recorder_.stop();
    session_.printer.link.MacroState() = MacroIdle;
    setIdleButtons(true);
}

void MacroControls::play() {
    // Play is refused while a player exists, and also while recording or paused.
    if (player_ || session_.printer.link.MacroState() != MacroIdle) {
        return;
    }
    if (!session_.printer.link.printer().connected()) {
        session_.messages.error(QStringLiteral("Não existe impressora!"));
        return;
    }
    const auto path = session_.messages.openFile({QStringLiteral("Arquivo de comandos"),
                                                  kFilter,
                                                  QStringLiteral("b2k"),
                                                  window_.macroFolder(),
                                                  {}});
    if (!path) {
        return;
    }
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly)) {
        session_.messages.error(QStringLiteral("Não foi possível abrir o arquivo\r\n%1")
                                    .arg(QDir::toNativeSeparators(*path)));
        return;
    }
    // The whole file is read into memory; only its start is checked against the known tags, and
    // the player gets the full contents.
    const QByteArray contents = file.readAll();
    if (!MacroFile::IsKnownTag(
            std::string_view(contents.constData(), static_cast<std::size_t>(contents.size())))) {
        session_.messages.error(QStringLiteral(
            "O arquivo especificado é incompatível\r\ncom a impressora em uso!\r\n"));
        return;
    }
    // The player reports on its own thread; both reports are queued to this window's thread
    // and dropped if the controls are gone.
    ThreadMacroPlay::Hooks hooks;
    // Setting the field fires textChanged, so every count shown passes through
    // keepRunCountInRange; a count below 1 is shown as 1.
    hooks.runsLeft = [this](int left) {
        QMetaObject::invokeMethod(
            this, [this, left] { runs_->setText(QString::number(left)); }, Qt::QueuedConnection);
    };
    hooks.finished = [this] {
        QMetaObject::invokeMethod(this, &MacroControls::playerEnded, Qt::QueuedConnection);
    };
    // The run count is read from the field when play starts, and is already within 1..500.
    player_ = std::make_unique<ThreadMacroPlay>(session_, contents, runs_->text().toInt(),
                                                std::move(hooks));
    // The state is set to playing before start(); if the start fails, the state goes back to idle
    // and the player is dropped.
    session_.printer.link.MacroState() = MacroPlaying;
    if (!player_->start()) {
        session_.printer.link.MacroState() = MacroIdle;
        player_.reset();
        return;
    }
    timer_->setInterval(kBlinkMs);
    timer_->start();
    stop_->setEnabled(true);
}

void MacroControls::playerEnded() {
    // A playback that ended on its own still shows playing, so stop resets the timer, LED and
    // buttons. After a user stop the state is already idle, and only the player is dropped.
    if (session_.printer.link.MacroState() == MacroPlaying) {
        stop();
    }
    player_.reset();  // its thread has nothing left to do but end
}

void MacroControls::blink() {
    // The LED shows the state colour on every other tick and white in between, and stays white
    // while idle.
    ledLit_ = !ledLit_;
    const int state = session_.printer.link.MacroState();
    paintLed(ledLit_ && state != MacroIdle ? stateColour(state) : QColor(Qt::white));
}

// A grey-rimmed circle inset by one pixel on a transparent square; for example, size 16 gives a
// 14-pixel circle at (1,1).
QPixmap ledPixmap(const QColor& colour, int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::gray);
    painter.setBrush(colour);
    painter.drawEllipse(1, 1, size - 2, size - 2);
    return pixmap;
}

void MacroControls::paintLed(const QColor& colour) {
    led_->setPixmap(ledPixmap(colour, led_->width()));
    // The colour is also kept as a dynamic property of the label, so it can be read back without
    // looking at the pixmap.
    led_->setProperty("ledColour", colour);
}

void MacroControls::keepRunCountInRange() {
    // Text that is not a number or is below 1, such as "" or "0", becomes "1", and "800" becomes
    // "500". The text set here fires textChanged again, but it is then in range, so nothing more
    // changes.
    bool number = false;
    const int runs = runs_->text().toInt(&number);
    if (!number || runs < 1) {
        runs_->setText(QStringLiteral("1"));
    } else if (runs > kMaxRuns) {
        runs_->setText(QString::number(kMaxRuns));
    }
}

void MacroControls::setIdleButtons(bool idle) {
    rec_->setEnabled(idle);
    play_->setEnabled(idle);
    pause_->setEnabled(!idle);
    stop_->setEnabled(!idle);
}

}  // namespace toolkr
