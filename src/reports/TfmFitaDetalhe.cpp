/*
 * Lets the user read the detail tape, either into a text file or, only in technical intervention
 * mode, on paper, over a COO or date range chosen on the matching page. Each show started by the
 * program resets the window and settles which choices the connected printer offers. It also polls
 * the printer's mode through busy_. "Continuar" then starts the download or the print through
 * run_, which drives the lamp and the progress label, locks "Continuar" and "Sair" until the work
 * ends, and emits readoutEnded. The system close is refused while either of them runs.
 */
#include "reports/TfmFitaDetalhe.h"

#include "link/CmdKR11.h"
#include "link/LinkTurn.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "reports/ReadoutDownload.h"
#include "reports/ReportOperations.h"
#include "reports/TfmFiltrosMFD.h"
#include "session/Session.h"
#include "ui/WindowOwner.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace toolkr {

namespace {

const QPoint kOffsetFromOpener(10, 25);
// How long an accepted paper print keeps the link, counted in half-second sleeps.
constexpr int kPrintPauseMs = 15000;
// The range both date edits accept. Each edit starts at kFirstDay until showEvent moves the
// last-date edits to today.
const QDate kFirstDay(2004, 1, 1);
const QDate kLastDay(2030, 12, 31);

// A COO as the printer takes it: typed short, padded with zeros on the left.
std::string cooText(const QLineEdit& edit) {
    // rightJustified pads on the left up to six characters and leaves a longer text whole, so
    // "123" becomes "000123".
    return edit.text().trimmed().rightJustified(6, QLatin1Char('0')).toStdString();
}

std::string dayText(const QDateEdit& edit) {
    return edit.date().toString(QStringLiteral("ddMMyy")).toStdString();
}

QLabel* label(const QString& text, QWidget* parent, bool bold = false) {
    auto* created = new QLabel(text, parent);
    if (bold) {
        QFont font = created->font();
        font.setBold(true);
        created->setFont(font);
    }
    return created;
}

}  // namespace

// The window has no Qt parent; at the end it is attached to its opener through WindowOwner.
TfmFitaDetalhe::TfmFitaDetalhe(Session& session, QWidget& opener, TfmFiltrosMFD& filters)
    : QWidget(nullptr), session_(session), filters_(filters), busy_(*this, session.printer.link) {
    setObjectName(QStringLiteral("fmFitaDetalhe"));
    setWindowTitle(QStringLiteral("Fita Detalhe"));
    auto* layout = new QVBoxLayout(this);
    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("PageControl1"));
    paperTab_ = buildPage(1, paper_,
                          {QStringLiteral("A emissão de Fita Detalhe é um procedimento"),
                           QStringLiteral("que depois deve ser justificado perante o fisco!"),
                           QStringLiteral("Utilize-a apenas se realmente necessária.")});
    paperTab_->setObjectName(QStringLiteral("tabEmPapel"));
    fileTab_ = buildPage(2, file_,
                         {QStringLiteral("Esse procedimento poderá levar várias horas"),
                          QStringLiteral("para ser finalizado! Não desligue a impressora"),
                          QStringLiteral("pois  ele  não  é  cancelável.  A  impressora "),
                          QStringLiteral("continuará o procedimento quando houver o "),
                          QStringLiteral("retorno  da  energia.  Procure  utilizar outras"),
                          QStringLiteral("ferramentas fornecidas pela KORVEN.")});
    fileTab_->setObjectName(QStringLiteral("tabEmArquivo"));
    pages_->addTab(paperTab_, QStringLiteral("    Em Papel    "));
    pages_->addTab(fileTab_, QStringLiteral("    Em Arquivo    "));
    // The file page is on top at first; showEvent hides the paper page until the mode poll allows
    // it.
    pages_->setCurrentWidget(fileTab_);
    // Stays off until showEvent finds a printer that offers the filtered read.
    file_.byDate->setEnabled(false);
    layout->addWidget(pages_);

    progress_ = new QLabel(this);
    progress_->setObjectName(QStringLiteral("lbProgresso"));
    layout->addWidget(progress_);

    auto* buttons = new QHBoxLayout();
    lamp_ = new QFrame(this);
    lamp_->setObjectName(QStringLiteral("LedAtividade"));
    lamp_->setFixedSize(12, 12);
    lamp_->setStyleSheet(QStringLiteral("background-color: lime; border-radius: 6px;"));
    buttons->addWidget(lamp_);
    buttons->addStretch();
    stopButton_ = new QPushButton(QStringLiteral("Interromper"), this);
    stopButton_->setObjectName(QStringLiteral("btInterromper"));
    continueButton_ = new QPushButton(QStringLiteral("Continuar"), this);
    continueButton_->setObjectName(QStringLiteral("btContinuar"));
    leaveButton_ = new QPushButton(QStringLiteral("Sair"), this);
    leaveButton_->setObjectName(QStringLiteral("btSair"));
    buttons->addWidget(stopButton_);
    buttons->addWidget(continueButton_);
    buttons->addWidget(leaveButton_);
    layout->addLayout(buttons);

    // Made after the lamp, label and stop button, which it takes by reference. Only "Continuar"
    // and "Sair" are locked while a readout runs.
    run_ = std::make_unique<ReadoutRun>(session_.printer.link, session_.clock, *lamp_, *progress_,
                                        *stopButton_,
                                        std::vector<QWidget*>{continueButton_, leaveButton_});
    connect(continueButton_, &QPushButton::clicked, this, &TfmFitaDetalhe::continueClicked);
    connect(leaveButton_, &QPushButton::clicked, this, &QWidget::hide);
    WindowOwner::attach(this, &opener, kOffsetFromOpener);
}

