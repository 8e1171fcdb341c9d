/*
 * Builds the barcode printing window: a grid of symbology radio buttons taken from
 * kBarcodeSymbologies, a data field, bar width and height, and options for text under the bars and
 * vertical printing with a side text. Choosing a symbology resets the data field's validator,
 * length and sample. Showing the window enables vertical printing only when the connected
 * printer's model and firmware allow it, and tells the optional listener when the window shows or
 * hides. Send checks the data against the chosen symbology, builds a BarcodeRequest from the
 * controls and runs CmdKR11::PrintBarcode through busy_.
 */
#include "fiscal/TfmBarcode.h"

#include "fiscal/Barcode.h"
#include "fiscal/PrinterText.h"
#include "fiscal/WindowParts.h"
#include "link/LinkTurn.h"
#include "link/PrinterState.h"
#include "platform/Messages.h"
#include "session/Session.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>

namespace toolkr {

namespace {

// Longest side text the vertical memo accepts, applied by limitMemo below.
constexpr int kSideTextLimit = 600;
const QString kSideSample =
    QStringLiteral("Texto ao lado\ndo código\nde barras\nimpresso na\nvertical");

// CorrectToNearestValue turns an out-of-range typed value into the nearest bound instead of
// dropping back to the previous value.
QSpinBox* namedSpin(QWidget* parent, const char* name, int low, int high, int value) {
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(QString::fromLatin1(name));
    spin->setRange(low, high);
    spin->setValue(value);
    spin->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    return spin;
}

}  // namespace

TfmBarcode::TfmBarcode(Session& session, QWidget* parent)
    : QWidget(parent), session_(session), busy_(*this, session.printer.link) {
    setObjectName(QStringLiteral("TfmBarcode"));
    setWindowTitle(QStringLiteral("Impressão de Código de Barras"));
    auto* group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("RadioGroup"));
    auto* groupLayout = new QGridLayout(group);
    // symbologies_ has 11 slots, so kBarcodeSymbologies needs at least 11 entries. Radios fill six
    // rows per column: index 7 lands in row 1 of column 1.
    for (std::size_t i = 0; i < symbologies_.size(); ++i) {
        auto* radio = new QRadioButton(QString::fromLatin1(kBarcodeSymbologies[i].name), group);
        symbologies_[i] = radio;
        const int row = static_cast<int>(i);
        groupLayout->addWidget(radio, row % 6, row / 6);
        // Switching radios also sends toggled(false) for the one turned off; that is ignored, so
        // each change chooses its symbology once.
        connect(radio, &QRadioButton::toggled, this, [this, row](bool on) {
            if (on) {
                chooseSymbology(row);
            }
        });
    }
    // 44 is only the starting length; chooseSymbology replaces it when the first radio is checked
    // at the end of the constructor.
    meString_ = namedText(this, "meString", 44);
    edLargura_ = namedSpin(this, "edLargura", kBarcodeMinWidth, kBarcodeMaxWidth, 3);
    edAltura_ = namedSpin(this, "edAltura", kBarcodeMinHeight, kBarcodeMaxHeight, 80);
    cbImprimeTexto_ =
        namedCheck(this, "cbImprimeTexto", QStringLiteral("Imprime texto abaixo das barras"));
    cbImprimeTexto_->setChecked(true);
    cbBarcodeVert_ =
        namedCheck(this, "cbBarcodeVert", QStringLiteral("Imprime código na vertical"));
    memoTextoVert_ = namedMemo(this, "MemoTextoVert");
    memoTextoVert_->setPlainText(kSideSample);
    limitMemo(memoTextoVert_, kSideTextLimit);
    btLimparTextoVert_ = namedButton(this, "btLimparTextoVert", QStringLiteral("Limpar"));
    // The memo and its "Limpar" start disabled to match the unchecked vertical box;
    // verticalToggled turns them on.
    memoTextoVert_->setEnabled(false);
    btLimparTextoVert_->setEnabled(false);
    auto* btEnviar = namedButton(this, "btEnviar", QStringLiteral("&Enviar"));
    auto* btSair = namedButton(this, "btSair", QStringLiteral("&Sair"));

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("String:"), meString_);
    fields->addRow(QStringLiteral("Largura da barra:"), edLargura_);
    fields->addRow(QStringLiteral("Altura da barra:"), edAltura_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btEnviar);
    buttons->addWidget(btSair);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(QStringLiteral("Impressão possível apenas em Relatório Gerencial"), this));
    layout->addWidget(group);
    layout->addLayout(fields);
    layout->addWidget(cbImprimeTexto_);
    layout->addWidget(cbBarcodeVert_);
    layout->addWidget(memoTextoVert_);
    layout->addWidget(btLimparTextoVert_);
    layout->addLayout(buttons);

    connect(cbBarcodeVert_, &QCheckBox::toggled, this, &TfmBarcode::verticalToggled);
    connect(btLimparTextoVert_, &QPushButton::clicked, memoTextoVert_, &QPlainTextEdit::clear);
    connect(btEnviar, &QPushButton::clicked, this, &TfmBarcode::send);
    connect(btSair, &QPushButton::clicked, this, &QWidget::hide);
    // Checked after the connections, so toggled reaches chooseSymbology(0) and the field gets its
    // validator, length and sample before the window is shown.
    symbologies_[0]->setChecked(true);
}

