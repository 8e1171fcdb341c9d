/*
 * Creates Qt controls parented to the given widget and sets each one's object name before
 * returning it. Digit fields start masked and zeroed, with DigitEntry installed. The bitmap choice
 * links its checkbox to its digit, and limitMemo trims a memo after every change.
 */
#include "fiscal/WindowParts.h"

#include "fiscal/DigitEntry.h"
#include "fiscal/DocumentSteps.h"
#include "fiscal/MaskedDigits.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCursor>

namespace toolkr {

namespace {

template <typename T>
T* named(T* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

}  // namespace

QCheckBox* namedCheck(QWidget* parent, const char* name, const QString& text) {
    return named(new QCheckBox(text, parent), name);
}

QRadioButton* namedRadio(QWidget* parent, const char* name, const QString& text) {
    return named(new QRadioButton(text, parent), name);
}

QComboBox* namedList(QWidget* parent, const char* name, int visibleRows) {
    auto* list = named(new QComboBox(parent), name);
    list->setMaxVisibleItems(visibleRows);
    return list;
}

QLineEdit* namedText(QWidget* parent, const char* name, int maxLength, const QString& initial) {
    auto* field = named(new QLineEdit(parent), name);
    field->setMaxLength(maxLength);
    field->setText(initial);
    return field;
}

QLineEdit* namedDigits(QWidget* parent, const char* name, const QString& mask, bool digitEntry) {
    auto* field = named(new QLineEdit(parent), name);
    field->setInputMask(mask);
    setFieldDigits(field, {});
    DigitEntry::install(field, digitEntry);
    return field;
}

QPlainTextEdit* namedMemo(QWidget* parent, const char* name) {
    return named(new QPlainTextEdit(parent), name);
}

char BitmapChoice::value() const {
    return promotionalBitmap(check->isChecked(), digit->text());
}

void BitmapChoice::setAvailable(bool available) {
    check->setEnabled(available);
    // The digit is enabled only while the choice is available and the box is checked.
    digit->setEnabled(available && check->isChecked());
}

BitmapChoice makeBitmapChoice(QWidget* parent) {
    BitmapChoice choice{namedCheck(parent, "cbBmpPromo", QStringLiteral("Bitmap Promocional")),
                        namedText(parent, "meNumBmpPromo", 1, QStringLiteral("1"))};
    // The mask "9" allows one digit. The text is written again after setting the mask so that the
    // field shows "1".
    choice.digit->setInputMask(QStringLiteral("9"));
    choice.digit->setText(QStringLiteral("1"));
    // Starts disabled because the box starts unchecked.
    choice.digit->setEnabled(false);
    // The digit is the connection's context, so the connection ends when the digit is destroyed.
    QObject::connect(choice.check, &QCheckBox::toggled, choice.digit,
                     [digit = choice.digit](bool on) { digit->setEnabled(on); });
    return choice;
}

void limitMemo(QPlainTextEdit* memo, int limit) {
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo, limit] {
        const QString text = memo->toPlainText();
        // setPlainText emits textChanged again, and that second pass finds the text within the
        // limit. With limit 5, pasting "abcdefg" leaves "abcde" with the cursor at its end.
        if (text.size() > limit) {
            memo->setPlainText(text.left(limit));
            memo->moveCursor(QTextCursor::End);
        }
    });
}

}  // namespace toolkr
