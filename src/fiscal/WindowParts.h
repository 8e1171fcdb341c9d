#pragma once

// Controls of the non-fiscal document windows, built in code with the object names the
// windows are known by (tests and the macro recorder find them by name).

#include "ui/NamedControls.h"

#include <QString>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace toolkr {

QCheckBox* namedCheck(QWidget* parent, const char* name, const QString& text);
QRadioButton* namedRadio(QWidget* parent, const char* name, const QString& text);
QComboBox* namedList(QWidget* parent, const char* name, int visibleRows = 10);
// A one-line text of at most `maxLength` characters.
QLineEdit* namedText(QWidget* parent, const char* name, int maxLength, const QString& initial = {});
// A numeric field with `mask` (digit positions '9'), all zeros, with cash-register entry
// unless `digitEntry` is false.
QLineEdit* namedDigits(QWidget* parent, const char* name, const QString& mask, bool digitEntry);
QPlainTextEdit* namedMemo(QWidget* parent, const char* name);

// "Bitmap Promocional" with its digit (1..5, "1" at first): the digit is editable only while
// checked; a model without promotional bitmaps has both out of reach.
struct BitmapChoice {
    QCheckBox* check;
    QLineEdit* digit;

    // The digit to send: '0' when unchecked, else the digit, any value outside 1..5 as '1'.
    char value() const;
    void setAvailable(bool available);
};
BitmapChoice makeBitmapChoice(QWidget* parent);

// Keeps `memo` at most `limit` characters, cutting what is typed or pasted beyond.
void limitMemo(QPlainTextEdit* memo, int limit);

}  // namespace toolkr
