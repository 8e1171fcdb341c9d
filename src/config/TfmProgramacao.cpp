/*
 * Builds the printer initialization window in code. It collects a configuration file, an ECF
 * number and the send options, and hands them to worker_, which runs the send while holding the
 * link's turn. The worker reports back through callbacks. Progress and the final report are queued
 * onto the window thread, while the taxpayer registration blocks the worker until the window
 * thread answers. active_ marks a run in progress and refuses closing; closing_ makes late
 * callbacks do nothing during destruction; showing_ pairs the clock tick with real shows and
 * hides.
 */
#include "config/TfmProgramacao.h"

#include "config/ConfigRecord.h"
#include "config/EcfNumbering.h"
#include "config/SendSummary.h"
#include "config/logo/LogoBitmap.h"
#include "config/logo/LogoOperations.h"
#include "link/Link.h"
#include "link/PrinterState.h"
#include "platform/Messages.h"
#include "session/Session.h"
#include "ui/ClockDisplay.h"
#include "ui/NamedControls.h"
#include "ui/WindowOwner.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QVBoxLayout>

namespace toolkr {

namespace {

// 30 pixels above the main window's top edge, at its left edge.
const QPoint kOffsetFromMainWindow(0, -30);

// The box is owned by parent, carries the given object name, and starts checked or unchecked from
// on.
QCheckBox* namedCheckBox(QWidget* parent, const char* name, const QString& caption, bool on) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(on);
    return box;
}

QLineEdit* namedReadOnlyEdit(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setReadOnly(true);
    return edit;
}

// Dialog request for .c2k configuration files, opening in the session's configuration work folder.
FileDialogRequest configDialog(const Session& session) {
    return {QStringLiteral("Configurações"), QStringLiteral("Arquivo de configuração (*.c2k)"),
            QStringLiteral("c2k"), session.workFolder(WorkFolder::Configuration), QString()};
}

}  // namespace

