/*
 * Builds the operator and code-page tab: a name field capped at CmdKR11::kOperatorWidth, four
 * code-page radios, two emulation radios, send buttons and a read button. values() and setValues()
 * map the form to OperatorValues. The code page is the digit '0'..'3' in kPages order, and the
 * emulation is '2' or '3'. Both read paths seed an OperatorValues from the form, let
 * ReadOperatorValues overwrite it on the link, and write the result back with setValues().
 */
#include "config/tabs/OperatorTab.h"

#include "config/OptionCommands.h"
#include "config/OptionOperations.h"
#include "config/tabs/TabParts.h"
#include "link/CmdKR11.h"
#include "session/Session.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace toolkr {

namespace {

struct PageChoice {
    const char* objectName;
    const char* caption;
};
// The array index is the code-page digit: entry i is checked for codePage '0' + i, so rbCP850
// stands for '1'.
constexpr PageChoice kPages[] = {{"rbISO", "ISO 8859-1"},
                                 {"rbCP850", "CP 850"},
                                 {"rbAbicomp", "Abicomp"},
                                 {"rbCP437", "CP 437"}};

QRadioButton* namedRadio(QWidget* parent, const char* objectName, const char* caption) {
    auto* radio = new QRadioButton(QString::fromUtf8(caption), parent);
    radio->setObjectName(QLatin1String(objectName));
    return radio;
}

}  // namespace

OperatorTab::OperatorTab(Session& session, QWidget* page) : QWidget(page), session_(session) {
    auto* grid = new QGridLayout(this);
    grid->addWidget(note(this, QStringLiteral("Identificação do Operador: ")), 0, 0);
    operator_ = namedEdit(this, "edOperador", CmdKR11::kOperatorWidth);
    grid->addWidget(operator_, 0, 1);
    auto* sendOperatorButton =
        namedButton(this, "btEnviarOperador", QStringLiteral("Enviar Impr."));
    grid->addWidget(sendOperatorButton, 0, 2);
    auto* clearButton = namedButton(this, "btLimparOperador", QStringLiteral("Limpar"));
    // Never added to the layout and kept hidden, yet clear() stays connected to its click.
    clearButton->hide();

    auto* pages = new QGroupBox(QStringLiteral("Página de código"), this);
    auto* pagesBox = new QVBoxLayout(pages);
    for (int i = 0; i < 4; ++i) {
        pages_[i] = namedRadio(pages, kPages[i].objectName, kPages[i].caption);
        pagesBox->addWidget(pages_[i]);
    }
    // One radio per group starts checked, so values() finds a checked code page and emulation
    // before any read.
    pages_[0]->setChecked(true);
    grid->addWidget(pages, 1, 0);

    auto* emulation = new QGroupBox(QStringLiteral("Emulação"), this);
    auto* emulationBox = new QVBoxLayout(emulation);
    kr070_ = namedRadio(emulation, "rbKR070", "KR-070");
    kr03_ = namedRadio(emulation, "rbKR03", "KR-03");
    kr070_->setChecked(true);
    emulationBox->addWidget(kr070_);
    emulationBox->addWidget(kr03_);
    emulationBox->addWidget(note(emulation, QStringLiteral("Para o modo de comandos FS,\n"
                                                           "o modo de emulação é irrelevante")));
    grid->addWidget(emulation, 1, 1);
    auto* sendEmulationButton =
        namedButton(this, "btEnviarEmulacao", QStringLiteral("Enviar Impr."));
    grid->addWidget(sendEmulationButton, 2, 1);
    grid->addWidget(note(this, QStringLiteral("Estas configurações NÃO SÃO salvas no arquivo de "
                                              "configuração")),
                    3, 0, 1, 3);
    read_ = namedButton(this, "btLerOperador", QStringLiteral("Ler Impr."));
    grid->addWidget(read_, 4, 0);
    grid->setRowStretch(5, 1);

    connect(sendOperatorButton, &QPushButton::clicked, this, &OperatorTab::sendOperator);
    connect(sendEmulationButton, &QPushButton::clicked, this, &OperatorTab::sendEmulation);
    connect(clearButton, &QPushButton::clicked, this, &OperatorTab::clear);
    connect(read_, &QPushButton::clicked, this, [this] {
        // Seeded from the form so that fields the read leaves alone keep what is shown.
        // readOptionTab tests `done` right after runBusy, so the read is over when setValues()
        // runs.
        OperatorValues read = values();
        readOptionTab(session_, this, read_,
                      [&](Link& link) { return ReadOperatorValues(link, read); });
        // Runs whether or not the read succeeded.
        setValues(read);
    });
}

OperatorValues OperatorTab::values() const {
    OperatorValues shown;
    shown.operatorName = operator_->text();
    for (int i = 0; i < 4; ++i) {
        if (pages_[i]->isChecked()) {
            // The last checked index wins; for example, rbCP437 checked gives '3'.
            shown.codePage = static_cast<char>('0' + i);
        }
    }
    // Anything but KR-03 checked yields '2', the KR-070 code.
    shown.emulation = kr03_->isChecked() ? '3' : '2';
    return shown;
}

void OperatorTab::setValues(const OperatorValues& shown) {
    operator_->setText(shown.operatorName);
    // Codes outside '0'..'3' leave the page radios as they are; for example, '5' changes none.
    if (shown.codePage >= '0' && shown.codePage <= '3') {
        pages_[shown.codePage - '0']->setChecked(true);
    }
    (shown.emulation == '3' ? kr03_ : kr070_)->setChecked(true);
}

bool OperatorTab::readFromPrinter() {
    OperatorValues read = values();
    const bool done = readOptionTab(
        session_, this, nullptr, [&](Link& link) { return ReadOperatorValues(link, read); }, false);
    setValues(read);
    return done;
}

void OperatorTab::clear() {
    operator_->clear();
}

void OperatorTab::sendOperator() {
    // Beeps unless the outcome is NotSent, so a send that went out but was not Accepted still
    // beeps, unlike sendEmulation().
    if (SendOperator(session_, operator_->text()) != SendOutcome::NotSent) {
        CmdKR11::Beep(session_.printer.link);
    }
}

void OperatorTab::sendEmulation() {
    const OperatorValues shown = values();
    // Only an Accepted outcome beeps.
    if (SendEmulation(session_, shown.emulation, shown.codePage) == SendOutcome::Accepted) {
        CmdKR11::Beep(session_.printer.link);
    }
}

}  // namespace toolkr
