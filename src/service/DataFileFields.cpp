/*
 * Finds a data-file field's edit by object name, trying the masked prefix "me" before the plain
 * "ed", so a masked control wins when both exist; null when neither does.
 */
#include "service/DataFileFields.h"

#include <QLineEdit>
#include <QWidget>

namespace toolkr {

QLineEdit* dataFileField(const QWidget& window, const std::string& key) {
    const QString name = QString::fromStdString(key);
    if (auto* edit = window.findChild<QLineEdit*>(QStringLiteral("me") + name)) {
        return edit;
    }
    return window.findChild<QLineEdit*>(QStringLiteral("ed") + name);
}

}  // namespace toolkr