// Qt::CustomizeWindowHint with only WindowTitleHint gives a title bar without minimize, maximize
// or close buttons.
TfmProgramacao::TfmProgramacao(Session& session, QWidget& opener, ClockDisplay& clock,
                               ProgramacaoHooks hooks)
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::CustomizeWindowHint),
      session_(session),
      clock_(clock),
      hooks_(std::move(hooks)),
      worker_(session) {
    setObjectName(QStringLiteral("TfmProgramacao"));
    setWindowTitle(QStringLiteral("Iniciação da Impressora"));

    edArqConf_ = namedReadOnlyEdit(this, "edArqConf");
    auto* btOpenArqConf = namedButton(this, "btOpenArqConf", QStringLiteral("..."));
    // The validator accepts zero to three digits, so an empty or short number can stand until
    // leaveEcfNumber pads it; for example, 7 becomes 007.
    meNumECF_ = new QLineEdit(QStringLiteral("001"), this);
    meNumECF_->setObjectName(QStringLiteral("meNumECF"));
    meNumECF_->setMaxLength(3);
    meNumECF_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,3}")), meNumECF_));
    cbIncremento_ =
        namedCheckBox(this, "cbIncremento", QStringLiteral("Incremento Automático"), false);
    cbCliche_ = namedCheckBox(this, "cbCliche", QStringLiteral("Enviar Clichê"), true);
    cbHorarioVerao_ =
        namedCheckBox(this, "cbHorarioVerao", QStringLiteral("Programar Horário de Verão"), false);
    cbLogotipo_ = namedCheckBox(this, "cbLogotipo", QStringLiteral("Enviar Logotipo"), false);
    edArqLogotipo_ = namedReadOnlyEdit(this, "edArqLogotipo");
    btLogotipo_ = namedButton(this, "btLogotipo", QStringLiteral("..."));
    auto* btHelp = namedButton(this, "btHelp", QStringLiteral("?"));
    cbArqBancos_ = namedCheckBox(this, "cbArqBancos", QStringLiteral("Enviar Tab. Bancos"), true);
    edArqBancos_ = namedReadOnlyEdit(this, "edArqBancos");
    btArqBancos_ = namedButton(this, "btArqBancos", QStringLiteral("..."));
    cbGeraArqConf_ = namedCheckBox(this, "cbGeraArqConf",
                                   QStringLiteral("Gerar Arquivo .C2K com Núm. de Série"), false);
    lbMSG_ = new QLabel(QStringLiteral("Aguarde..."), this);
    lbMSG_->setObjectName(QStringLiteral("lbMSG"));
    progressBar_ = new QProgressBar(this);
    progressBar_->setObjectName(QStringLiteral("ProgressBar"));
    // The bar spans kSendSteps × kSendStepSize units, and the worker's progress values are set on
    // it directly.
    progressBar_->setRange(0, kSendSteps * kSendStepSize);
    lbHoraPC_ = new QLabel(this);
    lbHoraPC_->setObjectName(QStringLiteral("lbHoraPC"));
    btProceder_ = namedButton(this, "btProceder", QStringLiteral("Continuar"));
    btParar_ = namedButton(this, "btParar", QStringLiteral("Parar"));
    btSair_ = namedButton(this, "btSair", QStringLiteral(" Sair"));
    memoResumo_ = new QPlainTextEdit(this);
    memoResumo_->setObjectName(QStringLiteral("memoResumo"));
    memoResumo_->setReadOnly(true);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Arq. de Configuração:"), this), 0, 0);
    grid->addWidget(edArqConf_, 0, 1);
    grid->addWidget(btOpenArqConf, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Num. do ECF: "), this), 1, 0);
    grid->addWidget(meNumECF_, 1, 1);
    grid->addWidget(cbIncremento_, 2, 0, 1, 3);
    grid->addWidget(cbCliche_, 3, 0, 1, 3);
    grid->addWidget(cbHorarioVerao_, 4, 0, 1, 3);
    grid->addWidget(cbLogotipo_, 5, 0);
    grid->addWidget(edArqLogotipo_, 5, 1);
    grid->addWidget(btLogotipo_, 5, 2);
    grid->addWidget(new QLabel(QStringLiteral("(.BIN ou .BMP)"), this), 6, 1);
    grid->addWidget(btHelp, 6, 2);
    grid->addWidget(cbArqBancos_, 7, 0);
    grid->addWidget(edArqBancos_, 7, 1);
    grid->addWidget(btArqBancos_, 7, 2);
    grid->addWidget(cbGeraArqConf_, 8, 0, 1, 3);
    auto* clockRow = new QHBoxLayout;
    clockRow->addWidget(new QLabel(QStringLiteral("Relógio PC:"), this));
    clockRow->addWidget(lbHoraPC_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btProceder_);
    buttons->addWidget(btParar_);
    buttons->addWidget(btSair_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(lbMSG_);
    layout->addWidget(progressBar_);
    layout->addWidget(memoResumo_);
    layout->addLayout(clockRow);
    layout->addLayout(buttons);
    // Starts in the idle layout: message, bar and Parar hidden, Continuar and Sair enabled.
    showSending(false);

    connect(btOpenArqConf, &QPushButton::clicked, this, &TfmProgramacao::chooseConfigFile);
    connect(btLogotipo_, &QPushButton::clicked, this, &TfmProgramacao::chooseLogo);
    connect(btHelp, &QPushButton::clicked, this,
            [this] { session_.messages.notice(logoHelpText(), logoHelpTitle()); });
    connect(btArqBancos_, &QPushButton::clicked, this, &TfmProgramacao::chooseBankFile);
    connect(meNumECF_, &QLineEdit::editingFinished, this, &TfmProgramacao::leaveEcfNumber);
    connect(btProceder_, &QPushButton::clicked, this, &TfmProgramacao::proceed);
    // Parar only asks the worker to stop. The buttons come back when finished is delivered to
    // finish.
    connect(btParar_, &QPushButton::clicked, this, [this] { worker_.stop(); });
    connect(btSair_, &QPushButton::clicked, this, &QWidget::hide);

    // lbHoraPC shows the PC clock; ticking is enabled only while the window is showing.
    clock_.addClockLabels(lbHoraPC_, nullptr, nullptr);
    WindowOwner::attach(this, &opener, kOffsetFromMainWindow);
}

TfmProgramacao::~TfmProgramacao() {
    // Set first, so a taxpayer request or a finish delivered during the wait below does nothing
    // with the window being destroyed.
    closing_ = true;
    worker_.stop();
    // The worker may be showing a box through the window thread: serve it until the command
    // in flight has its answer and the worker is done.
    while (worker_.running()) {
        // WaitForMoreEvents blocks instead of spinning while nothing is queued. User input is
        // excluded, so no control of this window acts meanwhile.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                        QEventLoop::WaitForMoreEvents);
    }
    // Balances the enableClockTick of showEvent when the window is destroyed while still showing.
    if (showing_) {
        clock_.disableClockTick();
    }
}

// Enables or disables the three bank-table controls together and sets the box to match, so a
// disabled table is also unchecked.
void TfmProgramacao::enableBankTable(bool enabled) {
    for (QWidget* control :
         {static_cast<QWidget*>(cbArqBancos_), static_cast<QWidget*>(edArqBancos_),
          static_cast<QWidget*>(btArqBancos_)}) {
        control->setEnabled(enabled);
    }
    cbArqBancos_->setChecked(enabled);
}

// --- showing and hiding

void TfmProgramacao::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous shows come from the window system, such as a restore from minimized. The
    // showing_ check keeps enableClockTick from being called twice for one showing.
    if (event->spontaneous() || showing_) {
        return;  // restored from the task bar: the same showing goes on
    }
    showing_ = true;
    lbHoraPC_->clear();
    clock_.enableClockTick();
    // Unchecked when no daylightSaving hook is set; otherwise preset from the hook at every
    // showing.
    cbHorarioVerao_->setChecked(hooks_.daylightSaving && hooks_.daylightSaving());
    const QString folder = session_.workFolder(WorkFolder::Configuration);
    // The folder is created if missing, and the bank file is reset to bancos.txt in it at every
    // showing, replacing any file chosen earlier.
    QDir().mkpath(folder);
    edArqBancos_->setText(QDir(folder).filePath(QStringLiteral("bancos.txt")));
}

