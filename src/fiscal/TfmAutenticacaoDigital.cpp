/*
 * Builds a window where a document's digital authentication is typed in fixed-length groups, one
 * line edit per group, and shows the CNPJ, COO and date of final issue decoded from the joined
 * text. Editing a group upper-cases it and moves the focus on once it is full. Any change to a
 * group, and each showing of the window, clears the result labels, so they never show values
 * decoded from a different code. "Recuperar" joins the groups in order and hands them to
 * DecodeDigitalAuthentication; a failure shows its message, and a success fills the labels and
 * beeps.
 */
#include "fiscal/TfmAutenticacaoDigital.h"

#include "fiscal/DigitalAuthentication.h"
#include "fiscal/WindowParts.h"
#include "platform/Messages.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace toolkr {

namespace {

// The result labels can be selected with the mouse, so the decoded values can be copied out.
QLabel* namedLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

}  // namespace

TfmAutenticacaoDigital::TfmAutenticacaoDigital(Messages& messages, QWidget* parent)
    : QWidget(parent), messages_(messages) {
    setObjectName(QStringLiteral("TfmAutenticacaoDigital"));
    setWindowTitle(QStringLiteral("Autenticação Digital de Documetos"));
    auto* heading = new QLabel(
        QStringLiteral("Recuperação das informações contidas na Autenticação Digital"), this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Autenticação:"), this));
    // groups_ has nine slots and kDigitalAuthenticationGroups[i] gives each field's length, so
    // that table must have at least nine entries; the object names run from MaskEdit1 to
    // MaskEdit9.
    for (std::size_t i = 0; i < groups_.size(); ++i) {
        const QByteArray name = "MaskEdit" + QByteArray::number(static_cast<int>(i) + 1);
        const int length = kDigitalAuthenticationGroups[i];
        QLineEdit* field = namedText(this, name.constData(), length);
        // Sized for one character more than the group, using 'W' as a wide glyph: a 4-character
        // group is given the width of "WWWWW".
        field->setMinimumWidth(field->fontMetrics().horizontalAdvance(QString(length + 1, 'W')));
        row->addWidget(field);
        groups_[i] = field;
        // textEdited fires only on user edits, not on setText, so the upper-casing in edited()
        // does not call itself again. textChanged fires on both, so text set from code also clears
        // the results.
        connect(field, &QLineEdit::textEdited, this, [this, i] { edited(static_cast<int>(i)); });
        connect(field, &QLineEdit::textChanged, this, &TfmAutenticacaoDigital::clearResults);
    }
    btProceder_ = namedButton(this, "btProceder", QStringLiteral("Recuperar"));
    auto* btSair = namedButton(this, "btSair", QStringLiteral("Sair"));
    lbCNPJ_ = namedLabel(this, "lbCNPJ");
    lbCOO_ = namedLabel(this, "lbCOO");
    lbDataEmissao_ = namedLabel(this, "lbDataEmissao");

    auto* results = new QFormLayout;
    results->addRow(QStringLiteral("CNPJ:"), lbCNPJ_);
    results->addRow(QStringLiteral("COO:"), lbCOO_);
    results->addRow(QStringLiteral("Data Final Emissão:"), lbDataEmissao_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btProceder_);
    buttons->addWidget(btSair);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(row);
    layout->addLayout(results);
    layout->addLayout(buttons);

    connect(btProceder_, &QPushButton::clicked, this, &TfmAutenticacaoDigital::recover);
    connect(btSair, &QPushButton::clicked, this, &QWidget::hide);
}

void TfmAutenticacaoDigital::showEvent(QShowEvent* event) {
    clearResults();
    QWidget::showEvent(event);
}

// Typed letters go in upper case; a full group hands the focus on, the last to "Recuperar".
void TfmAutenticacaoDigital::edited(int index) {
    QLineEdit* field = groups_[static_cast<std::size_t>(index)];
    const QString upper = field->text().toUpper();
    // setText moves the cursor to the end, so the position is put back to keep mid-field typing in
    // place.
    if (upper != field->text()) {
        const int cursor = field->cursorPosition();
        field->setText(upper);
        field->setCursorPosition(cursor);
    }
    // Focus moves only once the group holds as many characters as the field's maximum length.
    if (field->text().size() < field->maxLength()) {
        return;
    }
    // Filling index 8, the ninth group, moves the focus to "Recuperar".
    if (index + 1 < static_cast<int>(groups_.size())) {
        groups_[static_cast<std::size_t>(index) + 1]->setFocus();
    } else {
        btProceder_->setFocus();
    }
}

void TfmAutenticacaoDigital::clearResults() {
    lbCNPJ_->clear();
    lbCOO_->clear();
    lbDataEmissao_->clear();
}

void TfmAutenticacaoDigital::recover() {
    // The groups are joined with no separator, so an empty or short group makes the decoder see a
    // shorter string.
    QString code;
    for (const QLineEdit* field : groups_) {
        code += field->text();
    }
    const DigitalAuthenticationResult result = DecodeDigitalAuthentication(code);
    if (!result.values) {
        messages_.error(result.message, QStringLiteral("Erro"));
        return;
    }
    lbCNPJ_->setText(result.values->cnpj);
    lbCOO_->setText(result.values->coo);
    lbDataEmissao_->setText(result.values->issued);
    messages_.beep();
}

}  // namespace toolkr