// Resetting run_ in the destructor body stops and joins the worker while every member and child
// widget that the done callback reaches still exists.
TfmFitaDetalhe::~TfmFitaDetalhe() {
    // Closing the program stops a readout as "Interromper" does; no worker outlives the window.
    run_.reset();
}

// Builds one page, using number as the object-name suffix ("rbCOO1", "rbCOO2"), and fills page
// with its widgets. texts are the warning lines shown under "ATENÇÃO".
QWidget* TfmFitaDetalhe::buildPage(int number, Page& page, const QStringList& texts) {
    auto* tab = new QWidget();
    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(label(QStringLiteral("Período de leitura:"), tab));
    auto* panel = new QFrame(tab);
    panel->setObjectName(QStringLiteral("Panel%1").arg(number));
    auto* grid = new QGridLayout(panel);
    const QString suffix = QString::number(number);
    page.byCoo = new QRadioButton(QStringLiteral("COO"), panel);
    page.byCoo->setObjectName(QStringLiteral("rbCOO") + suffix);
    page.byCoo->setChecked(true);
    page.byDate = new QRadioButton(QStringLiteral("Data"), panel);
    page.byDate->setObjectName(QStringLiteral("rbData") + suffix);
    page.firstCoo = new QLineEdit(QStringLiteral("000001"), panel);
    page.firstCoo->setObjectName(QStringLiteral("meCOO_i") + suffix);
    page.lastCoo = new QLineEdit(QStringLiteral("000001"), panel);
    page.lastCoo->setObjectName(QStringLiteral("meCOO_f") + suffix);
    for (QLineEdit* edit : {page.firstCoo, page.lastCoo}) {
        edit->setInputMask(QStringLiteral("000000"));
        edit->setText(QStringLiteral("000001"));
    }
    page.cooA = new QLabel(QStringLiteral("a"), panel);
    page.cooA->setObjectName(QStringLiteral("lbA%1a").arg(number));
    page.dateA = new QLabel(QStringLiteral("a"), panel);
    page.dateA->setObjectName(QStringLiteral("lbA%1b").arg(number));
    page.firstDate = new QDateEdit(kFirstDay, panel);
    page.firstDate->setObjectName(QStringLiteral("dtpData_i") + suffix);
    page.lastDate = new QDateEdit(kFirstDay, panel);
    page.lastDate->setObjectName(QStringLiteral("dtpData_f") + suffix);
    for (QDateEdit* edit : {page.firstDate, page.lastDate}) {
        edit->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        edit->setDateRange(kFirstDay, kLastDay);
        edit->setCalendarPopup(true);
    }
    grid->addWidget(page.byCoo, 0, 0);
    grid->addWidget(page.firstCoo, 0, 1);
    grid->addWidget(page.cooA, 0, 2);
    grid->addWidget(page.lastCoo, 0, 3);
    grid->addWidget(page.byDate, 1, 0);
    grid->addWidget(page.firstDate, 1, 1);
    grid->addWidget(page.dateA, 1, 2);
    grid->addWidget(page.lastDate, 1, 3);
    layout->addWidget(panel);
    layout->addWidget(label(QStringLiteral("ATENÇÃO"), tab, true));
    for (const QString& text : texts) {
        layout->addWidget(label(text, tab));
    }
    // Enables the COO fields to match the checked COO choice, since toggled fires only on later
    // changes.
    byDateChosen(page, false);
    // page is paper_ or file_, members of the window, so the captured reference lives as long as
    // the window.
    connect(page.byDate, &QRadioButton::toggled, this,
            [this, &page](bool checked) { byDateChosen(page, checked); });
    return tab;
}

// Only the chosen range's pair of fields and its "a" label are enabled; the other pair keeps its
// values.
void TfmFitaDetalhe::byDateChosen(Page& page, bool byDate) {
    page.firstDate->setEnabled(byDate);
    page.lastDate->setEnabled(byDate);
    page.dateA->setEnabled(byDate);
    page.firstCoo->setEnabled(!byDate);
    page.lastCoo->setEnabled(!byDate);
    page.cooA->setEnabled(!byDate);
}