void TfmBarcode::showEvent(QShowEvent* event) {
    const PrinterInfo printer = session_.printer.link.printer().snapshot();
    // Unchecking before disabling fires verticalToggled(false), which restores the horizontal
    // height limit and disables the side text.
    const bool vertical = verticalBarcodeAvailable(printer.model, printer.firmwareVersion);
    if (!vertical) {
        cbBarcodeVert_->setChecked(false);
    }
    cbBarcodeVert_->setEnabled(vertical);
    QWidget::showEvent(event);
    if (shownListener_) {
        shownListener_(true);
    }
}

void TfmBarcode::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (shownListener_) {
        shownListener_(false);
    }
}

// Falls back to the first symbology if no radio is checked.
int TfmBarcode::symbology() const {
    for (std::size_t i = 0; i < symbologies_.size(); ++i) {
        if (symbologies_[i]->isChecked()) {
            return static_cast<int>(i);
        }
    }
    return 0;
}

// The field takes what the symbology encodes, up to its length, and shows its sample.
void TfmBarcode::chooseSymbology(int index) {
    const BarcodeSymbology& chosen = kBarcodeSymbologies[static_cast<std::size_t>(index)];
    // A digits-only symbology with maxLength 13 gives the pattern "[0-9]{0,13}"; the validator is
    // given the field as parent, so the field owns it.
    const QString characters =
        chosen.digitsOnly ? QStringLiteral("[0-9]") : QStringLiteral("[A-Za-z0-9]");
    meString_->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("%1{0,%2}").arg(characters).arg(chosen.maxLength)),
        meString_));
    meString_->setMaxLength(chosen.maxLength);
    // The sample replaces whatever was typed for the previous symbology.
    meString_->setText(QString::fromLatin1(chosen.sample));
}

void TfmBarcode::verticalToggled(bool on) {
    // The height limit switches between the vertical and horizontal maximum as the box is checked
    // or unchecked.
    edAltura_->setMaximum(on ? kBarcodeMaxVerticalHeight : kBarcodeMaxHeight);
    edAltura_->setValue(kBarcodeMaxVerticalHeight);
    memoTextoVert_->setEnabled(on);
    btLimparTextoVert_->setEnabled(on);
}

void TfmBarcode::send() {
    BarcodeRequest request;
    request.symbology = symbology();
    request.data = meString_->text();
    // An empty problem text means the data suits the symbology; anything else is shown and nothing
    // is sent.
    const QString problem = barcodeDataProblem(
        kBarcodeSymbologies[static_cast<std::size_t>(request.symbology)], request.data);
    if (!problem.isEmpty()) {
        session_.messages.error(problem, QStringLiteral("Erro"));
        return;
    }
    request.width = edLargura_->value();
    request.height = edAltura_->value();
    request.text = cbImprimeTexto_->isChecked();
    request.vertical = cbBarcodeVert_->isChecked();
    // Side text is sent only for a vertical barcode, with its lines ended by CR LF.
    request.sideText = request.vertical ? linesWithCrLf(memoTextoVert_->toPlainText()) : QString();
    // The request is captured by value, so the job keeps its own copy; the window title serves as
    // the busy caption.
    busy_.start(windowTitle(),
                [request](LinkTurn& turn) { CmdKR11::PrintBarcode(turn.link(), request); });
}

}  // namespace toolkr
