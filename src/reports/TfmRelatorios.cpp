#include "reports/TfmRelatorios.h"

#include "app/Session.h"
#include "app/TfmMain.h"
#include "reports/ReportOperations.h"
#include "reports/ReportTurn.h"
#include "ui_TfmRelatorios.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHideEvent>
#include <QShowEvent>

namespace toolkr {

namespace {
const QPoint kOffsetFromMainWindow(15, 25);
}  // namespace

TfmRelatorios::TfmRelatorios(Session& session, TfmMain& mainWindow, QWidget* parent)
    : QWidget(parent),
      session_(session),
      main_(mainWindow),
      ui_(std::make_unique<Ui::TfmRelatorios>()) {
    ui_->setupUi(this);
    setFixedSize(size());
    openers_[QStringLiteral("btLMF")] = nullptr;
    openers_[QStringLiteral("btFitaDetalhe")] = nullptr;

    connect(ui_->btLX, &QPushButton::clicked, this, &TfmRelatorios::startXReading);
    connect(ui_->btRZ, &QPushButton::clicked, this, &TfmRelatorios::startZReduction);
    connect(ui_->btGerencialConf, &QPushButton::clicked, this,
            &TfmRelatorios::startConfigurationReport);
    connect(ui_->btLMF, &QPushButton::clicked, this,
            [this] { openWindow(QStringLiteral("btLMF")); });
    connect(ui_->btFitaDetalhe, &QPushButton::clicked, this,
            [this] { openWindow(QStringLiteral("btFitaDetalhe")); });
    connect(ui_->btSair, &QPushButton::clicked, this, &QWidget::hide);

    main_.addClockLabels(ui_->lbHoraPC, nullptr, nullptr);
    main_.installEventFilter(this);
}

TfmRelatorios::~TfmRelatorios() {
    // A running report may still need the window thread for a message box: keep serving it
    // until the worker has given the link back.
    while (worker_ && worker_->running()) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 50);
    }
    worker_.reset();
    if (showing_) {
        main_.disableClockTick();
        main_.setEnabled(true);
    }
}

bool TfmRelatorios::setWindowOpener(const QString& buttonName, std::function<void()> open) {
    const auto it = openers_.find(buttonName);
    if (it == openers_.end()) {
        return false;
    }
    it->second = std::move(open);
    return true;
}

void TfmRelatorios::openWindow(const QString& buttonName) {
    const auto it = openers_.find(buttonName);
    if (it != openers_.end() && it->second) {
        const std::function<void()> open = it->second;
        open();
    }
}

// --- showing and hiding

void TfmRelatorios::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (event->spontaneous() || showing_) {
        return;  // restored from the task bar: nothing to set up again
    }
    showing_ = true;
    ui_->lbHoraPC->clear();
    main_.enableClockTick();
    main_.setEnabled(false);
    move(main_.pos() + kOffsetFromMainWindow);

    const bool pointers = session_.options.pmfd;
    for (QWidget* label : {ui_->LabelPH1, ui_->LabelPH2, ui_->LabelPL1, ui_->LabelPL2}) {
        label->setVisible(pointers);
    }
    if (session_.link.printer().connected()) {
        // Another report still on the link (it cannot be this window's: it only hides when
        // its reports have ended) keeps the labels as they are.
        if (std::optional<ReportTurn> turn = ReportTurn::take(session_.link)) {
            showLabels(ReadMfdLabels(*turn));
        }
    }
}

void TfmRelatorios::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (event->spontaneous() || !showing_) {
        return;
    }
    showing_ = false;
    main_.disableClockTick();
    main_.setEnabled(true);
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
    startWorker(std::make_unique<ThreadLX>(session_.link));
}

void TfmRelatorios::startZReduction() {
    if (!PrinterPresent(session_.link) || !ConfirmZReduction(session_.messages)) {
        return;
    }
    startWorker(std::make_unique<ThreadRZ>(session_.link));
}

void TfmRelatorios::startConfigurationReport() {
    startWorker(std::make_unique<ThreadConfigReport>(session_.link));
}

void TfmRelatorios::startWorker(std::unique_ptr<ReportWorker> worker) {
    if (worker_) {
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
