/*
 * Fiscal desk window. It owns the six coupon step windows and shows them from its buttons,
 * forwards the other buttons to openers and macro handlers plugged in from outside, and prints the
 * X reading on a BusyWork worker. A programmatic show reads the model features and the printer's
 * tables and passes both to the step windows and to every registered listener. A programmatic hide
 * stops the macros. closeEvent refuses while the worker runs and asks before interrupting a macro
 * recording.
 */
#include "fiscal/TfmFiscal.h"

#include "fiscal/MacroControls.h"

#include "fiscal/CouponSteps.h"
#include "fiscal/LoadFiscalTables.h"
#include "fiscal/TfmAberturaCF_CNF.h"
#include "fiscal/TfmCancelamento.h"
#include "fiscal/TfmFechamento.h"
#include "fiscal/TfmPagamento.h"
#include "fiscal/TfmTotalizacao.h"
#include "fiscal/TfmVendaItem.h"
#include "link/CmdKR11.h"
#include "link/LinkTurn.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "session/Session.h"
#include "ui/WindowOwner.h"
#include "ui_TfmFiscal.h"

#include <QCloseEvent>
#include <QDir>
#include <QHideEvent>
#include <QPainter>
#include <QPixmap>
#include <QShowEvent>
#include <QTimer>

namespace toolkr {

namespace {

// Offsets given to WindowOwner::attach: one for this window under the main window, one for each
// step window beside this one.
const QPoint kBelowMainWindow(10, 5);
const QPoint kBesideFiscalWindow(10, 0);
// Interval of the recording LED timer.
constexpr int kLedBlinkMs = 250;

// The buttons whose window lists the printer's tables: the tables are loaded before it shows.
bool loadsTables(FiscalWindowButton button) {
    return button == FiscalWindowButton::RegistroCNF || button == FiscalWindowButton::CCD ||
           button == FiscalWindowButton::RG || button == FiscalWindowButton::RegistroCFBP;
}

}  // namespace

TfmFiscal::TfmFiscal(Session& session, QWidget* mainWindow)
    : QWidget(nullptr),
      session_(session),
      ui_(std::make_unique<Ui::TfmFiscal>()),
      opening_(std::make_unique<TfmAberturaCF_CNF>(session)),
      item_(std::make_unique<TfmVendaItem>(session)),
      cancellation_(std::make_unique<TfmCancelamento>(session)),
      totalization_(std::make_unique<TfmTotalizacao>(session)),
      payment_(std::make_unique<TfmPagamento>(session)),
      closing_(std::make_unique<TfmFechamento>(session)),
      busy_(*this, session.printer.link) {
    ui_->setupUi(this);
    if (mainWindow != nullptr) {
        WindowOwner::attach(this, mainWindow, kBelowMainWindow);
    }
    for (QWidget* window :
         std::initializer_list<QWidget*>{opening_.get(), item_.get(), cancellation_.get(),
                                         totalization_.get(), payment_.get(), closing_.get()}) {
        WindowOwner::attach(window, this, kBesideFiscalWindow);
    }
    // Each subtotal the totalization window reports is shown on the payment window as a positive
    // balance.
    totalization_->setSubtotalListener(
        [this](const QString& digits) { payment_->showBalance(QLatin1Char('+'), digits); });

    // Hidden, but BarCode still has its entry in the opener array below, which the compile-time
    // count requires.
    ui_->btBarCode->hide();
    ui_->UpDown1->hide();
    ui_->edLoop->setText(QStringLiteral("1"));
    // The LED starts white, drawn at the label's current width.
    ui_->ledREC->setPixmap(ledPixmap(Qt::white, ui_->ledREC->width()));
    ledTimer_ = new QTimer(this);
    ledTimer_->setObjectName(QStringLiteral("TimerLEDREC"));
    ledTimer_->setInterval(kLedBlinkMs);

    connect(ui_->btAbreCF, &QPushButton::clicked, this, [this] {
        // Both opening buttons share one window and only change its mode before showing it.
        opening_->setMode(CmdKR11::OpeningMode::FiscalCoupon);
        openStep(opening_.get(), false);
    });
    connect(ui_->btAbreCNF, &QPushButton::clicked, this, [this] {
        opening_->setMode(CmdKR11::OpeningMode::NonFiscalCoupon);
        openStep(opening_.get(), false);
    });
    // Item sale and payment load the tables first, because their windows list them.
    connect(ui_->btRegistroCF, &QPushButton::clicked, this,
            [this] { openStep(item_.get(), true); });
    connect(ui_->btCancelamento, &QPushButton::clicked, this,
            [this] { openStep(cancellation_.get(), false); });
    connect(ui_->btTotalizacao, &QPushButton::clicked, this,
            [this] { openStep(totalization_.get(), false); });
    connect(ui_->btPagamento, &QPushButton::clicked, this,
            [this] { openStep(payment_.get(), true); });
    connect(ui_->btFechamento, &QPushButton::clicked, this,
            [this] { openStep(closing_.get(), false); });
    const std::pair<QPushButton*, FiscalWindowButton> openerButtons[] = {
        {ui_->btRegistroCNF, FiscalWindowButton::RegistroCNF},
        {ui_->btCCD, FiscalWindowButton::CCD},
        {ui_->btRG, FiscalWindowButton::RG},
        {ui_->btSangria, FiscalWindowButton::Sangria},
        {ui_->btAutenticacao, FiscalWindowButton::Autenticacao},
        {ui_->btBarCode, FiscalWindowButton::BarCode},
        {ui_->btAbreCFBP, FiscalWindowButton::AbreCFBP},
        {ui_->btRegistroCFBP, FiscalWindowButton::RegistroCFBP},
        {ui_->btAutenticacaoDigital, FiscalWindowButton::AutenticacaoDigital},
        {ui_->btLMF, FiscalWindowButton::LMF}};
    // The array must match ButtonHandlers' kCount at compile time, so a new enum value without a
    // button fails to build.
    static_assert(std::size(openerButtons) == ButtonHandlers<FiscalWindowButton>::kCount);
    for (const auto& [button, key] : openerButtons) {
        // Each button runs the opener registered for its key; openOther first loads the tables for
        // the four buttons that list them.
        connect(button, &QPushButton::clicked, this, [this, key] { openOther(key); });
    }
    const std::pair<QPushButton*, MacroButton> macroButtons[] = {
        {ui_->btMacroRec, MacroButton::Rec},
        {ui_->btMacroPause, MacroButton::Pause},
        {ui_->btMacroStop, MacroButton::Stop},
        {ui_->btMacroPlay, MacroButton::Play}};
    static_assert(std::size(macroButtons) == ButtonHandlers<MacroButton>::kCount);
    for (const auto& [button, key] : macroButtons) {
        connect(button, &QPushButton::clicked, this, [this, key] { macroHandlers_.run(key); });
    }
    connect(ui_->btLX, &QPushButton::clicked, this, &TfmFiscal::printXReading);
    connect(ui_->btSair, &QPushButton::clicked, this, &TfmFiscal::leave);
}

TfmFiscal::~TfmFiscal() = default;

void TfmFiscal::setWindowOpener(FiscalWindowButton button, std::function<void()> open) {
    openers_.set(button, std::move(open));
}

void TfmFiscal::addTablesListener(std::function<void(const FiscalTableLists&)> listener) {
    tablesListeners_.push_back(std::move(listener));
}

void TfmFiscal::addModelFeaturesListener(std::function<void(const FiscalModelFeatures&)> listener) {
    featuresListeners_.push_back(std::move(listener));
}

void TfmFiscal::setMacroHandler(MacroButton button, std::function<void()> handler) {
    macroHandlers_.set(button, std::move(handler));
}

void TfmFiscal::setMacroStop(std::function<void()> stop) {
    macroStop_ = std::move(stop);
}

void TfmFiscal::loadTables() {
    // Up to some seconds against a silent printer: off the window thread, which keeps painting.
    FiscalTables& tables = session_.printer.fiscalTables;
    // Reads only when the tables are not loaded yet and a printer is connected. Otherwise the
    // lists already held are sent out again.
    const bool toRead = !tables.loaded() && session_.printer.link.printer().connected();
    // A read already in flight, or runAndWait returning false, ends here before any window is
    // updated.
    if (toRead && (busy_.running() || !busy_.runAndWait(QStringLiteral("Carregando tabelas"),
                                                        [&tables](LinkTurn& turn) {
                                                            LoadFiscalTables(turn.link(), tables);
                                                        }))) {
        return;
    }
    const FiscalTableLists lists = session_.printer.fiscalTables.lists();
    // The three step windows that take lists get them first, then every registered listener.
    item_->setTables(lists);
    cancellation_->setTables(lists);
    payment_->setTables(lists);
    for (const auto& listener : tablesListeners_) {
        listener(lists);
    }
}

void TfmFiscal::openStep(QWidget* window, bool withTables) {
    if (withTables) {
        loadTables();
    }
    // activateWindow also brings an already shown step window to the front.
    window->show();
    window->activateWindow();
}

void TfmFiscal::openOther(FiscalWindowButton button) {
    if (loadsTables(button)) {
        loadTables();
    }
    openers_.run(button);
}

void TfmFiscal::applyModelFeatures() {
    const PrinterInfo printer = session_.printer.link.printer().snapshot();
    // The session option `vi` is passed along with the model and firmware to decide the features.
    const FiscalModelFeatures features =
        fiscalModelFeatures(printer.model, printer.firmwareVersion, session_.options.vi);
    item_->setModelFeatures(features);
    closing_->setModelFeatures(features);
    for (const auto& listener : featuresListeners_) {
        listener(features);
    }
    // Ticket coupons need a printer that detection has identified at least once.
    ui_->btAbreCFBP->setEnabled(printer.identified);
    ui_->btRegistroCFBP->setEnabled(printer.identified);
    // Only the KR-2400 and the ORBE 3 authenticate documents.
    ui_->btAutenticacao->setEnabled(printer.model == ModelKR2400 || printer.model == ModelOrbe3);
}

void TfmFiscal::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A spontaneous show reloads nothing.
    if (event->spontaneous()) {
        return;
    }
    macroFolder_ = session_.workFolder(WorkFolder::Macro);
    applyModelFeatures();
    loadTables();
}

