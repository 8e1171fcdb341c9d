/*
 * Closing form: collects the additional-coupon choice, a promotional bitmap number and a message
 * of up to nine lines, and passes them to closeStep. Lambdas in the constructor cap the message
 * length and keep the bitmap number in range. The event filter stops Enter at the ninth line, and
 * setModelFeatures decides whether the bitmap can be chosen.
 */
#include "fiscal/TfmFechamento.h"

#include "fiscal/ClosingCommands.h"
#include "fiscal/CouponSteps.h"
#include "fiscal/MaskedDigits.h"
#include "fiscal/PrinterText.h"
#include "session/Session.h"
#include "ui_TfmFechamento.h"

#include <QKeyEvent>

namespace toolkr {

namespace {
// The most lines the message may hold; eventFilter compares the memo's block count with it.
constexpr int kMessageLines = 9;
constexpr int kLastBitmap = 5;
}  // namespace

TfmFechamento::TfmFechamento(Session& session, QWidget* parent)
    : QWidget(parent), session_(session), ui_(std::make_unique<Ui::TfmFechamento>()) {
    ui_->setupUi(this);
    ui_->meNumBmpPromo->setText(QStringLiteral("1"));
    ui_->memoMSG->installEventFilter(this);

    // At most 619 characters in the message.
    connect(ui_->memoMSG, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = ui_->memoMSG->toPlainText();
        if (text.size() > static_cast<qsizetype>(kDocumentTextLimit)) {
            ui_->memoMSG->setPlainText(text.left(static_cast<qsizetype>(kDocumentTextLimit)));
            ui_->memoMSG->moveCursor(QTextCursor::End);
        }
    });
    connect(ui_->cbBmpPromo, &QCheckBox::toggled, ui_->meNumBmpPromo, &QWidget::setEnabled);
    // The printer holds bitmaps 1 to 5; anything else becomes 1.
    connect(ui_->meNumBmpPromo, &QLineEdit::textChanged, this, [this](const QString& text) {
        // An empty field counts as 1 and is left empty; text that toInt cannot read gives 0 and is
        // reset. Example: "7" or "0" becomes "1", and the textChanged fired by that reset then
        // passes.
        const int bitmap = text.trimmed().isEmpty() ? 1 : text.trimmed().toInt();
        if (bitmap < 1 || bitmap > kLastBitmap) {
            ui_->meNumBmpPromo->setText(QStringLiteral("1"));
        }
    });
    connect(ui_->btProceder, &QPushButton::clicked, this, &TfmFechamento::send);
    connect(ui_->btLimparVenda, &QPushButton::clicked, ui_->memoMSG, &QPlainTextEdit::clear);
    connect(ui_->btSair, &QPushButton::clicked, this, &QWidget::hide);
}

TfmFechamento::~TfmFechamento() = default;

void TfmFechamento::setModelFeatures(const FiscalModelFeatures& features) {
    // setChecked emits toggled only on a change, so the number field is also disabled explicitly.
    ui_->cbBmpPromo->setChecked(false);
    ui_->cbBmpPromo->setEnabled(features.promotionalBitmap);
    ui_->meNumBmpPromo->setEnabled(false);
}

bool TfmFechamento::eventFilter(QObject* watched, QEvent* event) {
    // Enter starts no tenth line.
    if (watched == ui_->memoMSG && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
            ui_->memoMSG->document()->blockCount() >= kMessageLines) {
            // Example: with nine lines the memo has nine blocks, so Enter is consumed here and
            // never reaches the memo.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TfmFechamento::send() {
    // Unchecked means the closing carries no bitmap; checked with an empty field means bitmap 1.
    int bitmap = CmdKR11::kNoPromotionalBitmap;
    if (ui_->cbBmpPromo->isChecked()) {
        const QString digit = typedDigits(ui_->meNumBmpPromo);
        bitmap = digit.isEmpty() ? 1 : digit.toInt();
    }
    const StepResult result = closeStep(session_.printer.link, ui_->cbCFAdicional->isChecked(),
                                        bitmap, linesWithCrLf(ui_->memoMSG->toPlainText()));
    // NotSent keeps the form open; any other result hides it.
    if (result != StepResult::NotSent) {
        hide();
    }
}

}  // namespace toolkr
