#include "reports/TfmRelatorios.h"

#include "link/LinkTurn.h"
#include "reports/ReportOperations.h"
#include "session/Session.h"
#include "ui/ClockDisplay.h"
#include "ui/WindowOwner.h"
#include "ui_TfmRelatorios.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHideEvent>
#include <QShowEvent>

#include <memory>

namespace toolkr {

namespace {
const QPoint kOffsetFromMainWindow(15, 25);
}  // namespace

TfmRelatorios::TfmRelatorios(Session& session, QWidget& opener, ClockDisplay& clock)
    : QWidget(nullptr),
      session_(session),
      main_(opener),
      clock_(clock),
      ui_(std::make_unique<Ui::TfmRelatorios>()),
      busy_(*this, session.printer.link) {
    ui_->setupUi(this);
    setFixedSize(size());

    connect(ui_->btLX, &QPushButton::clicked, this, &TfmRelatorios::startXReading);
    connect(ui_->btRZ, &QPushButton::clicked, this, &TfmRelatorios::startZReduction);
    connect(ui_->btGerencialConf, &QPushButton::clicked, this,
            &TfmRelatorios::startConfigurationReport);
    connect(ui_->btLMF, &QPushButton::clicked, this,
            [this] { openers_.run(ReportsWindowButton::LMF); });
    connect(ui_->btFitaDetalhe, &QPushButton::clicked, this,
            [this] { openers_.run(ReportsWindowButton::FitaDetalhe); });
    connect(ui_->btSair, &QPushButton::clicked, this, &QWidget::hide);

    clock_.addClockLabels(ui_->lbHoraPC, nullptr, nullptr);
    main_.installEventFilter(this);
    WindowOwner::attach(this, &main_, kOffsetFromMainWindow);
}

TfmRelatorios::~TfmRelatorios() {
    // A running report may still need the window thread for a message box: keep serving it
    // until the worker has given the link back.
    while (worker_ && worker_->running()) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 50);
    }
    worker_.reset();
    if (showing_) {
        clock_.disableClockTick();
    }
}

void TfmRelatorios::setWindowOpener(ReportsWindowButton button, std::function<void()> open) {
    openers_.set(button, std::move(open));
}

// --- showing and hiding

void TfmRelatorios::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (event->spontaneous() || showing_) {
        return;  // restored from the task bar: nothing to set up again
    }
    showing_ = true;
    ui_->lbHoraPC->clear();
    clock_.enableClockTick();

    const bool pointers = session_.options.pmfd;
    for (QWidget* label : {ui_->LabelPH1, ui_->LabelPH2, ui_->LabelPL1, ui_->LabelPL2}) {
        label->setVisible(pointers);
    }
    // Another operation still on the link keeps the labels as they are. The reading runs
    // on a worker: a silent printer takes every register's time-out.
    Link& link = session_.printer.link;
    if (link.printer().connected() && !link.turnHeldElsewhere()) {
        auto labels = std::make_shared<MfdLabels>();
        const bool started = busy_.start(
            QStringLiteral("Lendo os registradores da MFD..."),
            [labels](LinkTurn& turn) { *labels = ReadMfdLabels(turn); },
            [this, labels] {
                showLabels(*labels);
                setReportButtonsEnabled(true);
            });
        if (started) {
            setReportButtonsEnabled(false);
        }
    }
}

void TfmRelatorios::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (event->spontaneous() || !showing_) {
        return;
    }
    showing_ = false;
    clock_.disableClockTick();
}

bool TfmRelatorios::eventFilter(QObject* watched, QEvent* event) {
    // Closing the main window ends the program: not in the middle of a report.
    if (watched == &main_ && event->type() == QEvent::Close && reportRunning()) {
        event->ignore();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TfmRelatorios::closeEvent(QCloseEvent* event) {
    // Like "Sair", closing waits for the running report: the main window's other windows
    // must not start exchanges in the middle of it.
    if (reportRunning()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

// --- reports

void TfmRelatorios::startXReading() {
    startWorker(std::make_unique<ThreadLX>(session_.printer.link));
}

void TfmRelatorios::startZReduction() {
    if (!PrinterPresent(session_.printer.link) || !ConfirmZReduction(session_.messages)) {
        return;
    }
    startWorker(std::make_unique<ThreadRZ>(session_.printer.link));
}

void TfmRelatorios::startConfigurationReport() {
    startWorker(std::make_unique<ThreadConfigReport>(session_.printer.link));
}

void TfmRelatorios::startWorker(std::unique_ptr<ReportWorker> worker) {
    if (reportRunning()) {
        return;  // the buttons are disabled while a report runs
    }
    // The end arrives on the worker thread; the window shows it on its own thread. A window
    // destroyed first drops it.
    const bool started = worker->start([this](const ReportWorker::End& end) {
        QMetaObject::invokeMethod(
            this, [this, end] { finishWorker(end); }, Qt::QueuedConnection);
    });
    if (!started) {
        return;
    }
    worker_ = std::move(worker);
    setReportButtonsEnabled(false);
}

void TfmRelatorios::finishWorker(const ReportWorker::End& end) {
    worker_.reset();  // the thread has given the link back and is ending
    showLabels(end.labels);
    setReportButtonsEnabled(true);
    emit reportEnded(end.ok);
}

void TfmRelatorios::setReportButtonsEnabled(bool enabled) {
    for (QWidget* button : {ui_->btLX, ui_->btRZ, ui_->btLMF, ui_->btFitaDetalhe,
                            ui_->btGerencialConf, ui_->btSair}) {
        button->setEnabled(enabled);
    }
}

void TfmRelatorios::showLabels(const MfdLabels& labels) {
    const auto show = [](QLabel* label, const std::optional<QString>& text) {
        if (text) {
            label->setText(*text);
        }
    };
    show(ui_->lbOcupacaoMFD, labels.occupation);
    show(ui_->lbCapacidadeMFD, labels.capacity);
    show(ui_->LabelPL2, labels.lowPointer);
    show(ui_->LabelPH2, labels.highPointer);
}

}  // namespace toolkr
