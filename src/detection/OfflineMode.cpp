/*
 * Handles the offline state: the fixed list of model names for choosing by hand, and the mapping
 * of a chosen name to a model number, status text and checks flag. It also makes the view calls
 * that show no printer. OfflineDetector::start() marks the printer state disconnected and clears
 * its model before showing that state.
 */
#include "detection/OfflineMode.h"

#include "detection/DetectionView.h"
#include "link/Models.h"
#include "link/PrinterState.h"

namespace toolkr {

QStringList offlineModelEntries() {
    return {QStringLiteral("MODELO..."), QStringLiteral("KR-11"),   QStringLiteral("KR-2400"),
            QStringLiteral("KR-11 USB"), QStringLiteral("KR-35 L"), QStringLiteral("KR-35 H"),
            QStringLiteral("KR-35 M"),   QStringLiteral("ORBE 1"),  QStringLiteral("ORBE 2"),
            QStringLiteral("ORBE 3")};
}

OfflineChoice offlineModelChoice(const QString& entry) {
    OfflineChoice choice;
    const ModelEntry* model = modelByName(entry.toStdString());
    // "MODELO..." or any unknown text returns model 0 with only the offline status text.
    if (model == nullptr) {
        choice.statusText = QStringLiteral(" MODO OFFLINE");
        return choice;
    }
    choice.model = model->number;
    choice.statusText = QStringLiteral("  ") +
                        QString::fromLatin1(model->name.data(), qsizetype(model->name.size())) +
                        QStringLiteral("  (MODO OFFLINE)");
    // Only KR-2400 and ORBE 3 enable the checks button.
    choice.chequesEnabled = model->number == ModelKR2400 || model->number == ModelOrbe3;
    return choice;
}

void ShowOfflineMode(DetectionView& view) {
    view.ShowPort(QString());
    view.ShowSpeed(QString());
    view.ShowOfflineModels();
    view.ShowSearchButton(true);
    view.ShowLinkState(LampRed, QStringLiteral(" MODO OFFLINE "), true);
}

void OfflineDetector::start() {
    printer_.setConnected(false);
    printer_.update([](PrinterInfo& info) {
        info.model = ModelNone;
        info.modelCode.clear();
    });
    ShowOfflineMode(view_);
}

}  // namespace toolkr
