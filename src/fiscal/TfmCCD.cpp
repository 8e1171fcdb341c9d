/*
 * Builds the card receipt window with three tabs. "Emissão" takes the amount, the COO of the last
 * coupon, a payment method from the linked payments table, the installment count and an optional
 * consumer, then emits the receipt, sends its text and closes it. "Demais vias do parcelamento"
 * prints the next installment's copy with its own consumer fields, which are refilled from the
 * emission's when editing finishes there. "Outros" reverses or reprints by COO. The COO fields are
 * reloaded from the session's printer when the program shows the window and when their tab is
 * chosen, and a successful emission or reversal stores the new card receipt COO for later use.
 * Emission, copy, close and reprint run directly on the link, while text and reversal go through
 * busy_.
 */
#include "fiscal/TfmCCD.h"

#include "fiscal/CardReceiptCommands.h"
#include "fiscal/CodedListBox.h"
#include "fiscal/DocumentSteps.h"
#include "fiscal/FiscalMasks.h"
#include "fiscal/MaskedDigits.h"
#include "fiscal/PrinterText.h"
#include "link/LinkTurn.h"
#include "platform/Messages.h"
#include "session/Session.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace toolkr {

namespace {

// Indexes follow the addTab order below; reordering the tabs means changing these.
constexpr int kEmissionTab = 0;
constexpr int kOthersTab = 2;

// Six-digit input mask with '_' for blank places.
const QString kCooMask = QStringLiteral("999999;_");

// The length constants are size_t; the field length is taken as int.
QLineEdit* consumerText(QWidget* parent, const char* name, std::size_t limit) {
    return namedText(parent, name, static_cast<int>(limit));
}

}  // namespace