void TfmFiscal::hideEvent(QHideEvent* event) {
    // Only a programmatic hide stops the macros; a spontaneous hide leaves them running.
    if (!event->spontaneous() && macroStop_) {
        macroStop_();
    }
    QWidget::hideEvent(event);
}

void TfmFiscal::leave() {
    close();  // the title bar's close button and "Sair" ask the same question
}

void TfmFiscal::closeEvent(QCloseEvent* event) {
    if (busy_.running()) {
        event->ignore();  // like "Sair", disabled while "Leitura X" runs
        return;
    }
    // Declining the question keeps the window open and the recording going.
    if (session_.printer.link.MacroState() == MacroRecording &&
        !session_.messages.ask(QStringLiteral("A gravação será interrompida!"),
                               QStringLiteral("Aviso"))) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void TfmFiscal::printXReading() {
    if (!printerReady(session_.printer.link)) {
        return;  // told why; the turn it took is given back here, the worker takes its own
    }
    // The two buttons stay disabled while the reading runs; the finish lambda holds its own copy
    // of this helper to re-enable them.
    const auto setButtonsEnabled = [this](bool enabled) {
        ui_->btLX->setEnabled(enabled);
        ui_->btSair->setEnabled(enabled);
    };
    setButtonsEnabled(false);
    const bool started = busy_.start(
        QStringLiteral("Leitura X"),
        [](LinkTurn& turn) {
            Link& link = turn.link();
            // A printer that did not take the command has been reported once already: no
            // print-end wait after it, which would only time out again.
            if (CmdKR11::PrintXReading(link)) {
                CmdKR11::WaitPrintEnd(link);
                // Inside the worker, a one-second pause follows the print end.
                link.clock().sleepMs(1000);
            }
        },
        [setButtonsEnabled] { setButtonsEnabled(true); });
    // When start reports that the work did not start, the buttons are re-enabled right away.
    if (!started) {
        setButtonsEnabled(true);
    }
}

}  // namespace toolkr
