/*
 * Builds the "Configurações 2" tab in four groups: printing options, document and guillotine
 * settings, daylight saving, and decimals with the currency symbol. Each group has its own "Enviar
 * Impr." button, which calls the matching Send operation on a snapshot from values(). "Ler Impr."
 * and readFromPrinter fill a copy of the shown values through readOptionTab, "Padrão" restores the
 * defaults, and both paths end in setValues. The cut-type radio buttons are shown only as
 * cutButtonsShown decides from the window's model and the guillotine check. The currency symbol
 * field is enabled only while the symbol is reported missing.
 */
#include "config/tabs/Config2Tab.h"

#include "config/OptionOperations.h"
#include "config/tabs/TabParts.h"
#include "link/CmdKR11.h"
#include "session/Session.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

namespace toolkr {

namespace {

// A check box under `parent` that carries `objectName`.
QCheckBox* namedCheck(QWidget* parent, const char* objectName, const QString& caption) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(objectName));
    return box;
}

// A two-character edit under an input mask: "00;_" takes up to two digits and "0;_" one, with '_'
// marking blanks.
QLineEdit* digitsEdit(QWidget* parent, const char* objectName, const QString& mask) {
    QLineEdit* edit = namedEdit(parent, objectName, 2);
    edit->setInputMask(mask);
    return edit;
}

}  // namespace

