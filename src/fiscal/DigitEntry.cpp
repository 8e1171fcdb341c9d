/*
 * Gives a QLineEdit cash-register digit entry through an event filter that the field itself owns.
 * The filter lets navigation keys through. It handles Escape and single digits itself by rewriting
 * the field's digits with setFieldDigits. It swallows every other key press, so the field's digit
 * count never changes.
 */
#include "fiscal/DigitEntry.h"

#include "fiscal/MaskedDigits.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace toolkr {

namespace {

// Keys that move the focus, press the default button or move the cursor: never the digits.
bool passesThrough(int key) {
    // Returning true lets the field handle these keys as usual. Modifier keys pressed alone pass
    // too, so combinations such as Shift+Tab still reach the field.
    switch (key) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_Meta:
            return true;
        default:
            return false;
    }
}

}  // namespace

// The field is the QObject parent, so the filter is deleted together with the field.
DigitEntry::DigitEntry(QLineEdit* field) : QObject(field), field_(field) {}

void DigitEntry::install(QLineEdit* field, bool enabled) {
    if (enabled) {
        // When not enabled nothing is installed, and the field keeps its plain masked editing.
        field->installEventFilter(new DigitEntry(field));
    }
}

bool DigitEntry::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses on this field are taken over; releases, mouse and other events go the
    // default way.
    if (watched != field_ || event->type() != QEvent::KeyPress) {
        return QObject::eventFilter(watched, event);
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    if (passesThrough(key->key())) {
        return false;
    }
    if (field_->isReadOnly() || !field_->isEnabled()) {
        // A read-only or disabled field swallows the key, so its digits stay as they are.
        return true;
    }
    const QString typed = key->text();
    const QString digits = fieldDigits(field_);
    if (key->key() == Qt::Key_Escape) {
        // The zeros are as many as the field's digits, so the length stays the same.
        setFieldDigits(field_, QString(digits.size(), QLatin1Char('0')));
    } else if (typed.size() == 1 && typed[0].isDigit() && !digits.isEmpty()) {
        // The leftmost digit drops out and the new one comes in at the right: "00000012" plus '3'
        // gives "00000123". A field with no digits ignores typing.
        setFieldDigits(field_, digits.mid(1) + typed);
        const auto length = static_cast<int>(field_->displayText().size());
        // The last displayed character is selected, which keeps the newest digit highlighted at
        // the right end.
        field_->setSelection(length - 1, 1);
    }
    // Every other key, including Backspace and Delete, is consumed without reaching the field.
    return true;
}

}  // namespace toolkr