void TfmProgramacao::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Mirrors showEvent: only a real hide ending a showing stops the tick, so enable and disable
    // stay paired.
    if (event->spontaneous() || !showing_) {
        return;
    }
    showing_ = false;
    clock_.disableClockTick();
}

void TfmProgramacao::closeEvent(QCloseEvent* event) {
    // Closing is "Sair", which waits for the run to end.
    if (active_) {
        // Refused while active_, so the window stays while the worker may still call back into it;
        // finish clears active_.
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

// --- choosing files

void TfmProgramacao::chooseConfigFile() {
    // A cancelled dialog, an unopenable file or an undecodable one clears the path. Only a decoded
    // file is shown, and its ECF number is loaded and padded through leaveEcfNumber.
    const std::optional<QString> path = session_.messages.openFile(configDialog(session_));
    if (!path) {
        edArqConf_->clear();
        return;
    }
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly)) {
        session_.messages.error(QStringLiteral("Arquivo de Configuração Inexistente"),
                                QStringLiteral("Erro"));
        edArqConf_->clear();
        return;
    }
    // Decoded here only to check the file and take its ECF number; proceed opens and decodes it
    // again from the path.
    const ConfigReadResult read = decodeConfigRecord(file.readAll());
    if (!read.record) {
        session_.messages.error(read.problem, QStringLiteral("Erro"));
        edArqConf_->clear();
        return;
    }
    edArqConf_->setText(*path);
    meNumECF_->setText(QString::fromStdString(read.record->ecfNumber));
    leaveEcfNumber();
}

void TfmProgramacao::chooseLogo() {
    const std::optional<QString> path = session_.messages.openFile(
        {QStringLiteral("Logotipo"), QStringLiteral("Arquivo de logotipo (*.bmp)"),
         QStringLiteral("bmp"), session_.workFolder(WorkFolder::Configuration), QString()});
    if (!path) {
        edArqLogotipo_->clear();
        return;
    }
    edArqLogotipo_->setText(*path);
    // The path stays in the field whatever CheckChosenLogo reports.
    CheckChosenLogo(session_.messages, *path);
}

void TfmProgramacao::chooseBankFile() {
    const std::optional<QString> path = session_.messages.openFile(
        {QStringLiteral("Tabela de Bancos"), QStringLiteral("Arquivo de configuração (*.txt)"),
         QStringLiteral("txt"), session_.workFolder(WorkFolder::Configuration), QString()});
    if (path) {
        edArqBancos_->setText(*path);
    } else {
        edArqBancos_->clear();
    }
}

void TfmProgramacao::leaveEcfNumber() {
    const QString typed = meNumECF_->text();
    // Pads on the left to three digits before ecfNumberOnLeave; for example, 5 becomes 005.
    // rightJustified does not truncate, so longer text from a file is kept whole.
    meNumECF_->setText(ecfNumberOnLeave(typed.rightJustified(3, QLatin1Char('0'))));
}

// --- the run

