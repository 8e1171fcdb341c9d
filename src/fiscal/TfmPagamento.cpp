/*
 * Drives the payment window, which has two tabs: one pays the document and one moves a paid amount
 * from a cancelled method to a replacement. Each method choice is a pair of lists, non-linked and
 * linked, and a radio button shows one of them. methodCode reads the visible list against the
 * matching table in tables_, so setTables must run before any choice can resolve. pay and reverse
 * each first get a LinkTurn from printerReady and stop if none comes, then hand field digits and
 * texts to the coupon steps. A balance reported by an accepted payment is written back into
 * "Saldo" through showBalance.
 */
#include "fiscal/TfmPagamento.h"

#include "fiscal/CodedListBox.h"
#include "fiscal/CouponSteps.h"
#include "fiscal/DigitEntry.h"
#include "fiscal/FiscalMasks.h"
#include "fiscal/MaskedDigits.h"
#include "fiscal/PrinterText.h"
#include "session/Session.h"
#include "ui_TfmPagamento.h"

#include <QShowEvent>

namespace toolkr {

namespace {

// Two lists at one place; the radio button shows one of them.
void pairLists(QRadioButton* linked, QComboBox* nonLinkedList, QComboBox* linkedList) {
    // Only the non-linked list starts visible; from then on the toggled handler swaps the two on
    // every change of the radio button.
    linkedList->hide();
    QObject::connect(linked, &QRadioButton::toggled, linkedList, [=](bool on) {
        linkedList->setVisible(on);
        nonLinkedList->setVisible(!on);
    });
}

}  // namespace

TfmPagamento::TfmPagamento(Session& session, QWidget* parent)
    : QWidget(parent), session_(session), ui_(std::make_unique<Ui::TfmPagamento>()) {
    ui_->setupUi(this);
    // Digit entry is installed unless the session's ved option is set.
    const bool digitEntry = !session_.options.ved;
    pairLists(ui_->rbVinc, ui_->cbFPNV, ui_->cbFPV);
    pairLists(ui_->rbFPV1, ui_->cbFPNV1, ui_->cbFPV1);
    pairLists(ui_->rbFPV2, ui_->cbFPNV2, ui_->cbFPV2);

    // The payment and reversal amounts get the same document amount mask and start blank; their
    // digits are later read with fieldDigits.
    for (QLineEdit* amount : {ui_->meValorFP, ui_->meValorEst}) {
        DigitEntry::install(amount, digitEntry);
        amount->setInputMask(documentAmountMask());
        setFieldDigits(amount, {});
    }
    // The leading X reserves one position for the sign that showBalance writes; the rest is the
    // same amount mask as the entry fields.
    ui_->meSaldo->setInputMask(QStringLiteral("X") + documentAmountMask());
    // Starts as a positive, blank balance.
    showBalance(QLatin1Char('+'), {});

    connect(ui_->cbTexto, &QCheckBox::toggled, this, [this](bool on) {
        ui_->memoTexto->setEnabled(on);
        ui_->btLimpar->setEnabled(on);
    });
    // The free text holds at most 619 characters.
    connect(ui_->memoTexto, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = ui_->memoTexto->toPlainText();
        // Replacing the text emits textChanged again, but that second pass finds it within the
        // limit and stops; moving the cursor to the end keeps typing at the end.
        if (text.size() > static_cast<qsizetype>(kDocumentTextLimit)) {
            ui_->memoTexto->setPlainText(text.left(static_cast<qsizetype>(kDocumentTextLimit)));
            ui_->memoTexto->moveCursor(QTextCursor::End);
        }
    });
    connect(ui_->btLimpar, &QPushButton::clicked, ui_->memoTexto, &QPlainTextEdit::clear);

    connect(ui_->btProceder, &QPushButton::clicked, this, &TfmPagamento::pay);
    connect(ui_->btLimparPagamento, &QPushButton::clicked, this, &TfmPagamento::clearPayment);
    connect(ui_->btEstorno, &QPushButton::clicked, this, &TfmPagamento::reverse);
    connect(ui_->btSair, &QPushButton::clicked, this, &QWidget::hide);
}

TfmPagamento::~TfmPagamento() = default;