TfmCCD::TfmCCD(Session& session, QWidget* parent)
    : QWidget(parent),
      session_(session),
      tabs_(new QTabWidget(this)),
      bitmap_{},
      busy_(*this, session.printer.link) {
    setObjectName(QStringLiteral("TfmCCD"));
    setWindowTitle(QStringLiteral("Comprovante de Crédito e Débito"));
    // Passed to every masked field; false when the session's ved option is set.
    const bool digitEntry = !session_.options.ved;

    auto* emission = new QWidget(tabs_);
    meValor_ = namedDigits(emission, "meValor", documentAmountMask(), digitEntry);
    meCOO_ = namedDigits(emission, "meCOO", kCooMask, digitEntry);
    cbFPV_ = namedList(emission, "cbFPV");
    meParcelas_ = namedDigits(emission, "meParcelas", QStringLiteral("99;_"), digitEntry);
    // The installment count starts at "01".
    setFieldDigits(meParcelas_, QStringLiteral("01"));
    cbDadosConsumidor1_ =
        namedCheck(emission, "cbDadosConsumidor1", QStringLiteral("Enviar dados do consumidor"));
    edCPF_CNPJ_ = consumerText(emission, "edCPF_CNPJ", CmdKR11::kCpfCnpjLength);
    edNome_ = consumerText(emission, "edNome", CmdKR11::kConsumerNameLength);
    edEndereco_ = consumerText(emission, "edEndereco", CmdKR11::kConsumerAddressLength);
    auto* btProceder = namedButton(emission, "btProceder", QStringLiteral("Enviar"));
    memoTexto_ = namedMemo(emission, "memoTexto");
    auto* btEnviarTexto = namedButton(emission, "btEnviarTexto", QStringLiteral("Enviar Texto"));
    auto* btLimpar = namedButton(emission, "btLimpar", QStringLiteral("Limpar"));
    // Its check box and digit field sit in the text row; setModelFeatures decides whether they are
    // available.
    bitmap_ = makeBitmapChoice(emission);
    auto* btFinalizaCCD = namedButton(emission, "btFinalizaCCD", QStringLiteral("Fechar CCD"));
    auto* emissionFields = new QFormLayout;
    emissionFields->addRow(QStringLiteral("Valor:"), meValor_);
    emissionFields->addRow(QStringLiteral("COO do último CF:"), meCOO_);
    emissionFields->addRow(QStringLiteral("FP:"), cbFPV_);
    emissionFields->addRow(QStringLiteral("Parcelas:"), meParcelas_);
    emissionFields->addRow(cbDadosConsumidor1_);
    emissionFields->addRow(QStringLiteral("CPF/RG/CNPJ:"), edCPF_CNPJ_);
    emissionFields->addRow(QStringLiteral("Nome:"), edNome_);
    emissionFields->addRow(QStringLiteral("Endereço:"), edEndereco_);
    emissionFields->addRow(btProceder);
    emissionFields->addRow(memoTexto_);
    auto* textRow = new QHBoxLayout;
    textRow->addWidget(btEnviarTexto);
    textRow->addWidget(btLimpar);
    textRow->addWidget(bitmap_.check);
    textRow->addWidget(bitmap_.digit);
    emissionFields->addRow(textRow);
    emissionFields->addRow(btFinalizaCCD);
    emission->setLayout(emissionFields);

    auto* copies = new QWidget(tabs_);
    cbDadosConsumidor2_ =
        namedCheck(copies, "cbDadosConsumidor2", QStringLiteral("Enviar dados do consumidor"));
    edCPF_CNPJ2_ = consumerText(copies, "edCPF_CNPJ2", CmdKR11::kCpfCnpjLength);
    edNome2_ = consumerText(copies, "edNome2", CmdKR11::kConsumerNameLength);
    edEndereco2_ = consumerText(copies, "edEndereco2", CmdKR11::kConsumerAddressLength);
    auto* btEmitirViaAdicional =
        namedButton(copies, "btEmitirViaAdicional", QStringLiteral("Enviar"));
    auto* btFechaCCDAdicional =
        namedButton(copies, "btFechaCCDAdicional", QStringLiteral("Fechar CCD"));
    auto* copyFields = new QFormLayout(copies);
    copyFields->addRow(cbDadosConsumidor2_);
    copyFields->addRow(QStringLiteral("CPF/RG/CNPJ:"), edCPF_CNPJ2_);
    copyFields->addRow(QStringLiteral("Nome:"), edNome2_);
    copyFields->addRow(QStringLiteral("Endereço:"), edEndereco2_);
    copyFields->addRow(btEmitirViaAdicional);
    copyFields->addRow(btFechaCCDAdicional);

    auto* others = new QWidget(tabs_);
    meCOOEst_ = namedDigits(others, "meCOOEst", kCooMask, digitEntry);
    auto* btEstorno = namedButton(others, "btEstorno", QStringLiteral("Estorno CCD"));
    auto* btReimpressao = namedButton(others, "btReimpressao", QStringLiteral("Reimpressão"));
    auto* bt2ndVia = namedButton(others, "bt2ndVia", QStringLiteral("2ª via"));
    bt2ndVia->hide();  // the printer has no second copy of its own: shown nowhere, does nothing
    auto* otherFields = new QFormLayout(others);
    otherFields->addRow(QStringLiteral("COO:"), meCOOEst_);
    otherFields->addRow(btEstorno);
    otherFields->addRow(btReimpressao);
    otherFields->addRow(bt2ndVia);

    tabs_->addTab(emission, QStringLiteral("Emissão"));
    tabs_->addTab(copies, QStringLiteral("Demais vias do parcelamento"));
    tabs_->addTab(others, QStringLiteral("Outros"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);

    // What is typed for the emission serves the further copies and the reversal too.
    const std::pair<QLineEdit*, QLineEdit*> copied[] = {
        {edCPF_CNPJ_, edCPF_CNPJ2_}, {edNome_, edNome2_}, {edEndereco_, edEndereco2_}};
    for (const auto& [from, to] : copied) {
        connect(from, &QLineEdit::editingFinished, to,
                [from = from, to = to] { to->setText(from->text()); });
    }
    connect(tabs_, &QTabWidget::currentChanged, this, &TfmCCD::showTab);
    connect(btProceder, &QPushButton::clicked, this, &TfmCCD::emitReceipt);
    connect(btEnviarTexto, &QPushButton::clicked, this, &TfmCCD::sendText);
    connect(btLimpar, &QPushButton::clicked, memoTexto_, &QPlainTextEdit::clear);
    // Both tabs' "Fechar CCD" run the same close step.
    for (QPushButton* close : {btFinalizaCCD, btFechaCCDAdicional}) {
        connect(close, &QPushButton::clicked, this,
                [this] { closeCardReceiptStep(session_.printer.link); });
    }
    connect(btEmitirViaAdicional, &QPushButton::clicked, this, &TfmCCD::sendCopy);
    connect(btReimpressao, &QPushButton::clicked, this,
            [this] { reprintCardReceiptStep(session_.printer.link); });
    connect(btEstorno, &QPushButton::clicked, this, &TfmCCD::reverse);
}

void TfmCCD::setTables(const FiscalTableLists& tables) {
    // Kept so chosenCode can map the combo's index back into the same list it was filled from.
    tables_ = tables;
    fillList(cbFPV_, tables_.linkedPayments);
}

void TfmCCD::setModelFeatures(const FiscalModelFeatures& features) {
    bitmap_.setAvailable(features.promotionalBitmap);
}

void TfmCCD::setConsumer(const ConsumerFields& consumer) {
    edCPF_CNPJ_->setText(consumer.cpfCnpj);
    edCPF_CNPJ2_->setText(consumer.cpfCnpj);
    setNameAndAddress(consumer.name, consumer.address);
}

void TfmCCD::setNameAndAddress(const QString& name, const QString& address) {
    edNome_->setText(name);
    edNome2_->setText(name);
    edEndereco_->setText(address);
    edEndereco2_->setText(address);
}

void TfmCCD::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous shows come from the window system, such as restoring a minimized window; only a
    // show by the program reloads the COOs and returns to "Emissão", so a restore keeps what was
    // typed.
    if (event->spontaneous()) {
        return;
    }
    setFieldDigits(meCOO_, QString::fromStdString(session_.printer.lastCoo()));
    setFieldDigits(meCOOEst_, QString::fromStdString(session_.printer.lastCcdCoo()));
    // If "Emissão" is already current, currentChanged does not fire, which is why the COOs were
    // set directly above.
    tabs_->setCurrentIndex(kEmissionTab);
}

