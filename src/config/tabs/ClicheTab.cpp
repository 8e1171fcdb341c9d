/*
 * Builds the header editor tab: company and trade-name lines, an address box under a fixed-font
 * ruler, format-tag buttons, and buttons that clear, read, send, print an X reading and move the
 * logo. The tag buttons never take focus. Instead, an event filter on the three fields records the
 * last one focused in lastField_, and insertTag writes the tag there. Reads, sends and clears pass
 * the three texts as a HeaderValues through values() and setValues(). The X reading and the logo
 * transfers run on BusyWork, and their buttons stay disabled until the work ends.
 */
#include "config/tabs/ClicheTab.h"

#include "config/OptionOperations.h"
#include "config/tabs/LogoButtons.h"
#include "config/tabs/TabParts.h"
#include "link/CmdKR11.h"
#include "link/LinkTurn.h"
#include "platform/Clock.h"
#include "session/Session.h"
#include "ui/BusyWork.h"

#include <QEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPlainTextEdit>

namespace toolkr {

namespace {

constexpr int kCompanyWidth = 48;
constexpr int kTradeWidth = 60;
constexpr int kAddressWidth = 140;
// The pause runs inside the work after the printout ends, so LX and the exit button come back only
// after it.
constexpr int kAfterXReadingMs = 1000;

// One tag button. When it has a closing tag the button is checkable: checking it inserts the
// opening tag and unchecking it the closing one, so its checked state shows whether the tag is
// open.
struct FormatButton {
    const char* objectName;
    const char* caption;
    const char* hint;
    const char* opening;
    const char* closing;  // nullptr: a plain button that always inserts the opening tag
};

constexpr FormatButton kFormatButtons[] = {
    {"btSublinhado", "S", "Sublinhado", "<S>", "</S>"},
    {"btNegrito", "N", "Negrito - apenas MAIÚSCULAS e NÚMEROS", "<N>", "</N>"},
    {"btExpandido", "W", "Expandido", "<W>", "</W>"},
    {"btExpandido1L", "W1", "Expandido 1 linha", "<W1>", nullptr},
    {"btCondensado", "C", "Condensado", "<C>", "</C>"},
};

}  // namespace

ClicheTab::ClicheTab(Session& session, QWidget* page, BusyWork& busy,
                     std::function<std::string()> openedCnpj, QPushButton* exitButton)
    : QWidget(page),
      session_(session),
      openedCnpj_(std::move(openedCnpj)),
      exitButton_(exitButton),
      busy_(busy) {
    // The ruler and the address share the system fixed-pitch font, so the ruler's marks line up
    // with the address columns.
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    auto* grid = new QGridLayout(this);
    grid->addWidget(note(this, QStringLiteral("Razão Social:")), 0, 0);
    company_ = namedEdit(this, "edRazao", kCompanyWidth);
    grid->addWidget(company_, 0, 1);
    grid->addWidget(note(this, QStringLiteral("Nome Fantasia (opcional):")), 1, 0);
    trade_ = namedEdit(this, "edNomeFantasia", kTradeWidth);
    grid->addWidget(trade_, 1, 1);
    auto* ruler = note(this, QStringLiteral("....|....|....|....|....|....|....|....|....|..|"));
    ruler->setFont(fixed);
    grid->addWidget(note(this, QStringLiteral("Endereço/Tel:")), 2, 0);
    grid->addWidget(ruler, 2, 1);
    address_ = new QPlainTextEdit(this);
    address_->setObjectName(QStringLiteral("memoEndereco"));
    address_->setFont(fixed);
    grid->addWidget(address_, 3, 1);
    grid->addWidget(note(this, QStringLiteral("A régua é funcional apenas para\n"
                                              "linhas sem atributos de mudança\n"
                                              "de caracter.")),
                    3, 0);
    // Until one of the fields gains focus, tags go into the address.
    lastField_ = address_;

    auto* formats = new QHBoxLayout;
    for (const FormatButton& format : kFormatButtons) {
        QPushButton* button =
            namedButton(this, format.objectName, QString::fromUtf8(format.caption));
        button->setToolTip(QString::fromUtf8(format.hint));
        // The caret stays in the field the tag goes into.
        button->setFocusPolicy(Qt::NoFocus);
        if (format.closing != nullptr) {
            button->setCheckable(true);
            connect(button, &QPushButton::clicked, this, [this, format](bool down) {
                insertTag(QLatin1String(down ? format.opening : format.closing));
            });
        } else {
            connect(button, &QPushButton::clicked, this,
                    [this, format] { insertTag(QLatin1String(format.opening)); });
        }
        formats->addWidget(button);
    }
    grid->addLayout(formats, 4, 1);

    auto* buttons = new QHBoxLayout;
    auto* clearButton = namedButton(this, "btLimparCliche", QStringLiteral("Limpar"));
    auto* readButton = namedButton(this, "btLerCliche", QStringLiteral("Ler Impr."));
    xReading_ = namedButton(this, "btLX", QStringLiteral("LX"));
    send_ = namedButton(this, "btEnviarCliche", QStringLiteral("Enviar Clichê"));
    for (QPushButton* button : {clearButton, readButton, xReading_, send_}) {
        buttons->addWidget(button);
    }
    grid->addLayout(buttons, 5, 1);

    auto* logo = new QHBoxLayout;
    sendLogo_ = namedButton(this, "btEnviarLogotipo", QStringLiteral("Enviar Logotipo"));
    readLogo_ = namedButton(this, "btLerLogotipo", QStringLiteral("Ler Logotipo"));
    auto* help = namedButton(this, "btAjudaLogotipo", QStringLiteral("?"));
    logoWaiting_ = note(this, QStringLiteral("Aguarde..."));
    logoWaiting_->setObjectName(QStringLiteral("lbAguardeLogotipo"));
    logoWaiting_->hide();
    for (QWidget* widget : {static_cast<QWidget*>(sendLogo_), static_cast<QWidget*>(readLogo_),
                            static_cast<QWidget*>(help), static_cast<QWidget*>(logoWaiting_)}) {
        logo->addWidget(widget);
    }
    grid->addLayout(logo, 6, 1);
    grid->setRowStretch(7, 1);
    // Shared by both logo buttons: while it is on, both buttons are disabled and "Aguarde..." is
    // shown.
    const auto waiting = [this](bool on) {
        logoWaiting_->setVisible(on);
        sendLogo_->setEnabled(!on);
        readLogo_->setEnabled(!on);
    };
    connect(sendLogo_, &QPushButton::clicked, this,
            [this, waiting] { sendLogoFromWindow(session_, busy_, 0, waiting); });
    connect(readLogo_, &QPushButton::clicked, this,
            [this, waiting] { readLogoFromWindow(session_, busy_, waiting); });
    connect(help, &QPushButton::clicked, this, [this] { showLogoHelp(session_); });

    // Only these three fields carry the filter, so `watched` in eventFilter is always one of them.
    for (QWidget* field : {static_cast<QWidget*>(company_), static_cast<QWidget*>(trade_),
                           static_cast<QWidget*>(address_)}) {
        field->installEventFilter(this);
    }
    // The address holds 140 characters, its line breaks included.
    connect(address_, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = address_->toPlainText();
        if (text.size() > kAddressWidth) {
            address_->setPlainText(text.left(kAddressWidth));
            address_->moveCursor(QTextCursor::End);
        }
    });
    connect(clearButton, &QPushButton::clicked, this, [this] { clear(true); });
    // Beeps only when the read succeeded.
    connect(readButton, &QPushButton::clicked, this, [this] {
        if (readFromPrinter()) {
            CmdKR11::Beep(session_.printer.link);
        }
    });
    connect(xReading_, &QPushButton::clicked, this, &ClicheTab::printXReading);
    connect(send_, &QPushButton::clicked, this, &ClicheTab::send);
}

