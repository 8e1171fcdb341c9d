/*
 * Builds the "Configurações 1" tab: application name, four read-only currency names, store
 * identification, a calculation-mode panel and the promotional bitmap controls. Values move
 * between the widgets and a Config1Values through values() and setValues(). Reads fill a copy of
 * the shown values through readOptionTab. Sends hand the values to SendConfig1 or
 * SendCalculationMode and beep unless nothing was sent. showForModel decides whether the
 * calculation panel shows and whether the bitmap controls are enabled; the bitmap itself goes out
 * through sendLogoFromWindow with its number 1..5.
 */
#include "config/tabs/Config1Tab.h"

#include "config/OptionCommands.h"
#include "config/OptionOperations.h"
#include "config/tabs/LogoButtons.h"
#include "config/tabs/TabParts.h"
#include "link/CmdKR11.h"
#include "link/Models.h"
#include "session/Session.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace toolkr {

Config1Tab::Config1Tab(Session& session, QWidget* page, BusyWork& busy)
    : QWidget(page), session_(session), busy_(busy) {
    auto* grid = new QGridLayout(this);
    grid->addWidget(note(this, QStringLiteral("Nome do Programa Aplicativo:")), 0, 0);
    name_ = namedEdit(this, "edNomeAplicativo1", CmdKR11::kApplicationNameWidth);
    grid->addWidget(name_, 0, 1, 1, 2);
    grid->addWidget(note(this, QStringLiteral("* Obrigatório")), 0, 3);

    auto* currency = new QGroupBox(QStringLiteral("Moeda para cheques:"), this);
    auto* currencyGrid = new QGridLayout(currency);
    const char* names[] = {"edNomeSing", "edNomePlural", "edFracaoSing", "edFracaoPlural"};
    const char* labels[] = {"Nome singular:", "Nome plural:", "Fração singular:", "Fração plural:"};
    // The currency names are read-only, so only setValues changes them. values() and setValues()
    // index currency_ by currencyNames.size(), so that array must hold exactly four names.
    for (int i = 0; i < 4; ++i) {
        currency_[i] = namedEdit(currency, names[i], CmdKR11::kCurrencyNameWidth);
        currency_[i]->setReadOnly(true);
        currencyGrid->addWidget(note(currency, QString::fromUtf8(labels[i])), i, 0);
        currencyGrid->addWidget(currency_[i], i, 1);
    }
    grid->addWidget(currency, 1, 0, 1, 3);

    grid->addWidget(note(this, QStringLiteral("Identificação da Loja:")), 2, 0);
    store_ = namedEdit(this, "edIdentLoja", CmdKR11::kStoreIdWidth);
    grid->addWidget(store_, 2, 1);

    calculation_ = new QGroupBox(QStringLiteral("Critério de Cálculo"), this);
    calculation_->setObjectName(QStringLiteral("PanelCalculo"));
    auto* calculationBox = new QVBoxLayout(calculation_);
    rounding_ = new QRadioButton(QStringLiteral("Arredondamento"), calculation_);
    rounding_->setObjectName(QStringLiteral("rbArredondamento"));
    // Rounding is the starting choice. Only truncation_ is read back, and rounding is simply its
    // absence.
    rounding_->setChecked(true);
    truncation_ = new QRadioButton(QStringLiteral("Truncamento"), calculation_);
    truncation_->setObjectName(QStringLiteral("rbTruncamento"));
    auto* sendCalculationButton =
        namedButton(calculation_, "btEnviarCalculo", QStringLiteral("Enviar Impr."));
    calculationBox->addWidget(rounding_);
    calculationBox->addWidget(truncation_);
    calculationBox->addWidget(sendCalculationButton);
    calculationBox->addWidget(note(calculation_, QStringLiteral("Esta configuração NÃO É salva no\n"
                                                                "arquivo de config.")));
    grid->addWidget(calculation_, 1, 3, 2, 1);
    // Hidden until showForModel shows it for a model that has the panel.
    calculation_->hide();

    auto* sendButton = namedButton(this, "btEnviarConfig1", QStringLiteral("Enviar Impr."));
    read_ = namedButton(this, "btLerConfig1", QStringLiteral("Ler Impr."));
    auto* clearButton = namedButton(this, "btLimparConfig1", QStringLiteral("Limpar"));
    grid->addWidget(sendButton, 3, 0);
    grid->addWidget(read_, 3, 1);
    grid->addWidget(clearButton, 3, 2);

    promotional_ = new QGroupBox(QStringLiteral("Bitmap Promocional"), this);
    auto* promotionalGrid = new QGridLayout(promotional_);
    // The mask takes one digit, so 0 and 6..9 can still be typed; the two handlers below turn them
    // into 1.
    bitmapNumber_ = namedEdit(promotional_, "meNumBmpPromo", 1);
    bitmapNumber_->setInputMask(QStringLiteral("9;_"));
    bitmapNumber_->setText(QStringLiteral("1"));
    sendBitmap_ = namedButton(promotional_, "btEnviarBmp", QStringLiteral("Enviar BMP"));
    bitmapWaiting_ = note(promotional_, QStringLiteral("Aguarde..."));
    bitmapWaiting_->setObjectName(QStringLiteral("lbAguardeBmp"));
    bitmapWaiting_->hide();
    promotionalGrid->addWidget(note(promotional_, QStringLiteral("Número")), 0, 0);
    promotionalGrid->addWidget(bitmapNumber_, 0, 1);
    promotionalGrid->addWidget(sendBitmap_, 1, 0, 1, 2);
    promotionalGrid->addWidget(bitmapWaiting_, 2, 0, 1, 2);
    grid->addWidget(promotional_, 3, 3);
    grid->setRowStretch(4, 1);

    // The number is 1 to 5; anything else becomes 1.
    connect(bitmapNumber_, &QLineEdit::editingFinished, this, [this] {
        const int number = bitmapNumber_->text().toInt();
        if (number < 1 || number > 5) {
            bitmapNumber_->setText(QStringLiteral("1"));
        }
    });
    // Checked again at the click, because the field may still hold something outside 1..5 here
    // (toInt gives 0 when there is no digit). Such a value becomes 1 both for the send and in the
    // field.
    connect(sendBitmap_, &QPushButton::clicked, this, [this] {
        int number = bitmapNumber_->text().toInt();
        if (number < 1 || number > 5) {
            number = 1;
            bitmapNumber_->setText(QStringLiteral("1"));
        }
        // The bitmap number goes where the header logo button passes 0. Only the bitmap label and
        // button follow the waiting state.
        sendLogoFromWindow(session_, busy_, number, [this](bool on) {
            bitmapWaiting_->setVisible(on);
            sendBitmap_->setEnabled(!on);
        });
    });

    connect(sendButton, &QPushButton::clicked, this, &Config1Tab::send);
    connect(read_, &QPushButton::clicked, this, [this] {
        Config1Values read = values();
        // The fields change only when the read succeeds, whereas readFromPrinter below refills
        // them in any case.
        if (readOptionTab(session_, this, read_, [&](Link& link) {
                return ReadConfig1(link, windowModel(session_), read);
            })) {
            setValues(read);
        }
    });
    connect(clearButton, &QPushButton::clicked, this, &Config1Tab::clear);
    connect(sendCalculationButton, &QPushButton::clicked, this, &Config1Tab::sendCalculation);
    // The fields start from a default Config1Values.
    setValues(Config1Values{});
}

