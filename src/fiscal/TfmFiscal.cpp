#include "fiscal/TfmFiscal.h"

#include "fiscal/MacroControls.h"

#include "app/Session.h"
#include "fiscal/CouponSteps.h"
#include "fiscal/LoadFiscalTables.h"
#include "fiscal/TfmAberturaCF_CNF.h"
#include "fiscal/TfmCancelamento.h"
#include "fiscal/TfmFechamento.h"
#include "fiscal/TfmPagamento.h"
#include "fiscal/TfmTotalizacao.h"
#include "fiscal/TfmVendaItem.h"
#include "fiscal/WindowOwner.h"
#include "link/CmdKR11.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "ui_TfmFiscal.h"

#include <QDir>
#include <QHideEvent>
#include <QPainter>
#include <QPixmap>
#include <QShowEvent>
#include <QTimer>

namespace toolkr {

namespace {

const QPoint kBelowMainWindow(10, 5);
const QPoint kBesideFiscalWindow(10, 0);
constexpr int kLedBlinkMs = 250;

// The buttons whose window lists the printer's tables: the tables are loaded before it shows.
bool loadsTables(const QString& buttonName) {
    return buttonName == QLatin1String("btRegistroCNF") || buttonName == QLatin1String("btCCD") ||
           buttonName == QLatin1String("btRG") || buttonName == QLatin1String("btRegistroCFBP");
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
      closing_(std::make_unique<TfmFechamento>(session)) {
    ui_->setupUi(this);
    if (mainWindow != nullptr) {
        WindowOwner::attach(this, mainWindow, kBelowMainWindow);
    }
    for (QWidget* window :
         std::initializer_list<QWidget*>{opening_.get(), item_.get(), cancellation_.get(),
                                         totalization_.get(), payment_.get(), closing_.get()}) {
        WindowOwner::attach(window, this, kBesideFiscalWindow);
    }
    totalization_->setSubtotalListener(
        [this](const QString& digits) { payment_->showBalance(QLatin1Char('+'), digits); });

    ui_->btBarCode->hide();
    ui_->UpDown1->hide();
    ui_->edLoop->setText(QStringLiteral("1"));
    ui_->ledREC->setPixmap(ledPixmap(Qt::white, ui_->ledREC->width()));
    ledTimer_ = new QTimer(this);
    ledTimer_->setObjectName(QStringLiteral("TimerLEDREC"));
    ledTimer_->setInterval(kLedBlinkMs);

    connect(ui_->btAbreCF, &QPushButton::clicked, this, [this] {
        opening_->setMode(CmdKR11::OpeningMode::FiscalCoupon);
        openStep(opening_.get(), false);
    });
    connect(ui_->btAbreCNF, &QPushButton::clicked, this, [this] {
        opening_->setMode(CmdKR11::OpeningMode::NonFiscalCoupon);
        openStep(opening_.get(), false);
    });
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
    for (QPushButton* button : {ui_->btRegistroCNF, ui_->btCCD, ui_->btRG, ui_->btSangria,
                                ui_->btAutenticacao, ui_->btBarCode, ui_->btAbreCFBP,
                                ui_->btRegistroCFBP, ui_->btAutenticacaoDigital, ui_->btLMF}) {
        openers_[button->objectName()] = nullptr;
        connect(button, &QPushButton::clicked, this,
                [this, name = button->objectName()] { openOther(name); });
    }
    for (QPushButton* button :
         {ui_->btMacroRec, ui_->btMacroPause, ui_->btMacroStop, ui_->btMacroPlay}) {
        macroHandlers_[button->objectName()] = nullptr;
        connect(button, &QPushButton::clicked, this, [this, name = button->objectName()] {
            if (const auto& handler = macroHandlers_[name]) {
                handler();
            }
        });
    }
    connect(ui_->btLX, &QPushButton::clicked, this, &TfmFiscal::printXReading);
    connect(ui_->btSair, &QPushButton::clicked, this, &TfmFiscal::leave);
}

TfmFiscal::~TfmFiscal() = default;

bool TfmFiscal::setWindowOpener(const QString& buttonName, std::function<void()> open) {
    const auto found = openers_.find(buttonName);
    if (found == openers_.end()) {
        return false;
    }
    found->second = std::move(open);
    return true;
}

void TfmFiscal::addTablesListener(std::function<void(const FiscalTableLists&)> listener) {
    tablesListeners_.push_back(std::move(listener));
}

void TfmFiscal::addModelFeaturesListener(std::function<void(const FiscalModelFeatures&)> listener) {
    featuresListeners_.push_back(std::move(listener));
}

bool TfmFiscal::setMacroHandler(const QString& buttonName, std::function<void()> handler) {
    const auto found = macroHandlers_.find(buttonName);
    if (found == macroHandlers_.end()) {
        return false;
    }
    found->second = std::move(handler);
    return true;
}

void TfmFiscal::setMacroStop(std::function<void()> stop) {
    macroStop_ = std::move(stop);
}

void TfmFiscal::loadTables() {
    LoadFiscalTables(session_.link, session_.fiscalTables);
    const FiscalTableLists lists = session_.fiscalTables.lists();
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
    window->show();
    window->activateWindow();
}

void TfmFiscal::openOther(const QString& buttonName) {
    if (loadsTables(buttonName)) {
        loadTables();
    }
    if (const auto& open = openers_[buttonName]) {
        open();
    }
}

void TfmFiscal::applyModelFeatures() {
    const PrinterInfo printer = session_.link.printer().snapshot();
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
    if (event->spontaneous()) {
        return;
    }
    macroFolder_ = QDir(session_.programDirectory).filePath(QStringLiteral("b2k"));
    applyModelFeatures();
    loadTables();
}

void TfmFiscal::hideEvent(QHideEvent* event) {
    if (!event->spontaneous() && macroStop_) {
        macroStop_();
    }
    QWidget::hideEvent(event);
}

void TfmFiscal::leave() {
    if (session_.link.MacroState() == MacroRecording &&
        !session_.messages.ask(QStringLiteral("A gravação será interrompida!"),
                               QStringLiteral("Aviso"))) {
        return;
    }
    hide();
}

void TfmFiscal::printXReading() {
    if (!printerReady(session_.link)) {
        return;
    }
    ui_->btLX->setEnabled(false);
    ui_->btSair->setEnabled(false);
    repaint();
    Link& link = session_.link;
    CmdKR11::PrintXReading(link);
    CmdKR11::WaitPrintEnd(link);
    link.clock().sleepMs(1000);
    ui_->btLX->setEnabled(true);
    ui_->btSair->setEnabled(true);
}

}  // namespace toolkr