void TfmFitaDetalhe::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A spontaneous show, such as a restore by the window system, and a readout still running both
    // leave the window as it is; only a show by the program resets it.
    if (event->spontaneous() || run_->running()) {
        return;
    }
    lamp_->setVisible(false);
    progress_->clear();
    const QDate today = session_.clock.now().date();
    paper_.lastDate->setDate(today);
    file_.lastDate->setDate(today);
    Link& link = session_.printer.link;
    const PrinterInfo printer = link.printer().snapshot();
    // The date range on the file page is offered only where DetailTapeFilterOffered holds for this
    // model and firmware.
    file_.byDate->setEnabled(
        CmdKR11::DetailTapeFilterOffered(printer.model, printer.firmwareVersion));
    // A disabled Data choice must not stay checked, so COO is forced instead.
    if (!file_.byDate->isEnabled()) {
        file_.byCoo->setChecked(true);
    }
    // The paper page is hidden before any check, so with no printer, or with the printer outside
    // MIT, it stays hidden.
    pages_->setTabVisible(pages_->indexOf(paperTab_), false);
    pages_->setCurrentWidget(fileTab_);
    if (!PrinterPresent(link)) {
        return;
    }
    // The paper page only in technical intervention mode: a status poll, off the window thread.
    auto inMit = std::make_shared<bool>(false);
    // The poll's work and its done callback share the result through a shared bool that each
    // lambda holds, so neither depends on showEvent's stack.
    busy_.start(
        QStringLiteral("Lendo o estado"),
        [inMit](LinkTurn& turn) { *inMit = CmdKR11::InMitMode(turn.link()); },
        [this, inMit] { pages_->setTabVisible(pages_->indexOf(paperTab_), *inMit); });
}

void TfmFitaDetalhe::closeEvent(QCloseEvent* event) {
    // The system close is "Sair": refused while a readout runs, as "Sair" is disabled then.
    if (run_->running() || busy_.running()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void TfmFitaDetalhe::continueClicked() {
    if (!PrinterPresent(session_.printer.link)) {
        session_.messages.error(QStringLiteral("Não existe impressora!"));
        return;
    }
    // The page on top decides which runs; the paper page is only reachable once showEvent has made
    // it visible.
    if (pages_->currentWidget() == paperTab_) {
        printOnPaper();
    } else {
        downloadToFile();
    }
}

// Fills start and end from the page's chosen pair: ddMMyy dates or six-digit COOs.
void TfmFitaDetalhe::range(const Page& page, std::string& start, std::string& end) {
    if (page.byDate->isChecked()) {
        start = dayText(*page.firstDate);
        end = dayText(*page.lastDate);
    } else {
        start = cooText(*page.firstCoo);
        end = cooText(*page.lastCoo);
    }
}

void TfmFitaDetalhe::downloadToFile() {
    const std::optional<QString> path = session_.messages.saveFile(
        {QStringLiteral("Leitura MFD"), QStringLiteral("Arquivo de texto (*.txt)"),
         QStringLiteral("txt"), QString(), QString()});
    // No path means the save dialog was cancelled, and nothing is started.
    if (!path) {
        return;
    }
    Link& link = session_.printer.link;
    const PrinterInfo printer = link.printer().snapshot();
    CmdKR11::DetailTapeRequest request;
    if (CmdKR11::DetailTapeFilterOffered(printer.model, printer.firmwareVersion)) {
        // Where the filter window is offered, cancelling it also cancels the download.
        if (!filters_.choose()) {
            return;
        }
        request.filter = filters_.filter();
    } else {
        // The filtered read on a printer that has no filter window: the boxes as they stand.
        request.filter = filters_.filter();
    }
    // The kind follows the file page's choice, and the range comes from the same page.
    request.kind = file_.byCoo->isChecked() ? CmdKR11::kRangeByCoo : CmdKR11::kRangeByDate;
    range(file_, request.start, request.end);
    const DownloadTarget target{*path, false};
    // The work gets its own copies of request and target for the worker thread. It is stoppable,
    // so "Interromper" is shown.
    run_->start(
        [&link, request, target](LinkTurn&, const ReadoutControl& control) {
            DownloadDetailTape(link, request, target, control);
        },
        true, [this] { emit readoutEnded(); });
}

void TfmFitaDetalhe::printOnPaper() {
    Link& link = session_.printer.link;
    const char kind = paper_.byCoo->isChecked() ? CmdKR11::kRangeByCoo : CmdKR11::kRangeByDate;
    std::string start;
    std::string end;
    range(paper_, start, end);
    run_->start(
        [&link, kind, start, end](LinkTurn&, const ReadoutControl& control) {
            // Checked on the worker while the turn is held, so no other operation runs between the
            // check and the print.
            if (!CmdKR11::InMitMode(link)) {
                link.messages().error(QStringLiteral("Coloque a impressora em MIT!"));
                return;
            }
            // An accepted print holds the link for up to kPrintPauseMs in 500 ms sleeps, checking
            // for a stop before each one. Left alone that is 30 sleeps; a stop ends it after the
            // sleep under way.
            if (CmdKR11::PrintDetailTape(link, kind, start, end)) {
                // The printer is still busy with the paper: keep the link meanwhile.
                for (int waited = 0; waited < kPrintPauseMs && !control.stopRequested();
                     waited += 500) {
                    link.clock().sleepMs(500);
                }
            }
        },
        false, [this] { emit readoutEnded(); });
}

}  // namespace toolkr
