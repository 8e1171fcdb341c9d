/*
 * Builds the fiscal memory readout window and runs the reading it sets up. The user picks a CRZ or
 * date range, a complete or simplified reading, and paper or file. continueClicked turns those
 * choices into start and end strings and a kind, then hands ReadoutRun a job that takes a
 * LinkTurn. Each job ends by reading the MFD pointers into the shared labels_, and finished passes
 * them to the setOnReadingEnd callback and emits readingEnded. While a run is going, showEvent
 * leaves the fields alone and closeEvent refuses to close.
 */
#include "reports/TfmLMF.h"

#include "link/CmdKR11.h"
#include "link/LinkTurn.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "reports/ReadoutDownload.h"
#include "reports/ReportOperations.h"
#include "session/Session.h"
#include "ui/WindowOwner.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace toolkr {

namespace {

// Where the window is placed relative to its opener. It is used only when the WindowOwner is first
// attached.
const QPoint kOffsetFromOpener(10, 10);
// Both date editors start at kFirstDay and are limited to kFirstDay..kLastDay. showEvent later
// moves only the last date to today.
const QDate kFirstDay(2004, 1, 1);
const QDate kLastDay(2030, 12, 31);

// A blank field gives 0, because QString::toInt returns 0 when the text is not a number. CmdKR11
// then formats the count.
std::string crzText(const QLineEdit& edit) {
    return CmdKR11::FiscalMemoryCrz(edit.text().trimmed().toInt());
}

}  // namespace

