#pragma once

#include <QObject>

class QLineEdit;

namespace toolkr {

// Cash-register entry for the numeric masked fields: each digit typed shifts the field's
// digits one place left and comes in at the right (1, 2, 3 into eight zeros gives 00000123);
// Escape sets every digit to zero; other typing is discarded, while Tab, Enter and the
// arrows keep their usual meaning. Started with "-VED" the fields edit as plain masked fields.
class DigitEntry final : public QObject {
    Q_OBJECT

  public:
    // Gives `field` digit entry when `enabled`; the filter belongs to the field.
    static void install(QLineEdit* field, bool enabled);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    explicit DigitEntry(QLineEdit* field);
    QLineEdit* field_;
};

}  // namespace toolkr
