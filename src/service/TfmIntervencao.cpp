/*
 * Runs the technical intervention window. Each showing that is not a restore resets the clock
 * labels and the adjustment flag, starts the clock tick, and reads the printer clock and MIT mode
 * on a BusyWork worker. Every button handler first checks that a printer is present; all but the
 * clock adjustment also require an adjustment in the same showing. Each exchange writes into a
 * shared_ptr result on the worker, and the second callback applies it to the session and the
 * widgets. Hiding stops further clock reads and disables the tick, and closing is refused while a
 * worker runs.
 */
#include "service/TfmIntervencao.h"

#include "link/CmdKR11.h"
#include "link/LinkTurn.h"
#include "platform/Messages.h"
#include "service/InterventionOperations.h"
#include "service/PrinterClockOperations.h"
#include "session/Session.h"
#include "ui/ClockDisplay.h"
#include "ui/WindowOwner.h"
#include "ui_TfmIntervencao.h"

#include <QCloseEvent>
#include <QHideEvent>
#include <QRegularExpressionValidator>
#include <QShowEvent>

namespace toolkr {

namespace {

// Above and to the right of the main window's top-left corner.
const QPoint kOffsetFromMainWindow(10, -10);

// The ECF number as it leaves the field: three digits, "000" taken for "001".
QString ecfNumberText(const QString& typed) {
    // Left-pads the number with zeros: "5" becomes "005", an empty field becomes "000" and so
    // "001". rightJustified does not truncate, and the validator already limits input to three
    // digits.
    QString number = typed.trimmed().rightJustified(3, QLatin1Char('0'));
    if (number == QLatin1String("000")) {
        number = QStringLiteral("001");
    }
    return number;
}

}  // namespace

TfmIntervencao::TfmIntervencao(Session& session, QWidget& opener, ClockDisplay& clock,
                               InterventionHooks hooks)
    : QWidget(nullptr),
      session_(session),
      opener_(opener),
      clock_(clock),
      hooks_(std::move(hooks)),
      ui_(std::make_unique<Ui::TfmIntervencao>()),
      busy_(*this, session.printer.link) {
    ui_->setupUi(this);
    // Called after setupUi, so the window is fixed at the size the form was designed with.
    setFixedSize(size());
    ui_->cbTodos->hide();
    // Shown again only when a clock reading finds the printer in MIT mode.
    ui_->btCadastroMFD->hide();
    // The validator is parented to the field, so the field owns it; it accepts zero to three
    // digits only.
    ui_->meNumECF->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("\\d{0,3}")), ui_->meNumECF));

    connect(ui_->btAjusteRelogio, &QPushButton::clicked, this, &TfmIntervencao::adjustClock);
    connect(ui_->btNumECF, &QPushButton::clicked, this, &TfmIntervencao::sendEcfNumber);
    connect(ui_->btLimparConf, &QPushButton::clicked, this, &TfmIntervencao::clearConfiguration);
    connect(ui_->btCadastroMFD, &QPushButton::clicked, this, &TfmIntervencao::startMfdRegistration);
    connect(ui_->meNumECF, &QLineEdit::editingFinished, this, &TfmIntervencao::leaveEcfNumber);
    connect(ui_->btSair, &QPushButton::clicked, this, &QWidget::hide);

    // Registers this window's labels with the shared clock display, so the tick started in
    // showEvent updates them.
    clock_.addClockLabels(ui_->lbHoraPC, ui_->lbHoraImpr, ui_->lbDiferenca);
    WindowOwner::attach(this, &opener_, kOffsetFromMainWindow);
}

TfmIntervencao::~TfmIntervencao() {
    // Lets a clock read still on the worker see the stop through its predicate. busy_ is declared
    // last, so it is destroyed first and waits for its worker before the other members go.
    stopReading_ = true;
    // Disables the tick only while a showing is still counted, matching hideEvent, so a showing
    // that already ended does not disable it twice.
    if (showing_) {
        clock_.disableClockTick();
    }
}

std::string TfmIntervencao::clearMaskFromBoxes() const {
    ClearParts parts;
    parts.ecfNumber = ui_->cbLimparNumECF->isChecked();
    parts.header = ui_->cbLimparCliche->isChecked();
    parts.taxRates = ui_->cbLimparAliq->isChecked();
    parts.paymentMethods = ui_->cbLimparFP->isChecked();
    parts.totalizers = ui_->cbLimparCNFNV->isChecked();
    parts.reports = ui_->cbLimparRG->isChecked();
    parts.all = ui_->cbTodos->isChecked();
    return toolkr::clearMask(parts);
}

// --- showing and hiding

void TfmIntervencao::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // showing_ also guards against a second show with no hide in between, which would restart the
    // reading and the tick.
    if (event->spontaneous() || showing_) {
        return;  // restored from the task bar: the same showing goes on
    }
    showing_ = true;
    stopReading_ = false;
    clockAdjusted_ = false;
    for (QLabel* label : {ui_->lbHoraPC, ui_->lbHoraImpr, ui_->lbDiferenca}) {
        label->setText(QStringLiteral("----"));
    }
    ui_->btCadastroMFD->hide();
    // Clears the stored printer clock, so a reading from an earlier showing is not displayed as
    // current.
    session_.printer.setPrinterClock({});
    clock_.enableClockTick();

    // A silent printer takes four readings of six seconds each: never on the window thread.
    struct Reading {
        PrinterClock clock;
        bool mit = false;
    };
    // Shared between the worker callback and the completion callback, so the result outlives both
    // lambdas whichever finishes last.
    auto reading = std::make_shared<Reading>();
    Link& link = session_.printer.link;
    busy_.start(
        QStringLiteral("Lendo o relógio da impressora..."),
        [this, reading, &link](LinkTurn&) {
            ReadPrinterClock(link, reading->clock, [this] { return stopReading_.load(); });
            // The MIT check is skipped once the window has hidden, leaving mit false and the
            // registration button hidden.
            reading->mit = !stopReading_ && CmdKR11::InMitMode(link);
        },
        [this, reading] {
            session_.printer.setPrinterClock(reading->clock);
            ui_->btCadastroMFD->setVisible(reading->mit);
        });
}

