/*
 * Builds the batch-programming window around four table grids (tax rates, payment methods, report
 * names, totalizer names) and four option tabs. Every printer exchange goes through busy_, so
 * reads and sends run on a worker while this window waits for them to end. Grid contents travel as
 * TableSheet values: sheet() reads a grid, an operation edits the sheet, and setSheet() writes it
 * back. Read-all and clear-all walk the four tables and the steps the option tabs registered
 * through the hooks; read-all and single-tab reads disable every registered read button while they
 * run.
 */
#include "config/TfmPrgLote.h"

#include "config/TableGrid.h"
#include "config/TableOperations.h"
#include "config/tabs/ClicheTab.h"
#include "config/tabs/Config1Tab.h"
#include "config/tabs/Config2Tab.h"
#include "config/tabs/OperatorTab.h"
#include "link/CmdKR11.h"
#include "link/LinkTurn.h"
#include "platform/Messages.h"
#include "session/Session.h"
#include "ui/WindowOwner.h"
#include "ui_TfmPrgLote.h"

#include <QDir>
#include <QHideEvent>
#include <QKeyEvent>
#include <QTabBar>
#include <QVBoxLayout>

namespace toolkr {

namespace {

// Order in which the grids are set up and read by readAll. Because readAll stops at the first
// failure, a failure on tax rates leaves the other three tables unread.
constexpr TableKind kTableKinds[] = {TableKind::TaxRates, TableKind::PaymentMethods,
                                     TableKind::ReportNames, TableKind::TotalizerNames};
// Text put back into the rate field after every tax-rate send that got past NotSent, whether or
// not it was accepted.
const QString kNoRateTyped = QStringLiteral("//,//%");

// A key counts as typing only when its text is non-empty and starts with a printable character.
// Arrows give empty text and Tab or Enter give control characters, so those keys pass on to the
// grid.
bool printable(const QString& text) {
    return !text.isEmpty() && text[0].isPrint();
}

}  // namespace

TfmPrgLote::TfmPrgLote(Session& session, QWidget* opener)
    : session_(session),
      ui_(std::make_unique<Ui::TfmPrgLote>()),
      busy_(*this, session.printer.link) {
    ui_->setupUi(this);
    // A null opener leaves the window unattached and unplaced.
    if (opener != nullptr) {
        WindowOwner::attach(this, opener, QPoint(10, -63));
    }
    // Always starts on the first tab, whatever page the form left current.
    ui_->pcPrgLote->setCurrentIndex(0);
    // Eight tabs: a slightly smaller caption font keeps them all in view.
    QFont captions = ui_->pcPrgLote->tabBar()->font();
    captions.setPointSizeF(captions.pointSizeF() - 1);
    ui_->pcPrgLote->tabBar()->setFont(captions);
    // Save and import stay disabled until setSaveHandler or setImportHandler supplies a non-empty
    // function.
    ui_->btSalvar->setEnabled(false);
    ui_->btImportar->setEnabled(false);
    // This assignment replaces the whole list, so it must come before installOptionTabs; otherwise
    // the buttons that installOptionTabs appends through addReadButton would be lost.
    readButtons_ = {ui_->btLerAliq, ui_->btLerFP, ui_->btLerRG, ui_->btLerCNFNV};
    setUpGrids();
    connectButtons();
    installOptionTabs();
}

TfmPrgLote::~TfmPrgLote() = default;

// TotalizerNames, and any value outside the enum, fall through to sgCNFNV, so this never returns
// null.
QTableWidget* TfmPrgLote::grid(TableKind kind) const {
    switch (kind) {
        case TableKind::TaxRates:
            return ui_->sgAliquotas;
        case TableKind::PaymentMethods:
            return ui_->sgFP;
        case TableKind::ReportNames:
            return ui_->sgRG;
        case TableKind::TotalizerNames:
            break;
    }
    return ui_->sgCNFNV;
}

// For each kind: shapes the grid, gives it a kind-specific delegate that reports through the
// session's messages, fills it with an empty sheet, routes its keys through eventFilter, and keeps
// its cursor off fixed rows.
void TfmPrgLote::setUpGrids() {
    for (TableKind kind : kTableKinds) {
        QTableWidget* table = grid(kind);
        setUpGrid(table, kind);
        table->setItemDelegate(new TableCellDelegate(kind, session_.messages, table));
        setSheet(newSheet(kind));
        table->installEventFilter(this);
        // kind is captured by value, so each grid's handler keeps its own kind after the loop
        // moves on.
        connect(table, &QTableWidget::currentCellChanged, this,
                [this, kind](int row, int column) { skipFixedRows(kind, row, column); });
    }
}

void TfmPrgLote::connectButtons() {
    connect(ui_->btSair, &QPushButton::clicked, this, &QWidget::hide);
    // The hook can be set or replaced at any time, so it is checked at click time. An unset
    // handler makes the click do nothing instead of calling an empty std::function, which would
    // throw bad_function_call.
    connect(ui_->btSalvar, &QPushButton::clicked, this, [this] {
        if (save_) {
            save_();
        }
    });
    connect(ui_->btImportar, &QPushButton::clicked, this, [this] {
        if (import_) {
            import_();
        }
    });
    connect(ui_->btLerTodos, &QPushButton::clicked, this, &TfmPrgLote::readAll);
    connect(ui_->btLimparTelas, &QPushButton::clicked, this, &TfmPrgLote::clearAll);

    // Pairs each tab's read and clear buttons with their kind. The lambdas copy kind as kind =
    // kind because a structured binding cannot be captured directly before C++20.
    const std::pair<QPushButton*, TableKind> readers[] = {
        {ui_->btLerAliq, TableKind::TaxRates},
        {ui_->btLerFP, TableKind::PaymentMethods},
        {ui_->btLerRG, TableKind::ReportNames},
        {ui_->btLerCNFNV, TableKind::TotalizerNames}};
    for (auto [button, kind] : readers) {
        connect(button, &QPushButton::clicked, this, [this, kind = kind] { readTab(kind); });
    }
    const std::pair<QPushButton*, TableKind> clearers[] = {
        {ui_->btLimparTodasAliq, TableKind::TaxRates},
        {ui_->btLimparFP, TableKind::PaymentMethods},
        {ui_->btLimparRG, TableKind::ReportNames},
        {ui_->btLimparCNFNV, TableKind::TotalizerNames}};
    for (auto [button, kind] : clearers) {
        connect(button, &QPushButton::clicked, this, [this, kind = kind] { clearTab(kind); });
    }
    // Clears only the selected tax-rate row, unlike btLimparTodasAliq above, which clears the
    // whole grid.
    connect(ui_->btLimparAliq, &QPushButton::clicked, this, &TfmPrgLote::clearSelectedRate);

    connect(ui_->btEviarAliqImpr, &QPushButton::clicked, this, &TfmPrgLote::sendTaxRate);
    connect(ui_->btEnviarPrimFPVinc, &QPushButton::clicked, this, &TfmPrgLote::sendFirstLinked);
    connect(ui_->btAdicionaFP, &QPushButton::clicked, this, &TfmPrgLote::sendPaymentMethod);
    connect(ui_->btEnviarRG, &QPushButton::clicked, this, &TfmPrgLote::sendReportName);
    connect(ui_->btEnviarCNFNV, &QPushButton::clicked, this, &TfmPrgLote::sendTotalizerName);

    connect(ui_->pcPrgLote, &QTabWidget::currentChanged, this, &TfmPrgLote::tabShown);
}

// Each option tab is created inside its placeholder page and fills it with no margins. Config1 and
// Cliche share busy_, so their printer work is serialized with this window's. Cliche gets the CNPJ
// through a lambda, so it always sees the value that open() last stored, not a copy taken now.
void TfmPrgLote::installOptionTabs() {
    const auto place = [](QWidget* page, QWidget* tab) {
        auto* layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(tab);
    };
    config1_ = new Config1Tab(session_, ui_->tsConfig1, busy_);
    place(ui_->tsConfig1, config1_);
    config2_ = new Config2Tab(session_, ui_->tsConfig2);
    place(ui_->tsConfig2, config2_);
    cliche_ = new ClicheTab(
        session_, ui_->tsCliche, busy_, [this] { return cnpj_; }, ui_->btSair);
    place(ui_->tsCliche, cliche_);
    operator_ = new OperatorTab(session_, ui_->tsOperador);
    place(ui_->tsOperador, operator_);

    // Config1, Config2 and Operator register read buttons; Cliche registers none.
    addReadButton(config1_->readButton());
    addReadButton(config2_->readButton());
    addReadButton(operator_->readButton());
    // These run in this order after the four tables in readAll. A step returning false skips all
    // the steps after it.
    addReadAllStep([this] { return config1_->readFromPrinter(); });
    addReadAllStep([this] { return config2_->readFromPrinter(); });
    addReadAllStep([this] { return cliche_->readFromPrinter(); });
    addReadAllStep([this] { return operator_->readFromPrinter(); });
    // Config2 is reset to its defaults rather than cleared. These steps run between the payment
    // methods and the tax rates in clearAll.
    addClearAllStep([this] { config1_->clear(); });
    addClearAllStep([this] { config2_->setDefaults(); });
    addClearAllStep([this] { cliche_->clear(false); });
    addClearAllStep([this] { operator_->clear(); });
}

// --- showing and hiding

void TfmPrgLote::open() {
    // The fixed names are reapplied at every opening, on the sheet as the grid holds it at that
    // moment.
    for (TableKind kind : {TableKind::ReportNames, TableKind::TotalizerNames}) {
        TableSheet names = sheet(kind);
        putFixedNames(names);
        setSheet(names);
    }
    // Without "-FP" the printer always links from method 02 on.
    ui_->mePrimFPVinc->setEnabled(session_.options.fp);
    ui_->btEnviarPrimFPVinc->setEnabled(session_.options.fp);
    show();
    raise();
    activateWindow();
    // The taxpayer's CNPJ tells a training printer; up to seconds against a silent one, so
    // the window shows first and reads it busy.
    if (session_.printer.link.printer().connected()) {
        std::string cnpj;
        // cnpj_ is replaced only when runBusy reports true. If another operation held the link,
        // the previous value stays. Whatever ReadRegister returns is stored as is, an empty string
        // included.
        if (runBusy(QStringLiteral("Lendo CNPJ"), [&cnpj](LinkTurn& turn) {
                cnpj = CmdKR11::ReadRegister(turn.link(), "090");
            })) {
            cnpj_ = cnpj;
        }
    }
    // Taken after the CNPJ exchange, so Config1 shows the controls for the model and firmware the
    // link now reports.
    const PrinterInfo printer = session_.printer.link.printer().snapshot();
    config1_->showForModel(printer.model, printer.firmwareVersion);
    config2_->setValues(config2_->values());  // the cut buttons by the model
    // currentChanged does not fire when the cliche tab is already current, so the training rule is
    // applied here for that case.
    if (ui_->pcPrgLote->currentWidget() == ui_->tsCliche) {
        cliche_->applyTrainingRule();
    }
}

// Calling setCurrentCell here also goes through skipFixedRows. A start row that falls on a fixed
// row therefore moves down to the first editable one.
void TfmPrgLote::tabShown(int index) {
    QWidget* page = ui_->pcPrgLote->widget(index);
    if (page == ui_->tsFP) {
        ui_->sgFP->setFocus();
        ui_->sgFP->setCurrentCell(0, 0);
        // Limits the description field to the printer's table name width every time this page is
        // shown.
        ui_->meDescFP->setMaxLength(CmdKR11::kTableNameWidth);
    } else if (page == ui_->tsRG) {
        ui_->sgRG->setCurrentCell(1, kValueColumn);
    } else if (page == ui_->tsCNFNV) {
        ui_->sgCNFNV->setCurrentCell(0, kValueColumn);
    } else if (page == ui_->tsCliche) {
        cliche_->applyTrainingRule();
    }
}

// --- hooks

void TfmPrgLote::setSaveHandler(std::function<void()> save) {
    // An empty function disables the button again, so passing {} removes a handler.
    save_ = std::move(save);
    ui_->btSalvar->setEnabled(static_cast<bool>(save_));
}

void TfmPrgLote::setImportHandler(std::function<void()> import) {
    import_ = std::move(import);
    ui_->btImportar->setEnabled(static_cast<bool>(import_));
}

// Steps only accumulate. Adding the same step twice makes it run twice.
void TfmPrgLote::addReadAllStep(std::function<bool()> read) {
    readAllSteps_.push_back(std::move(read));
}

void TfmPrgLote::addClearAllStep(std::function<void()> clear) {
    clearAllSteps_.push_back(std::move(clear));
}

// Kept as a QPointer, so a button destroyed later is skipped by setReadButtonsEnabled instead of
// being dereferenced.
void TfmPrgLote::addReadButton(QAbstractButton* button) {
    readButtons_.emplace_back(button);
}

TableSheet TfmPrgLote::sheet(TableKind kind) const {
    // Only the payment-methods sheet carries the first linked method, taken from mePrimFPVinc.
    // setSheet writes it back to the same field.
    TableSheet read = readSheet(grid(kind), kind);
    if (kind == TableKind::PaymentMethods) {
        read.firstLinked = ui_->mePrimFPVinc->text();
    }
    return read;
}

void TfmPrgLote::setSheet(const TableSheet& shown) {
    writeSheet(grid(shown.kind), shown);
    if (shown.kind == TableKind::PaymentMethods) {
        ui_->mePrimFPVinc->setText(shown.firstLinked);
    }
}

// --- reading

bool TfmPrgLote::runBusy(const QString& what, std::function<void(LinkTurn&)> work) {
    // Returns false both when busy_ is already running (runAndWait is then not called) and when
    // runAndWait could not run. Callers treat either case as nothing done.
    return !busy_.running() && busy_.runAndWait(what, std::move(work));
}

void TfmPrgLote::setReadButtonsEnabled(bool enabled) {
    for (const QPointer<QAbstractButton>& button : readButtons_) {
        if (button) {
            button->setEnabled(enabled);
        }
    }
}

// Clears what is shown before asking the printer. For tax rates only the current row is cleared;
// rows count from 1 in the sheet, so grid row 0 is entry 1. For the other kinds the whole sheet is
// cleared.
bool TfmPrgLote::readTable(TableKind kind) {
    QTableWidget* table = grid(kind);
    TableSheet shown = sheet(kind);
    if (kind == TableKind::TaxRates) {
        if (table->currentRow() >= 0) {
            clearTaxRow(shown, table->currentRow() + 1);
        }
    } else {
        clearSheet(shown);
    }
    setSheet(shown);
    // repaint draws the cleared grid immediately instead of waiting for the next event pass,
    // before the busy run starts.
    table->repaint();

    bool read = false;
    // The lambda writes to shown and read by reference. Both outlive the work because runBusy
    // returns only when the work has ended.
    if (!runBusy(QStringLiteral("Lendo tabela"),
                 [&read, &shown](LinkTurn& turn) { read = ReadTableSheet(turn.link(), shown); })) {
        return false;  // another operation holds the link: the user was told to wait
    }
    // After a failed read the fixed names are put back, and the sheet is written to the grid
    // before the error box appears. The user therefore sees the grid as it will stay.
    if (!read) {
        putFixedNames(shown);
    }
    setSheet(shown);
    if (!read) {
        session_.messages.error(QStringLiteral("Erro ao ler programação da IF!"));
    }
    return read;
}

void TfmPrgLote::readTab(TableKind kind) {
    // Nothing happens unless requirePrinter passes.
    if (!requirePrinter(session_)) {
        return;
    }
    // readTable returns on every path, so the read buttons are always re-enabled after it.
    setReadButtonsEnabled(false);
    const bool read = readTable(kind);
    setReadButtonsEnabled(true);
    // Only a successful read beeps; readTable has already reported a failure.
    if (read) {
        CmdKR11::Beep(session_.printer.link);
    }
}

void TfmPrgLote::readAll() {
    if (!requirePrinter(session_)) {
        return;
    }
    // Everything is cleared first, so any table or tab that the run skips after a failure shows
    // empty rather than old contents.
    clearAll();
    setReadButtonsEnabled(false);
    ui_->btLerTodos->setEnabled(false);
    // A printer that stopped answering is not asked again for every other table.
    bool read = true;
    // Once read is false, no further table or step runs. For example, a failure on payment methods
    // skips report names, totalizer names and all four option-tab reads.
    for (TableKind kind : kTableKinds) {
        if (read) {
            read = readTable(kind);
        }
    }
    for (const auto& step : readAllSteps_) {
        if (read) {
            read = step();
        }
    }
    setReadButtonsEnabled(true);
    ui_->btLerTodos->setEnabled(true);
    // One beep for the whole run, and only when every table and every step succeeded.
    if (read) {
        CmdKR11::Beep(session_.printer.link);
    }
}

// --- clearing

void TfmPrgLote::clearTab(TableKind kind) {
    TableSheet shown = sheet(kind);
    clearSheet(shown);
    setSheet(shown);
    // The totalizer grid keeps its cursor. For the others the cursor moves to row 0 of the value
    // column, and skipFixedRows then moves it past any fixed rows.
    if (kind != TableKind::TotalizerNames) {
        grid(kind)->setCurrentCell(0, kValueColumn);
    }
}

// Order: totalizer names, report names, payment methods, the option-tab steps, and tax rates last.
void TfmPrgLote::clearAll() {
    clearTab(TableKind::TotalizerNames);
    clearTab(TableKind::ReportNames);
    clearTab(TableKind::PaymentMethods);
    for (const auto& step : clearAllSteps_) {
        step();
    }
    clearTab(TableKind::TaxRates);
}

// currentRow is -1 when no row is selected. Otherwise grid row n is tax-rate entry n + 1, so row 0
// clears entry 1.
void TfmPrgLote::clearSelectedRate() {
    const int row = ui_->sgAliquotas->currentRow();
    if (row < 0) {
        return;
    }
    TableSheet rates = sheet(TableKind::TaxRates);
    clearTaxRow(rates, row + 1);
    setSheet(rates);
}

// --- sending single entries

SendOutcome TfmPrgLote::sendBusy(const std::function<SendOutcome()>& send) {
    // Stays NotSent when runBusy did not start the work, so callers return without touching any
    // field or beeping. The LinkTurn goes unused: the send functions reach the printer through
    // session_ while the turn is held.
    SendOutcome outcome = SendOutcome::NotSent;
    runBusy(QStringLiteral("Enviando"), [&outcome, &send](LinkTurn&) { outcome = send(); });
    return outcome;
}

void TfmPrgLote::sendTaxRate() {
    // The field values are copied into the lambda on the window thread before the run, so the
    // worker never reads widgets.
    const SendOutcome sent = sendBusy(
        [this, number = ui_->meNumAliq->text(), rate = ui_->meAliq->text(),
         iss = ui_->cbVincISS->isChecked()] { return SendTaxRate(session_, number, rate, iss); });
    if (sent == SendOutcome::NotSent) {
        return;
    }
    // Only an accepted send re-reads the tax rates. Any other outcome except NotSent still resets
    // the rate field and beeps.
    if (sent == SendOutcome::Accepted) {
        readTable(TableKind::TaxRates);
    }
    ui_->meAliq->setText(kNoRateTyped);
    CmdKR11::Beep(session_.printer.link);
}

void TfmPrgLote::sendFirstLinked() {
    // Every outcome except NotSent re-reads the payment methods, unlike the other sends, which
    // re-read only on Accepted.
    const SendOutcome sent = sendBusy([this, number = ui_->mePrimFPVinc->text()] {
        return SendFirstLinkedPaymentMethod(session_, number);
    });
    if (sent == SendOutcome::NotSent) {
        return;
    }
    readTable(TableKind::PaymentMethods);
    CmdKR11::Beep(session_.printer.link);
}

void TfmPrgLote::sendPaymentMethod() {
    const SendOutcome sent =
        sendBusy([this, number = ui_->meNumFP->text(), name = ui_->meDescFP->text()] {
            return SendPaymentMethod(session_, number, name);
        });
    if (sent == SendOutcome::NotSent) {
        return;
    }
    if (sent == SendOutcome::Accepted) {
        readTable(TableKind::PaymentMethods);
    }
    // Only the name field is cleared; the number stays for the next entry.
    ui_->meDescFP->clear();
    CmdKR11::Beep(session_.printer.link);
}

void TfmPrgLote::sendReportName() {
    const SendOutcome sent =
        sendBusy([this, number = ui_->meNumRG->text(), name = ui_->meDescRG->text()] {
            return SendReportName(session_, number, name);
        });
    if (sent == SendOutcome::NotSent) {
        return;
    }
    // Re-reads report names only on Accepted; the name field is cleared and the beep sounds for
    // any other started send as well.
    if (sent == SendOutcome::Accepted) {
        readTable(TableKind::ReportNames);
    }
    ui_->meDescRG->clear();
    CmdKR11::Beep(session_.printer.link);
}

void TfmPrgLote::sendTotalizerName() {
    const SendOutcome sent =
        sendBusy([this, number = ui_->meNumCNFNV->text(), name = ui_->meDescCNFNV->text()] {
            return SendTotalizerName(session_, number, name);
        });
    if (sent == SendOutcome::NotSent) {
        return;
    }
    // Same pattern for totalizer names: re-read on Accepted, clear the name and beep for every
    // outcome except NotSent.
    if (sent == SendOutcome::Accepted) {
        readTable(TableKind::TotalizerNames);
    }
    ui_->meDescCNFNV->clear();
    CmdKR11::Beep(session_.printer.link);
}

// --- keys and cursor

void TfmPrgLote::skipFixedRows(TableKind kind, int row, int column) {
    // Moves the cursor from a fixed row to row fixed in the same column. For example, with fixed =
    // 2, landing on row 1 moves to row 2; that move emits currentCellChanged again, and since row
    // 2 is not below 2 the cursor stays there.
    const int fixed = fixedRows(kind);
    if (row >= 0 && row < fixed) {
        grid(kind)->setCurrentCell(fixed, column);
    }
}

// Intercepts only key presses, and among them only printable keys on the flag column of the
// tax-rate or payment grids. Returning true for those keeps the key from reaching the grid's
// editor; every other event goes to the base filter.
bool TfmPrgLote::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return QWidget::eventFilter(watched, event);
    }
    const QString text = static_cast<QKeyEvent*>(event)->text();
    if (watched == ui_->sgAliquotas && ui_->sgAliquotas->currentColumn() == kFlagColumn &&
        printable(text)) {
        return typeKey(text[0]);
    }
    if (watched == ui_->sgFP && ui_->sgFP->currentColumn() == kFlagColumn && printable(text)) {
        return flagKey(text[0]);
    }
    return QWidget::eventFilter(watched, event);
}

bool TfmPrgLote::typeKey(QChar key) {
    // With no current row, item() returns null and the key is simply swallowed.
    QTableWidgetItem* cell = ui_->sgAliquotas->item(ui_->sgAliquotas->currentRow(), kFlagColumn);
    if (cell != nullptr) {
        cell->setText(typeCellAfterKey(cell->text(), key));
    }
    return true;  // the type cell takes no typing
}

bool TfmPrgLote::flagKey(QChar key) {
    if (!session_.options.fp) {
        return true;  // the split is the printer's fixed one
    }
    // firstLinkedAfterKey gets the key and the 1-based method number, so grid row 0 is method 1.
    // When it yields a number, the whole payment sheet is recomputed and written back; setSheet
    // also rewrites mePrimFPVinc from the sheet.
    if (const std::optional<int> first = firstLinkedAfterKey(key, ui_->sgFP->currentRow() + 1)) {
        TableSheet methods = sheet(TableKind::PaymentMethods);
        applyFirstLinked(methods, *first);
        setSheet(methods);
    }
    // The key is swallowed even when it changes nothing, so the flag cell is never edited by
    // typing.
    return true;
}

}  // namespace toolkr