HeaderValues ClicheTab::values() const {
    return {company_->text(), trade_->text(), address_->toPlainText()};
}

void ClicheTab::setValues(const HeaderValues& shown) {
    company_->setText(shown.company);
    trade_->setText(shown.trade);
    address_->setPlainText(shown.address);
}

void ClicheTab::setFieldsEnabled(bool enabled) {
    company_->setEnabled(enabled);
    trade_->setEnabled(enabled);
    address_->setEnabled(enabled);
}

// With the training CNPJ, the company and address take the training texts, the trade name is left
// as it is, and all three fields are locked. Otherwise the fields are opened.
void ClicheTab::applyTrainingRule() {
    if (isTrainingCnpj(openedCnpj_())) {
        const HeaderValues training = trainingHeader();
        company_->setText(training.company);
        address_->setPlainText(training.address);
        setFieldsEnabled(false);
    } else {
        setFieldsEnabled(true);
    }
}

// Register 090 is read now rather than taken from when the window opened, and only when a printer
// is connected and the link turn is granted. The fields are emptied and opened unless
// isTrainingCnpj accepts what was read. With the training CNPJ they keep both their texts and
// their enabled state.
void ClicheTab::clear(bool moveFocus) {
    std::string cnpj;
    if (session_.printer.link.printer().connected()) {
        // The turn lives until the end of this block, so the register read runs while it is held.
        if (const std::optional<LinkTurn> turn = session_.printer.link.turnOrTell()) {
            cnpj = CmdKR11::ReadRegister(session_.printer.link, "090");
        }
    }
    if (!isTrainingCnpj(cnpj)) {
        setValues({});
        setFieldsEnabled(true);
    }
    if (moveFocus) {
        // Focus goes to the company field only when it can take input; otherwise it goes to
        // "Enviar Clichê".
        if (company_->isEnabled() && company_->isVisible()) {
            company_->setFocus();
        } else {
            send_->setFocus();
        }
    }
}