void TfmIntervencao::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Mirrors showEvent, so the tick is disabled and the hidden hook called once per showing.
    if (event->spontaneous() || !showing_) {
        return;
    }
    showing_ = false;
    stopReading_ = true;
    clock_.disableClockTick();
    if (hooks_.hidden) {
        hooks_.hidden();
    }
}

void TfmIntervencao::closeEvent(QCloseEvent* event) {
    // The worker still talks to the printer: the window stays until it is done.
    if (busy_.running()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

// --- operations

bool TfmIntervencao::printerPresent() {
    if (interventionPrinterPresent(session_.printer.link)) {
        return true;
    }
    // Hiding ends the showing through hideEvent, which stops any reading and clears nothing else.
    hide();
    return false;
}

bool TfmIntervencao::adjustedFirst() {
    if (clockAdjusted_) {
        return true;
    }
    session_.messages.error(QStringLiteral("Efetue um ajuste do relógio primeiro!"));
    return false;
}

void TfmIntervencao::adjustClock() {
    if (!printerPresent()) {
        return;
    }
    // Read on the window side before the worker starts; false when no hook is wired.
    const bool daylightSaving = hooks_.daylightSaving && hooks_.daylightSaving();
    struct Adjustment {
        PrinterClock clock;
        ClockAdjustment result = ClockAdjustment::Refused;
    };
    auto adjustment = std::make_shared<Adjustment>();
    Link& link = session_.printer.link;
    // The adjustment starts from the last printer clock the session holds.
    adjustment->clock = session_.printer.printerClock();
    busy_.start(
        QStringLiteral("Ajustando o relógio..."),
        [adjustment, daylightSaving, &link](LinkTurn&) {
            adjustment->result = AdjustPrinterClock(link, daylightSaving, adjustment->clock);
        },
        [this, adjustment] {
            // Any result but Refused carries a new clock to display, but only Adjusted unlocks the
            // other operations.
            if (adjustment->result != ClockAdjustment::Refused) {
                session_.printer.setPrinterClock(adjustment->clock);
            }
            if (adjustment->result == ClockAdjustment::Adjusted) {
                clockAdjusted_ = true;
            }
        });
}

void TfmIntervencao::leaveEcfNumber() {
    ui_->meNumECF->setText(ecfNumberText(ui_->meNumECF->text()));
}

void TfmIntervencao::showEcfStatus() {
    if (hooks_.showStatusLine) {
        hooks_.showStatusLine(ecfStatusLine(session_.printer.link.printer().snapshot()));
    }
}

void TfmIntervencao::sendEcfNumber() {
    if (!printerPresent() || !adjustedFirst()) {
        return;
    }
    // Normalises the field first, because the button can be pressed before editingFinished fires.
    leaveEcfNumber();
    const std::string number = ui_->meNumECF->text().toStdString();
    auto accepted = std::make_shared<bool>(false);
    Link& link = session_.printer.link;
    busy_.start(
        QStringLiteral("Enviando o número do ECF..."),
        [accepted, number, &link](LinkTurn&) { *accepted = SendEcfNumber(link, number); },
        [this, accepted] {
            if (!*accepted) {
                return;
            }
            showEcfStatus();
            session_.messages.notice(QStringLiteral("Comando executado!"));
            session_.messages.beep();
        });
}

void TfmIntervencao::clearConfiguration() {
    if (!printerPresent() || !adjustedFirst()) {
        return;
    }
    const std::string mask = clearMaskFromBoxes();
    // Captured before the worker starts, so the worker never reads the session's options.
    const bool userChoosesLinked = session_.options.fp;
    auto accepted = std::make_shared<bool>(false);
    Link& link = session_.printer.link;
    busy_.start(
        QStringLiteral("Limpando a configuração..."),
        [accepted, mask, userChoosesLinked, &link](LinkTurn&) {
            *accepted = ClearPrinterConfiguration(link, mask, userChoosesLinked);
        },
        [this, accepted] {
            if (!*accepted) {
                return;
            }
            // After a clear, the fiscal tables are marked stale, and the ECF number field is
            // refilled from the printer snapshot.
            session_.printer.fiscalTables.markStale();
            showEcfStatus();
            ui_->meNumECF->setText(
                QString::fromLatin1(session_.printer.link.printer().snapshot().ecfNumber.c_str()));
            if (hooks_.clearDataScreens) {
                hooks_.clearDataScreens();
            }
            session_.messages.notice(QStringLiteral("Comando executado!"));
        });
}

void TfmIntervencao::startMfdRegistration() {
    if (!printerPresent() || !adjustedFirst()) {
        return;
    }
    // The registration window opens only if the user confirms the warning and the hook is wired.
    if (session_.messages.ask(mfdRegistrationWarning(), QStringLiteral("Aviso")) &&
        hooks_.openMfdRegistration) {
        hooks_.openMfdRegistration();
    }
}

}  // namespace toolkr