void TfmCCD::showTab(int index) {
    if (index == kEmissionTab) {
        setFieldDigits(meCOO_, QString::fromStdString(session_.printer.lastCoo()));
    } else if (index == kOthersTab) {
        setFieldDigits(meCOOEst_, QString::fromStdString(session_.printer.lastCcdCoo()));
    }
}

std::optional<ConsumerFields> TfmCCD::emissionConsumer() const {
    if (!cbDadosConsumidor1_->isChecked()) {
        return std::nullopt;
    }
    return ConsumerFields{edCPF_CNPJ_->text(), edNome_->text(), edEndereco_->text()};
}

ConsumerFields TfmCCD::copyConsumer() const {
    return {edCPF_CNPJ2_->text(), edNome2_->text(), edEndereco2_->text()};
}

void TfmCCD::emitReceipt() {
    Link& link = session_.printer.link;
    // Without a chosen code the receipt is not emitted.
    const auto method = chosenCode(link.messages(), tables_.linkedPayments, cbFPV_->currentIndex());
    if (!method) {
        return;
    }
    const CardReceiptRequest request{*method, fieldDigits(meParcelas_).toStdString(),
                                     fieldDigits(meCOO_).toStdString(),
                                     fieldDigits(meValor_).toStdString(), emissionConsumer()};
    std::string ccdCoo;
    // The step fills ccdCoo; it is stored only when the step is accepted and the COO is not empty,
    // so a refused emission keeps the previous one for "Outros".
    if (emitCardReceiptStep(link, request, ccdCoo) == StepResult::Accepted && !ccdCoo.empty()) {
        session_.printer.setLastCcdCoo(ccdCoo);
    }
}

void TfmCCD::sendText() {
    const QString text = linesWithCrLf(memoTexto_->toPlainText());
    // An empty memo sends nothing.
    if (text.isEmpty()) {
        return;
    }
    // The bitmap choice is read here and captured by value, so the job does not touch the widgets.
    const char bitmap = bitmap_.value();
    busy_.start(QStringLiteral("Comprovante"),
                [text, bitmap](LinkTurn& turn) { cardReceiptTextStep(turn.link(), text, bitmap); });
}

void TfmCCD::sendCopy() {
    cardReceiptCopyStep(session_.printer.link, cbDadosConsumidor2_->isChecked()
                                                   ? std::optional(copyConsumer())
                                                   : std::nullopt);
}

// The reversal names the consumer of the further copies' tab, sent when the emission's
// "Enviar dados do consumidor" is checked; it waits for its print and closes on a worker.
void TfmCCD::reverse() {
    // coo and consumer are captured by value while the printer session is captured by reference;
    // the reversal's COO is stored only when the step filled it.
    const std::string coo = fieldDigits(meCOOEst_).toStdString();
    const std::optional<ConsumerFields> consumer =
        cbDadosConsumidor1_->isChecked() ? std::optional(copyConsumer()) : std::nullopt;
    PrinterSession& printer = session_.printer;
    busy_.start(QStringLiteral("Estorno CCD"), [coo, consumer, &printer](LinkTurn& turn) {
        std::string reversal;
        reverseCardReceiptStep(turn.link(), coo, consumer, reversal);
        if (!reversal.empty()) {
            printer.setLastCcdCoo(reversal);
        }
    });
}

}  // namespace toolkr