void TfmProgramacao::proceed() {
    // The checks come before the turn is taken: a connected printer, an openable file and a
    // decodable record. Each failure shows an error and starts nothing.
    Link& link = session_.printer.link;
    if (!link.printer().connected()) {
        session_.messages.error(QStringLiteral("Não existe impressora!"), QStringLiteral("Erro"));
        return;
    }
    QFile file(edArqConf_->text());
    if (edArqConf_->text().isEmpty() || !file.open(QIODevice::ReadOnly)) {
        session_.messages.error(QStringLiteral("Arquivo de Configuração Inexistente"),
                                QStringLiteral("Erro"));
        return;
    }
    ConfigReadResult read = decodeConfigRecord(file.readAll());
    if (!read.record) {
        session_.messages.error(read.problem, QStringLiteral("Erro"));
        return;
    }
    // An empty result ends proceed with nothing started. A turn obtained is moved into the worker,
    // which holds it for the whole run.
    std::optional<LinkTurn> turn = link.turnOrTell();
    if (!turn) {
        return;
    }
    // Pads the number before it is copied into the options, so a number typed but not yet left is
    // padded too.
    leaveEcfNumber();
    SendOptions options;
    options.ecfNumber = meNumECF_->text();
    options.increment = cbIncremento_->isChecked();
    options.sendHeader = cbCliche_->isChecked();
    options.daylightSavingInForce = hooks_.daylightSaving && hooks_.daylightSaving();
    options.programDaylightSaving = cbHorarioVerao_->isChecked();
    options.sendLogo = cbLogotipo_->isChecked();
    options.logoFile = edArqLogotipo_->text();
    // A bank table disabled through enableBankTable is never sent, even if its box was checked
    // earlier.
    options.sendBankTable = cbArqBancos_->isEnabled() && cbArqBancos_->isChecked();
    options.bankFile = edArqBancos_->text();
    // copyFolder stays empty when generating the .c2k copy is off.
    if (cbGeraArqConf_->isChecked()) {
        options.copyFolder = session_.workFolder(WorkFolder::Configuration);
    }

    ThreadProgramacao::Callbacks callbacks;
    // progress and finished run on the worker. They queue the window work onto this object's
    // thread, so widgets are touched only there, and they copy their values because the worker's
    // may be gone when the queued call runs.
    callbacks.progress = [this](int step, int progress, const QString& item) {
        QMetaObject::invokeMethod(
            this, [this, step, progress, item] { showProgress(step, progress, item); },
            Qt::QueuedConnection);
    };
    callbacks.recordTaxpayer = [this] { return recordTaxpayerModally(); };
    callbacks.finished = [this](const SendReport& report) {
        QMetaObject::invokeMethod(
            this, [this, report] { finish(report); }, Qt::QueuedConnection);
    };
    // Set before start, so a close attempt during the run is refused; only finish sets it back.
    active_ = true;
    memoResumo_->clear();
    showSending(true);
    showProgress(0, 0, QString());
    worker_.start(std::move(*turn), std::move(*read.record), std::move(options),
                  std::move(callbacks));
}

bool TfmProgramacao::recordTaxpayerModally() {
    // On the worker: the taxpayer window is the window thread's, and the worker waits for it.
    bool recorded = false;
    // BlockingQueuedConnection runs the lambda on the window thread and waits for it, so recorded
    // can live on the worker's stack. Called from the window thread itself, this would deadlock.
    QMetaObject::invokeMethod(
        this,
        [this, &recorded] {
            // Answers false without asking when the window is closing or no hook is set.
            recorded = !closing_ && hooks_.recordTaxpayer && hooks_.recordTaxpayer();
        },
        Qt::BlockingQueuedConnection);
    return recorded;
}

void TfmProgramacao::showProgress(int step, int progress, const QString& item) {
    // Steps below 1 are shown as 1. For example, the initial call with step 0 shows passo 1 with
    // step 1's name, since the item is empty.
    const int shownStep = std::max(step, 1);
    lbMSG_->setText(QStringLiteral("Aguarde... passo %1 de %2: %3")
                        .arg(shownStep)
                        .arg(kSendSteps)
                        .arg(item.isEmpty() ? sendStepName(shownStep) : item));
    progressBar_->setValue(progress);
}

void TfmProgramacao::finish(const SendReport& report) {
    // During destruction the report is dropped and active_ is left as it is.
    if (closing_) {
        return;
    }
    active_ = false;
    showSending(false);
    memoResumo_->setPlainText(sendSummaryText(report));
    // Only a non-empty next number replaces the field, so a run that produced none keeps the
    // current number.
    if (!report.nextEcfNumber.isEmpty()) {
        meNumECF_->setText(report.nextEcfNumber);
    }
    if (!report.statusText.isEmpty() && hooks_.showStatusLine) {
        hooks_.showStatusLine(report.statusText);
    }
}

void TfmProgramacao::showSending(bool on) {
    lbMSG_->setVisible(on);
    progressBar_->setVisible(on);
    btParar_->setVisible(on);
    btParar_->setEnabled(on);
    // Continuar and Sair take the opposite state to the sending controls, so a second run cannot
    // start and Sair cannot hide the window while a run is active.
    btProceder_->setEnabled(!on);
    btSair_->setEnabled(!on);
}

}  // namespace toolkr