Config1Values Config1Tab::values() const {
    Config1Values shown;
    shown.applicationName = name_->text();
    for (std::size_t i = 0; i < shown.currencyNames.size(); ++i) {
        shown.currencyNames[i] = currency_[i]->text();
    }
    shown.storeId = store_->text();
    shown.truncation = truncation_->isChecked();
    return shown;
}

void Config1Tab::setValues(const Config1Values& shown) {
    name_->setText(shown.applicationName);
    for (std::size_t i = 0; i < shown.currencyNames.size(); ++i) {
        currency_[i]->setText(shown.currencyNames[i]);
    }
    store_->setText(shown.storeId);
    (shown.truncation ? truncation_ : rounding_)->setChecked(true);
}

bool Config1Tab::readFromPrinter() {
    Config1Values read = values();
    const bool done = readOptionTab(
        session_, this, nullptr,
        [&](Link& link) { return ReadConfig1(link, windowModel(session_), read); }, false);
    setValues(read);
    return done;
}

void Config1Tab::clear() {
    Config1Values cleared;
    // Everything takes its default except the store id, which becomes four spaces.
    cleared.storeId = QStringLiteral("    ");
    setValues(cleared);
}

void Config1Tab::showForModel(int model, int firmwareVersion) {
    // The panel follows the model alone; the bitmap group is also disabled on early firmware.
    calculation_->setVisible(calculationPanelShown(model));
    promotional_->setEnabled(!earlyFirmware(model, firmwareVersion));
}

void Config1Tab::send() {
    // The three answers are shown by themselves; the button goes on whatever they are.
    if (SendConfig1(session_, values()) != SendOutcome::NotSent) {
        CmdKR11::Beep(session_.printer.link);
    }
}

void Config1Tab::sendCalculation() {
    // Sends only the rounding or truncation choice, and beeps unless the outcome is NotSent.
    if (SendCalculationMode(session_, truncation_->isChecked()) != SendOutcome::NotSent) {
        CmdKR11::Beep(session_.printer.link);
    }
}

}  // namespace toolkr