Config2Tab::Config2Tab(Session& session, QWidget* page) : QWidget(page), session_(session) {
    auto* grid = new QGridLayout(this);

    auto* printing = new QGroupBox(this);
    auto* printingGrid = new QGridLayout(printing);
    issqn_ = namedCheck(printing, "cbDescISSQN", QStringLiteral("Desconto em ISSQN *"));
    oneLine_ = namedCheck(printing, "cbDescr1L", QStringLiteral("Descrição em 1 linha *"));
    quantityZeros_ = namedCheck(printing, "cbDecimaisQtde",
                                QStringLiteral("Imprime zeros não signif. na Qtde *"));
    valueZero_ = namedCheck(printing, "cbDecimaisValor",
                            QStringLiteral("Imprime 3º zero não signif. no Valor *"));
    auto* sendPrintingButton =
        namedButton(printing, "btEnviarOpcoes", QStringLiteral("Enviar Impr."));
    printingGrid->addWidget(issqn_, 0, 0);
    printingGrid->addWidget(oneLine_, 1, 0);
    printingGrid->addWidget(quantityZeros_, 2, 0);
    printingGrid->addWidget(valueZero_, 3, 0);
    printingGrid->addWidget(sendPrintingButton, 4, 0);
    grid->addWidget(printing, 0, 0);

    auto* document = new QGroupBox(this);
    auto* documentGrid = new QGridLayout(document);
    separation_ = digitsEdit(document, "meSeparacaoDoc", QStringLiteral("00;_"));
    cutLines_ = digitsEdit(document, "meLinhaAcionGuilhotina", QStringLiteral("00;_"));
    earlyHeader_ =
        namedCheck(document, "cbClicheAntecip", QStringLiteral("Impressão antecipada do clichê"));
    guillotine_ = namedCheck(document, "cbGuilhotina",
                             QStringLiteral("Guilhotina habilitada (quando houver)"));
    partial_ = new QRadioButton(QStringLiteral("Corte Parcial"), document);
    partial_->setObjectName(QStringLiteral("rbGuilhCorteParcial"));
    partial_->setChecked(true);
    total_ = new QRadioButton(QStringLiteral("Corte Total"), document);
    total_->setObjectName(QStringLiteral("rbGuilhCorteTotal"));
    auto* sendDocumentButton =
        namedButton(document, "btEnviarDocumento", QStringLiteral("Enviar Impr."));
    documentGrid->addWidget(note(document, QStringLiteral("Separação entre documentos:")), 0, 0);
    documentGrid->addWidget(separation_, 0, 1);
    documentGrid->addWidget(note(document, QStringLiteral("Linhas acionamento guilhotina\n"
                                                          "ou ponto de corte da serrilha:")),
                            1, 0);
    documentGrid->addWidget(cutLines_, 1, 1);
    documentGrid->addWidget(earlyHeader_, 2, 0, 1, 2);
    documentGrid->addWidget(guillotine_, 3, 0, 1, 2);
    documentGrid->addWidget(partial_, 4, 0);
    documentGrid->addWidget(total_, 4, 1);
    documentGrid->addWidget(sendDocumentButton, 5, 0);
    grid->addWidget(document, 0, 1);

    auto* daylight = new QGroupBox(this);
    auto* daylightGrid = new QGridLayout(daylight);
    daylight_ = namedCheck(daylight, "cbHorarioVerao", QStringLiteral("Horário de Verão"));
    auto* sendDaylightButton =
        namedButton(daylight, "btEnviarVerao", QStringLiteral("Enviar Impr."));
    daylightGrid->addWidget(daylight_, 0, 0);
    daylightGrid->addWidget(sendDaylightButton, 0, 1);
    grid->addWidget(daylight, 1, 0);

    auto* decimals = new QGroupBox(QStringLiteral("Nº. casas"), this);
    auto* decimalsGrid = new QGridLayout(decimals);
    valueDecimals_ = digitsEdit(decimals, "meNCasasValores", QStringLiteral("0;_"));
    quantityDecimals_ = digitsEdit(decimals, "meNCasasQtdes", QStringLiteral("0;_"));
    // Unlike the other short fields, the symbol has no input mask.
    symbol_ = namedEdit(decimals, "meDescMoeda", 2);
    // Shown only while the symbol is missing, as set in setValues and sendDecimals.
    symbolNote_ = note(decimals, QStringLiteral(" (Deve ser SPC R) "));
    symbolNote_->setObjectName(QStringLiteral("lbMoeda"));
    auto* sendDecimalsButton =
        namedButton(decimals, "btEnviarDecimais", QStringLiteral("Enviar Impr."));
    decimalsGrid->addWidget(note(decimals, QStringLiteral("Valor")), 0, 0);
    decimalsGrid->addWidget(valueDecimals_, 0, 1);
    decimalsGrid->addWidget(note(decimals, QStringLiteral("Qtde *")), 1, 0);
    decimalsGrid->addWidget(quantityDecimals_, 1, 1);
    decimalsGrid->addWidget(note(decimals, QStringLiteral("Descrição Moeda *")), 2, 0);
    decimalsGrid->addWidget(symbol_, 2, 1);
    decimalsGrid->addWidget(symbolNote_, 2, 2);
    decimalsGrid->addWidget(sendDecimalsButton, 3, 0);
    grid->addWidget(decimals, 1, 1);

    read_ = namedButton(this, "btLerConfig2", QStringLiteral("Ler Impr."));
    auto* defaultsButton = namedButton(this, "btPadrao", QStringLiteral("Padrão"));
    grid->addWidget(read_, 2, 0);
    grid->addWidget(defaultsButton, 2, 1);
    grid->addWidget(note(this, QStringLiteral("* Apenas em MIT")), 3, 0);
    grid->setRowStretch(4, 1);

    // Checking or unchecking the guillotine shows or hides the cut type at once.
    connect(guillotine_, &QCheckBox::toggled, this, &Config2Tab::showCutButtons);
    // Each decimal field is replaced by its coerced text when editing ends, so values() reads the
    // corrected count.
    connect(valueDecimals_, &QLineEdit::editingFinished, this,
            [this] { valueDecimals_->setText(coercedValueDecimals(valueDecimals_->text())); });
    connect(quantityDecimals_, &QLineEdit::editingFinished, this, [this] {
        quantityDecimals_->setText(coercedQuantityDecimals(quantityDecimals_->text()));
    });
    connect(sendPrintingButton, &QPushButton::clicked, this, &Config2Tab::sendPrinting);
    connect(sendDocumentButton, &QPushButton::clicked, this, &Config2Tab::sendDocument);
    connect(sendDaylightButton, &QPushButton::clicked, this, &Config2Tab::sendDaylight);
    connect(sendDecimalsButton, &QPushButton::clicked, this, &Config2Tab::sendDecimals);
    // Unlike the read button in Config1Tab, this one refills the fields whether or not the read
    // succeeded.
    connect(read_, &QPushButton::clicked, this, [this] {
        Config2Values read = values();
        readOptionTab(session_, this, read_,
                      [&](Link& link) { return ReadConfig2(link, windowModel(session_), read); });
        setValues(read);
    });
    connect(defaultsButton, &QPushButton::clicked, this, &Config2Tab::setDefaults);
    // Defaults at construction; setValues also sets the cut buttons' visibility.
    setValues(Config2Values{});
}