bool ClicheTab::readFromPrinter() {
    if (!requirePrinter(session_)) {
        return false;
    }
    // The tab is cleared first, without moving focus, and repainted so the empty fields show while
    // the read blocks. The read then starts from those emptied values.
    clear(false);
    repaint();
    HeaderValues read = values();
    const bool done = readOptionTab(
        session_, this, nullptr,
        [&](Link& link) { return ReadHeaderValues(link, windowModel(session_), read); }, false);
    // The fields are refilled even when the read fails, showing whatever it left in `read`.
    setValues(read);
    return done;
}

bool ClicheTab::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        // A FocusIn on any of the three fields makes that field the target for the next tag. The
        // event is passed on, not consumed.
        lastField_ = static_cast<QWidget*>(watched);
    }
    return QWidget::eventFilter(watched, event);
}

void ClicheTab::insertTag(const QString& tag) {
    // Only the two single-line fields are QLineEdit. The address fails the cast and takes the tag
    // at its own caret.
    if (auto* line = qobject_cast<QLineEdit*>(lastField_)) {
        line->insert(tag);
    } else {
        address_->insertPlainText(tag);
    }
}

void ClicheTab::send() {
    // Beeps for any outcome except NotSent, so a refusal from the printer also beeps.
    if (SendHeader(session_, values()) != SendOutcome::NotSent) {
        CmdKR11::Beep(session_.printer.link);
    }
}

void ClicheTab::printXReading() {
    if (!requirePrinter(session_)) {
        return;
    }
    // LX and the exit button are disabled before the work starts. enableAgain runs when BusyWork
    // finishes, or at once if the work did not start.
    xReading_->setEnabled(false);
    if (exitButton_ != nullptr) {
        exitButton_->setEnabled(false);
    }
    const auto enableAgain = [this] {
        xReading_->setEnabled(true);
        if (exitButton_ != nullptr) {
            exitButton_->setEnabled(true);
        }
    };
    const bool started = busy_.start(
        QStringLiteral("LX"),
        [](LinkTurn& turn) {
            Link& link = turn.link();
            // The wait for the printout and the pause follow only a successful command.
            if (CmdKR11::PrintXReading(link)) {
                CmdKR11::WaitPrintEnd(link);
                link.clock().sleepMs(kAfterXReadingMs);
            }
        },
        enableAgain);
    if (!started) {
        enableAgain();
    }
}

}  // namespace toolkr
