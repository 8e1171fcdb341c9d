/*
 * Shows the printer's sensors as round lamps and keeps them current while the window is visible. A
 * ThreadSensores worker polls the link and reports each status through a callback, which queues
 * paint onto the window thread. paint maps the status to lamp states with sensorLamps. showEvent
 * starts the worker with a LinkTurn only when the link is open and it is not already running, and
 * hideEvent and the destructor stop it. The drawer request also goes through the worker, so it
 * only works while polling runs.
 */
#include "fiscal/TfmSensores.h"

#include "fiscal/ThreadSensores.h"
#include "fiscal/WindowParts.h"
#include "link/Link.h"
#include "link/PrinterState.h"
#include "platform/Messages.h"
#include "session/Session.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace toolkr {

namespace {

constexpr int kLedSize = 16;

// The check, authentication and OKI cover sensors belong to the models with a document
// station.
bool hasDocumentStation(int model) {
    return model == ModelKR2400 || model == ModelOrbe3;
}

}  // namespace

TfmSensores::TfmSensores(Session& session, QWidget* parent) : QWidget(parent), session_(session) {
    setObjectName(QStringLiteral("TfmSensores"));
    setWindowTitle(QStringLiteral("Teste de Sensores e Acionamentos"));
    auto* grid = new QGridLayout;
    // One lamp and one label per kSensorLamps entry, in that order, so one index addresses the
    // same sensor in leds_, labels_ and lit_.
    for (std::size_t i = 0; i < kSensorLamps.size(); ++i) {
        const SensorLamp& lamp = kSensorLamps[i];
        auto* led = new QLabel(this);
        led->setObjectName(QString::fromLatin1(lamp.object));
        led->setFixedSize(kLedSize, kLedSize);
        auto* label = new QLabel(QString::fromUtf8(lamp.label), this);
        leds_[i] = led;
        labels_[i] = label;
        const int row = static_cast<int>(i);
        grid->addWidget(led, row, 0);
        grid->addWidget(label, row, 1);
        paintLamp(i, false);
    }
    // Indexes 3, 4 and 6 are the check, authentication and OKI cover labels, which showEvent greys
    // out on models without a document station.
    labels_[3]->setObjectName(QStringLiteral("lbCheque"));
    labels_[4]->setObjectName(QStringLiteral("lbAutenticacao"));
    labels_[6]->setObjectName(QStringLiteral("lbTampaOKI"));
    auto* btGaveta = namedButton(this, "btGaveta", QStringLiteral("Acionar Gaveta"));
    auto* btSair = namedButton(this, "btSair", QStringLiteral("Sair"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btGaveta);
    buttons->addWidget(btSair);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    worker_ = std::make_unique<ThreadSensores>(
        session_.printer.link, [this](const StatusNibbles& status) {
            // Painted on the window thread; dropped when the window is gone.
            QMetaObject::invokeMethod(
                this, [this, status] { paint(status); }, Qt::QueuedConnection);
        });
    connect(btGaveta, &QPushButton::clicked, this, &TfmSensores::openDrawer);
    connect(btSair, &QPushButton::clicked, this, &QWidget::hide);
}

TfmSensores::~TfmSensores() {
    // Stopped here, before the window's members are destroyed.
    worker_->stop();
}

bool TfmSensores::polling() const {
    return worker_->running();
}

void TfmSensores::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The model is read on every show, so the lamps follow whatever model the link reports at that
    // moment.
    const int model = session_.printer.link.printer().model();
    const bool cabinet = cabinetLampShown(model);
    leds_[kCabinetSensorLamp]->setVisible(cabinet);
    labels_[kCabinetSensorLamp]->setVisible(cabinet);
    for (const std::size_t i : {std::size_t{3}, std::size_t{4}, std::size_t{6}}) {
        labels_[i]->setEnabled(hasDocumentStation(model));
    }
    Link& link = session_.printer.link;
    // A second show while polling, or a closed link, leaves the worker as it is.
    if (worker_->running() || !link.isOpen()) {
        return;
    }
    // The turn is moved into the worker, which keeps it while polling; with no turn the worker
    // stays stopped.
    if (std::optional<LinkTurn> turn = link.turnOrTell()) {
        worker_->start(std::move(*turn));
    }
}

void TfmSensores::hideEvent(QHideEvent* event) {
    // Polling stops whenever the window hides.
    worker_->stop();
    QWidget::hideEvent(event);
}

void TfmSensores::paint(const StatusNibbles& status) {
    const SensorLampStates lit = sensorLamps(status);
    for (std::size_t i = 0; i < lit.size(); ++i) {
        paintLamp(i, lit[i]);
    }
}

void TfmSensores::paintLamp(std::size_t index, bool lit) {
    lit_[index] = lit;
    const QColor colour = lit ? QColor(0, 128, 0) : QColor(192, 192, 192);
    // A radius of half the 16-pixel side, 8px, makes each lamp a circle; green when lit, grey
    // otherwise, with lit_ kept in step for lamps().
    leds_[index]->setStyleSheet(QStringLiteral("background-color: %1; border-radius: %2px;")
                                    .arg(colour.name())
                                    .arg(kLedSize / 2));
}

void TfmSensores::openDrawer() {
    // Both checks are needed because the worker carries out the drawer request; without them the
    // error message is shown instead.
    if (!session_.printer.link.isOpen() || !worker_->running()) {
        session_.messages.error(QStringLiteral("Não existe impressora!"));
        return;
    }
    worker_->requestDrawer();
}

}  // namespace toolkr
