/*
 * Builds the "Status Fiscais" window and binds one CircleLamp per kStatusLamps entry by object
 * name. showFor attaches the window to the main window, resets the lamps and starts a reading.
 * readPrinter runs ReadFiscalStatus through BusyWork with both buttons disabled, then fills the
 * window from the result. Closing is refused while a reading runs, and a non-spontaneous hide
 * hides the record date until the next reading.
 */
#include "app/TfmStatus.h"

#include "app/CircleLamp.h"
#include "link/Link.h"
#include "ui/WindowOwner.h"
#include "ui_TfmStatus.h"

#include "link/LinkTurn.h"

#include <QCloseEvent>
#include <QHideEvent>

#include <memory>

namespace toolkr {

TfmStatus::TfmStatus(Link& link)
    : ui_(std::make_unique<Ui::TfmStatus>()), link_(link), busy_(*this, link) {
    ui_->setupUi(this);
    // lamps_ follows the order of kStatusLamps, so index i in applyReading pairs reading.lamps[i]
    // with the matching lamp.
    for (std::size_t i = 0; i < kStatusLamps.size(); ++i) {
        const auto name = kStatusLamps[i].name;
        lamps_[i] = findChild<CircleLamp*>(
            QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
        Q_ASSERT(lamps_[i] != nullptr);
    }
    connect(ui_->btLerImpr, &QPushButton::clicked, this, &TfmStatus::readPrinter);
    connect(ui_->btSair, &QPushButton::clicked, this, &QWidget::hide);
}

TfmStatus::~TfmStatus() = default;

void TfmStatus::showFor(QWidget* mainWindow) {
    // Only the first showing creates the owner, at offset (10, 30); later showings point the same
    // owner at the given main window.
    if (owner_ == nullptr) {
        owner_ = WindowOwner::attach(this, mainWindow, QPoint(10, 30));
    } else {
        owner_->setOwner(mainWindow);
    }
    // The cabinet lamp and its label appear only for models that modelHasCabinetLamp accepts.
    const bool cabinet = modelHasCabinetLamp(link_.printer().model());
    ui_->LedGabinete->setVisible(cabinet);
    ui_->lbGabinete->setVisible(cabinet);
    for (CircleLamp* lamp : lamps_) {
        lamp->setColor(QColor(kLampOff));
    }
    show();
    readPrinter();
}

void TfmStatus::readPrinter() {
    const auto setButtonsEnabled = [this](bool enabled) {
        ui_->btLerImpr->setEnabled(enabled);
        ui_->btSair->setEnabled(enabled);
    };
    // Shared so that the worker's write and the finishing callback's read reach one reading that
    // outlives this call.
    auto reading = std::make_shared<StatusReading>();
    setButtonsEnabled(false);
    const bool started = busy_.start(
        QStringLiteral("Lendo o estado da impressora..."),
        [reading](LinkTurn& turn) { *reading = ReadFiscalStatus(turn.link()); },
        [this, reading, setButtonsEnabled] {
            setButtonsEnabled(true);
            // With no status answer, the lamps stay as they were, which is silver straight after
            // showFor.
            if (reading->answered) {
                applyReading(*reading);
            }
        });
    // If the start is refused, the buttons are enabled again here so they are not left disabled.
    if (!started) {
        setButtonsEnabled(true);
    }
}

void TfmStatus::applyReading(const StatusReading& reading) {
    for (std::size_t i = 0; i < lamps_.size(); ++i) {
        lamps_[i]->setColor(QColor(reading.lamps[i] ? kLampOn : kLampOff));
    }
    ui_->lbCNPJ->setText(reading.cnpj);
    ui_->lbIE->setText(reading.ie);
    ui_->lbIM->setText(reading.im);
    ui_->lbDataUltRegMF->setText(reading.lastFiscalRecord);
    // hideEvent hid this label, so every applied reading shows it again.
    ui_->lbDataUltRegMF->setVisible(true);
}

void TfmStatus::closeEvent(QCloseEvent* event) {
    if (busy_.running()) {
        event->ignore();  // like "Sair", disabled while the printer is read
        return;
    }
    QWidget::closeEvent(event);
}

void TfmStatus::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (event->spontaneous()) {
        return;  // minimised: the window is still open
    }
    // "Sair" and the title bar's close button alike: the date waits for the next reading.
    ui_->lbDataUltRegMF->setVisible(false);
}

}  // namespace toolkr
