#include "app/TfmStatus.h"

#include "app/CircleLamp.h"
#include "link/Link.h"
#include "ui/WindowOwner.h"
#include "ui_TfmStatus.h"

#include <QApplication>
#include <QHideEvent>

namespace toolkr {

TfmStatus::TfmStatus(Link& link) : ui_(std::make_unique<Ui::TfmStatus>()), link_(link) {
    ui_->setupUi(this);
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
    if (owner_ == nullptr) {
        owner_ = WindowOwner::attach(this, mainWindow, QPoint(10, 30));
    } else {
        owner_->setOwner(mainWindow);
    }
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
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const StatusReading reading = ReadFiscalStatus(link_);
    QApplication::restoreOverrideCursor();
    if (reading.answered) {
        applyReading(reading);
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
    ui_->lbDataUltRegMF->setVisible(true);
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