Config2Values Config2Tab::values() const {
    Config2Values shown;
    shown.issqnDiscount = issqn_->isChecked();
    shown.oneLineDescription = oneLine_->isChecked();
    shown.quantityZeros = quantityZeros_->isChecked();
    shown.valueZero = valueZero_->isChecked();
    shown.separation = separation_->text();
    shown.cutLines = cutLines_->text();
    shown.earlyHeader = earlyHeader_->isChecked();
    shown.guillotine = guillotine_->isChecked();
    shown.partialCut = partial_->isChecked();
    shown.daylightSaving = daylight_->isChecked();
    shown.quantityDecimals = quantityDecimals_->text();
    shown.valueDecimals = valueDecimals_->text();
    // symbolMissing is carried by the symbol field's enabled state, which setValues and
    // sendDecimals set from it, so the flag survives a round trip through values() and
    // setValues().
    shown.symbolMissing = symbol_->isEnabled();
    shown.currencySymbol = symbol_->text();
    return shown;
}

void Config2Tab::setValues(const Config2Values& shown) {
    issqn_->setChecked(shown.issqnDiscount);
    oneLine_->setChecked(shown.oneLineDescription);
    quantityZeros_->setChecked(shown.quantityZeros);
    valueZero_->setChecked(shown.valueZero);
    separation_->setText(shown.separation);
    cutLines_->setText(shown.cutLines);
    earlyHeader_->setChecked(shown.earlyHeader);
    guillotine_->setChecked(shown.guillotine);
    (shown.partialCut ? partial_ : total_)->setChecked(true);
    daylight_->setChecked(shown.daylightSaving);
    quantityDecimals_->setText(shown.quantityDecimals);
    valueDecimals_->setText(shown.valueDecimals);
    // The symbol can be edited only while it is missing.
    symbol_->setEnabled(shown.symbolMissing);
    symbol_->setText(shown.currencySymbol);
    symbolNote_->setVisible(shown.symbolMissing);
    // setChecked on the guillotine emits toggled only when its state changes, so visibility is
    // also recomputed here for the case where it stays the same.
    showCutButtons();
}

bool Config2Tab::readFromPrinter() {
    Config2Values read = values();
    const bool done = readOptionTab(
        session_, this, nullptr,
        [&](Link& link) { return ReadConfig2(link, windowModel(session_), read); }, false);
    // The fields are refilled even on failure, with whatever the read left in `read`.
    setValues(read);
    return done;
}

void Config2Tab::showCutButtons() {
    // Visibility depends on the window's model and the guillotine check together.
    const bool shown = cutButtonsShown(windowModel(session_), guillotine_->isChecked());
    partial_->setVisible(shown);
    total_->setVisible(shown);
}

// Shared by three of the four sends: it beeps for any outcome except NotSent.
void Config2Tab::beepUnless(SendOutcome outcome) {
    if (outcome != SendOutcome::NotSent) {
        CmdKR11::Beep(session_.printer.link);
    }
}

void Config2Tab::sendPrinting() {
    beepUnless(SendPrintingOptions(session_, values()));
}

void Config2Tab::sendDocument() {
    // Visibility is brought up to date before the document settings are taken from the fields.
    showCutButtons();
    beepUnless(SendDocumentSettings(session_, values()));
}

void Config2Tab::sendDaylight() {
    beepUnless(SendDaylightSaving(session_, daylight_->isChecked()));
}

void Config2Tab::sendDecimals() {
    Config2Values shown = values();
    // The decimal fields are written back from `shown` after the call, whatever the outcome.
    const SendOutcome outcome = SendDecimals(session_, shown);
    quantityDecimals_->setText(shown.quantityDecimals);
    valueDecimals_->setText(shown.valueDecimals);
    // The symbol, its note and the beep follow only Accepted, unlike the other sends, which beep
    // on any outcome except NotSent.
    if (outcome == SendOutcome::Accepted) {
        symbol_->setEnabled(shown.symbolMissing);
        symbol_->setText(shown.currencySymbol);
        symbolNote_->setVisible(shown.symbolMissing);
        CmdKR11::Beep(session_.printer.link);
    }
}

}  // namespace toolkr