void TfmPagamento::setTables(const FiscalTableLists& tables) {
    tables_ = tables;
    for (QComboBox* list : {ui_->cbFPNV, ui_->cbFPNV1, ui_->cbFPNV2}) {
        fillList(list, tables_.nonLinkedPayments);
    }
    for (QComboBox* list : {ui_->cbFPV, ui_->cbFPV1, ui_->cbFPV2}) {
        fillList(list, tables_.linkedPayments);
    }
}

void TfmPagamento::showBalance(QChar sign, const QString& digits) {
    // The sign stands in the mask's first position, the digits in the others.
    setFieldDigits(ui_->meSaldo, digits);
    // The displayed text is read after the digits are set, so position 0 exists for the sign even
    // when digits is empty.
    QString text = ui_->meSaldo->displayText();
    text[0] = sign;
    ui_->meSaldo->setText(text);
}

void TfmPagamento::showEvent(QShowEvent* event) {
    // Only a show requested by the program resets the window: it returns to the Emissão tab and
    // clears the payment pair. A show from the window system does not, and the Estorno lists keep
    // their choice either way.
    if (!event->spontaneous()) {
        ui_->PageControl1->setCurrentWidget(ui_->tsEmissao);
        ui_->cbFPNV->setCurrentIndex(-1);
        ui_->cbFPV->setCurrentIndex(-1);
    }
    QWidget::showEvent(event);
}

std::optional<std::string> TfmPagamento::methodCode(const QRadioButton* linked,
                                                    const QComboBox* nonLinkedList,
                                                    const QComboBox* linkedList) {
    // The radio button picks both the table and the list whose index is read, so the index always
    // belongs to the table that filled that list.
    return linked->isChecked()
               ? chosenCode(session_.messages, tables_.linkedPayments, linkedList->currentIndex())
               : chosenCode(session_.messages, tables_.nonLinkedPayments,
                            nonLinkedList->currentIndex());
}

void TfmPagamento::pay() {
    // The turn stays in scope until pay returns, so it spans the whole payment step; without one
    // nothing is sent.
    const std::optional<LinkTurn> turn = printerReady(session_.printer.link);
    if (!turn) {
        return;
    }
    const auto method = methodCode(ui_->rbVinc, ui_->cbFPNV, ui_->cbFPV);
    if (!method) {
        return;
    }
    // payStep fills balance. "Saldo" is only updated when the printer accepted and returned
    // digits, so a rejected or empty reply leaves the last balance shown.
    CmdKR11::Balance balance;
    if (payStep(session_.printer.link, *method, fieldDigits(ui_->meValorFP).toStdString(),
                ui_->edTextoAdicional->text(), balance) == StepResult::Accepted &&
        !balance.digits.empty()) {
        showBalance(QLatin1Char(balance.sign), QString::fromStdString(balance.digits));
    }
}

void TfmPagamento::reverse() {
    const std::optional<LinkTurn> turn = printerReady(session_.printer.link);
    if (!turn) {
        return;
    }
    const auto cancelled = methodCode(ui_->rbFPV1, ui_->cbFPNV1, ui_->cbFPV1);
    // The replacement is only looked up when the cancelled method resolved, so the one check on
    // replacement covers both and *cancelled below is never empty.
    const auto replacement =
        cancelled ? methodCode(ui_->rbFPV2, ui_->cbFPNV2, ui_->cbFPV2) : std::nullopt;
    if (!replacement) {
        return;
    }
    // Free text is sent only while its box is ticked, converted by linesWithCrLf; otherwise an
    // empty string goes to the step.
    const QString text =
        ui_->cbTexto->isChecked() ? linesWithCrLf(ui_->memoTexto->toPlainText()) : QString();
    reversePaymentStep(session_.printer.link, *cancelled, *replacement,
                       fieldDigits(ui_->meValorEst).toStdString(), text);
}

// Clears only the Emissão fields; the Estorno tab and the balance keep their values.
void TfmPagamento::clearPayment() {
    setFieldDigits(ui_->meValorFP, {});
    ui_->edTextoAdicional->clear();
    ui_->cbFPNV->setCurrentIndex(-1);
    ui_->cbFPV->setCurrentIndex(-1);
}

}  // namespace toolkr