TfmLMF::TfmLMF(Session& session) : QWidget(nullptr), session_(session) {
    setObjectName(QStringLiteral("fmLMF"));
    setWindowTitle(QStringLiteral("Leitura da Memória Fiscal"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Período de leitura:"), this));
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    auto* grid = new QGridLayout(panel);
    byCrz_ = new QRadioButton(QStringLiteral("CRZ"), panel);
    byCrz_->setObjectName(QStringLiteral("rbCRZ"));
    byCrz_->setChecked(true);
    byDate_ = new QRadioButton(QStringLiteral("Data"), panel);
    byDate_->setObjectName(QStringLiteral("rbData"));
    firstCrz_ = new QLineEdit(panel);
    firstCrz_->setObjectName(QStringLiteral("meCRZ_i"));
    lastCrz_ = new QLineEdit(panel);
    lastCrz_->setObjectName(QStringLiteral("meCRZ_f"));
    // In a Qt input mask each 0 allows a digit but does not require one, so a field holds up to
    // four digits.
    for (QLineEdit* edit : {firstCrz_, lastCrz_}) {
        edit->setInputMask(QStringLiteral("0000"));
    }
    crzA_ = new QLabel(QStringLiteral("a"), panel);
    crzA_->setObjectName(QStringLiteral("lbA1"));
    dateA_ = new QLabel(QStringLiteral("a"), panel);
    dateA_->setObjectName(QStringLiteral("lbA2"));
    firstDate_ = new QDateEdit(kFirstDay, panel);
    firstDate_->setObjectName(QStringLiteral("dtpData_i"));
    lastDate_ = new QDateEdit(kFirstDay, panel);
    lastDate_->setObjectName(QStringLiteral("dtpData_f"));
    for (QDateEdit* edit : {firstDate_, lastDate_}) {
        edit->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        edit->setDateRange(kFirstDay, kLastDay);
        edit->setCalendarPopup(true);
    }
    grid->addWidget(byCrz_, 0, 0);
    grid->addWidget(firstCrz_, 0, 1);
    grid->addWidget(crzA_, 0, 2);
    grid->addWidget(lastCrz_, 0, 3);
    grid->addWidget(byDate_, 1, 0);
    grid->addWidget(firstDate_, 1, 1);
    grid->addWidget(dateA_, 1, 2);
    grid->addWidget(lastDate_, 1, 3);
    layout->addWidget(panel);

    simplified_ = new QCheckBox(QStringLiteral("Leitura Resumida"), this);
    simplified_->setObjectName(QStringLiteral("cbLeitResumida"));
    toFile_ = new QCheckBox(QStringLiteral("Em arquivo"), this);
    toFile_->setObjectName(QStringLiteral("cbLeituraEmArquivo"));
    layout->addWidget(simplified_);
    layout->addWidget(toFile_);
    auto* attention = new QLabel(QStringLiteral("ATENÇÃO"), this);
    QFont bold = attention->font();
    bold.setBold(true);
    attention->setFont(bold);
    layout->addWidget(attention);
    layout->addWidget(new QLabel(QStringLiteral("Esse procedimento poderá levar vários"), this));
    layout->addWidget(new QLabel(QStringLiteral("minutos para ser finalizado!"), this));
    progress_ = new QLabel(this);
    progress_->setObjectName(QStringLiteral("lbProgresso"));
    layout->addWidget(progress_);

    auto* buttons = new QHBoxLayout();
    auto* lamp = new QFrame(this);
    lamp->setObjectName(QStringLiteral("LedAtividade"));
    lamp->setFixedSize(12, 12);
    lamp->setStyleSheet(QStringLiteral("background-color: lime; border-radius: 6px;"));
    buttons->addWidget(lamp);
    buttons->addStretch();
    auto* stopButton = new QPushButton(QStringLiteral("Interromper"), this);
    stopButton->setObjectName(QStringLiteral("btInterromper"));
    continueButton_ = new QPushButton(QStringLiteral("Continuar"), this);
    continueButton_->setObjectName(QStringLiteral("btContinuar"));
    leaveButton_ = new QPushButton(QStringLiteral("Sair"), this);
    leaveButton_->setObjectName(QStringLiteral("btSair"));
    buttons->addWidget(stopButton);
    buttons->addWidget(continueButton_);
    buttons->addWidget(leaveButton_);
    layout->addLayout(buttons);

    // Created only after every widget it is given exists. The Continue and Leave buttons are
    // passed along with the stop button, the lamp and the progress label.
    run_ = std::make_unique<ReadoutRun>(session_.printer.link, session_.clock, *lamp, *progress_,
                                        *stopButton,
                                        std::vector<QWidget*>{continueButton_, leaveButton_});
    // toggled fires only on a change, so the starting state (CRZ checked) has to be applied by
    // hand once.
    byDateChosen(false);
    // The two radio buttons share a parent and are auto-exclusive, so watching byDate_ alone
    // covers both choices.
    connect(byDate_, &QRadioButton::toggled, this, &TfmLMF::byDateChosen);
    connect(continueButton_, &QPushButton::clicked, this, &TfmLMF::continueClicked);
    connect(leaveButton_, &QPushButton::clicked, this, &QWidget::hide);
}

// The run is destroyed here, before QWidget's destructor deletes the child widgets it was built
// with.
TfmLMF::~TfmLMF() {
    run_.reset();
}

// The first call attaches a WindowOwner. Later calls change the owner only while the window is
// hidden, so a window already showing keeps its current opener.
void TfmLMF::openFrom(QWidget& opener) {
    if (owner_ == nullptr) {
        owner_ = WindowOwner::attach(this, &opener, kOffsetFromOpener);
    } else if (!isVisible()) {
        owner_->setOwner(&opener);
    }
    show();
    raise();
    activateWindow();
}

void TfmLMF::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous shows come from the window system, not from show(). A show during a run also
    // keeps the fields, so reopening mid-reading does not wipe the progress text.
    if (event->spontaneous() || run_->running()) {
        return;
    }
    firstCrz_->setText(QStringLiteral("0001"));
    lastCrz_->setText(QStringLiteral("2029"));
    // Only the last date is reset, to today by the session clock. The first date, the range choice
    // and the file box keep their last values.
    lastDate_->setDate(session_.clock.now().date());
    simplified_->setVisible(true);
    simplified_->setEnabled(true);
    simplified_->setChecked(false);
    progress_->clear();
}

void TfmLMF::closeEvent(QCloseEvent* event) {
    // A running reading cannot be closed: the close is ignored, not waited on.
    if (run_->running()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void TfmLMF::byDateChosen(bool byDate) {
    dateA_->setEnabled(byDate);
    firstDate_->setEnabled(byDate);
    lastDate_->setEnabled(byDate);
    crzA_->setEnabled(!byDate);
    firstCrz_->setEnabled(!byDate);
    lastCrz_->setEnabled(!byDate);
}

void TfmLMF::continueClicked() {
    Link& link = session_.printer.link;
    if (!PrinterPresent(link)) {
        session_.messages.error(QStringLiteral("Não existe impressora!"));
        return;
    }
    std::string start;
    std::string end;
    // Dates go as ddMMyy, so 5 March 2024 becomes 050324.
    if (byDate_->isChecked()) {
        start = firstDate_->date().toString(QStringLiteral("ddMMyy")).toStdString();
        end = lastDate_->date().toString(QStringLiteral("ddMMyy")).toStdString();
    } else {
        start = crzText(*firstCrz_);
        end = crzText(*lastCrz_);
    }
    const bool simplified = simplified_->isChecked();
    // The kind depends on paper versus file and complete versus simplified. The job copies start
    // and end and shares labels_, so later edits to the fields do not reach it.
    if (!toFile_->isChecked()) {
        const char kind = CmdKR11::FiscalMemoryKind(false, simplified);
        run_->start(
            [&link, kind, start, end, labels = labels_](LinkTurn& turn,
                                                        const ReadoutControl& control) {
                CmdKR11::ReadFiscalMemory(link, kind, start, end, nullptr, control);
                // Whatever the answer: the printer may be printing.
                CmdKR11::PrintEndPolling polling;
                // The print-end wait is given the same stop request as the read.
                polling.stopRequested = control.stopRequested;
                CmdKR11::WaitPrintEnd(link, polling);
                *labels = ReadMfdPointers(turn);
            },
            false, [this] { finished(); });
        return;
    }
    const std::optional<QString> path = session_.messages.saveFile(
        {QStringLiteral("Leitura da Memória Fiscal"), QStringLiteral("Arquivo de texto (*.txt)"),
         QStringLiteral("txt"), QString(), QString()});
    // A cancelled save dialog starts nothing.
    if (!path) {
        return;
    }
    const char kind = CmdKR11::FiscalMemoryKind(true, simplified);
    const DownloadTarget target{*path, false};
    run_->start(
        [&link, kind, start, end, target, labels = labels_](LinkTurn& turn,
                                                            const ReadoutControl& control) {
            // Unlike the paper job, this one has no print-end wait: the pointers are read right
            // after the download.
            DownloadFiscalMemory(link, kind, start, end, target, control);
            *labels = ReadMfdPointers(turn);
        },
        true, [this] { finished(); });
}

// onEnd_ may be unset; readingEnded is emitted either way.
void TfmLMF::finished() {
    if (onEnd_) {
        onEnd_(*labels_);
    }
    emit readingEnded();
}

}  // namespace toolkr
