/*
 * Check window with two tabs: one uploads a bank table file to the printer through BusyWork, the
 * other collects one check's fields and prints it on the ThreadCheque worker. print validates the
 * fields into frames, takes a printer turn and hands both to the worker, whose progress text and
 * end are posted back to this window's thread. ended then restores the controls. printing_
 * together with worker_.running() tells whether a run is in flight; leaveOrCancel, closeEvent and
 * the destructor cancel or wait for it before the window hides or goes.
 */
#include "fiscal/TfmCheques.h"

#include "config/BankTable.h"
#include "fiscal/CouponSteps.h"
#include "fiscal/MaskedDigits.h"
#include "fiscal/WindowParts.h"
#include "link/Link.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "session/Session.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextBlock>
#include <QVBoxLayout>

#include <memory>

namespace toolkr {

namespace {

const QString kLeave = QStringLiteral(" Sair");
const QString kCancel = QStringLiteral("Cancelar");

// The back memo carries at most five lines: as soon as a sixth holds text, it is emptied.
void keepFiveLines(QPlainTextEdit* memo) {
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo] {
        QTextDocument* document = memo->document();
        // With up to kChequeBackLines blocks, nothing needs trimming.
        if (document->blockCount() <= CmdKR11::kChequeBackLines) {
            return;
        }
        const QTextBlock sixth = document->findBlockByNumber(CmdKR11::kChequeBackLines);
        // Exactly one extra, empty block is the newline after the last allowed line, and it is let
        // through. It is also what the setPlainText below leaves, so that call's own textChanged
        // returns here instead of looping.
        if (document->blockCount() == CmdKR11::kChequeBackLines + 1 && sixth.text().isEmpty()) {
            return;
        }
        // Example: five lines plus "abc" on a sixth give six blocks with text in the last; the
        // first five are kept and rejoined with a trailing newline.
        QStringList lines = memo->toPlainText().split(QLatin1Char('\n'));
        lines = lines.mid(0, CmdKR11::kChequeBackLines);
        memo->setPlainText(lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
        // Puts the caret at the end so typing continues after the kept text.
        memo->moveCursor(QTextCursor::End);
    });
}

}  // namespace

TfmCheques::TfmCheques(Session& session, QWidget* parent)
    : QWidget(parent),
      session_(session),
      tabs_(new QTabWidget(this)),
      worker_(session.printer.link),
      busy_(*this, session.printer.link) {
    setObjectName(QStringLiteral("TfmCheques"));
    setWindowTitle(QStringLiteral("CHEQUES"));
    tabs_->setObjectName(QStringLiteral("pcCheques"));
    // Tab order matters: showEvent selects index 1, the print tab.
    tabs_->addTab(bankTableTab(), QStringLiteral("Tabela de Bancos"));
    tabs_->addTab(printTab(), QStringLiteral("Impressão"));
    btSair_ = namedButton(this, "btSair", kLeave);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(btSair_);
    layout->addLayout(bottom);
    // One button both leaves and cancels a running check; leaveOrCancel decides by printing().
    connect(btSair_, &QPushButton::clicked, this, &TfmCheques::leaveOrCancel);
}

TfmCheques::~TfmCheques() {
    // A run still going ends at its next wait; the boxes it shows meanwhile are served here.
    worker_.close();
    while (worker_.running()) {
        // Each pass handles up to 20 ms of events, then checks the worker again.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

QWidget* TfmCheques::bankTableTab() {
    auto* tab = new QWidget;
    tab->setObjectName(QStringLiteral("tsTabela"));
    // Starts with the default bank table file name; loadTable resolves it through
    // findBankTableFile.
    edArqCheques_ = namedText(tab, "edArqCheques", 32767, QString::fromLatin1(kBankTableFileName));
    btOpenArqCheques_ = namedButton(tab, "btOpenArqCheques", QStringLiteral("..."));
    btProceder_ = namedButton(tab, "btProceder", QStringLiteral("Carregar"));
    auto* file = new QHBoxLayout;
    file->addWidget(new QLabel(QStringLiteral("Arq. de Configuração:"), tab));
    file->addWidget(edArqCheques_, 1);
    file->addWidget(btOpenArqCheques_);
    auto* layout = new QVBoxLayout(tab);
    layout->addLayout(file);
    layout->addWidget(btProceder_);
    layout->addStretch();
    connect(btOpenArqCheques_, &QPushButton::clicked, this, &TfmCheques::chooseFile);
    connect(btProceder_, &QPushButton::clicked, this, &TfmCheques::loadTable);
    return tab;
}

QWidget* TfmCheques::printTab() {
    auto* tab = new QWidget;
    tab->setObjectName(QStringLiteral("tsImpressao"));
    // The negation of the session option `ved` is passed to namedDigits for the amount field.
    const bool digitEntry = !session_.options.ved;
    meNumBanco_ = namedText(tab, "meNumBanco", CmdKR11::kChequeBankDigits);
    // Three digits with '_' as the blank; the field starts at bank 001.
    meNumBanco_->setInputMask(QStringLiteral("999;_"));
    meNumBanco_->setText(QStringLiteral("001"));
    edCidade_ = namedText(tab, "edCidade", CmdKR11::kChequeCityLength, QStringLiteral("Campinas"));
    dtpData_ = new QDateEdit(tab);
    dtpData_->setObjectName(QStringLiteral("dtpData"));
    dtpData_->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    dtpData_->setCalendarPopup(true);
    edFavorecido_ =
        namedText(tab, "edFavorecido", CmdKR11::kChequePayeeLength, QStringLiteral("Maria Souza"));
    // Ten integer digits and two decimals; fieldDigits reads it back into ChequeData.
    meValor_ = namedDigits(tab, "meValor", QStringLiteral("9999999999,99;_"), digitEntry);
    rbHorizontal_ = namedRadio(tab, "rbHorizontal", QStringLiteral("Horizontal"));
    rbVertical_ = namedRadio(tab, "rbVertical", QStringLiteral("Vertical"));
    rbHorizontal_->setChecked(true);
    cbTextoAutent_ =
        namedCheck(tab, "cbTextoAutent", QStringLiteral("Texto adicional na frente do cheque"));
    edTextoAutent_ = namedText(tab, "edTextoAutent", CmdKR11::kChequeFrontTextLength,
                               QStringLiteral("TEXTO LIVRE 80 CARACTERES"));
    // Starts disabled to match its unchecked box; the toggled connections below keep each field
    // tied to its box.
    edTextoAutent_->setEnabled(false);
    cbTxtVerso_ = namedCheck(tab, "cbTxtVerso", QStringLiteral("Texto no verso"));
    memoMSG_ = namedMemo(tab, "memoMSG");
    memoMSG_->setPlainText(QStringLiteral("TEXTO LIVRE 120 CARACTERES"));
    memoMSG_->setEnabled(false);
    limitMemo(memoMSG_, CmdKR11::kChequeBackTextLength);
    keepFiveLines(memoMSG_);
    btImprimir_ = namedButton(tab, "btImprimir", QStringLiteral("Imprimir  "));
    lbMSG_ = new QLabel(QStringLiteral("MENSAGEM"), tab);
    lbMSG_->setObjectName(QStringLiteral("lbMSG"));
    // Hidden until a check prints; it then carries the worker's messages.
    lbMSG_->hide();

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Nº Banco:"), meNumBanco_);
    fields->addRow(QStringLiteral("Cidade: "), edCidade_);
    fields->addRow(QStringLiteral("Data:"), dtpData_);
    fields->addRow(QStringLiteral("Favorecido:"), edFavorecido_);
    fields->addRow(QStringLiteral("Valor (R$):"), meValor_);
    auto* orientation = new QHBoxLayout;
    orientation->addWidget(rbHorizontal_);
    orientation->addWidget(rbVertical_);
    auto* layout = new QVBoxLayout(tab);
    layout->addLayout(fields);
    layout->addLayout(orientation);
    layout->addWidget(cbTextoAutent_);
    layout->addWidget(edTextoAutent_);
    layout->addWidget(cbTxtVerso_);
    layout->addWidget(memoMSG_);
    layout->addWidget(lbMSG_);
    layout->addWidget(btImprimir_);

    connect(cbTextoAutent_, &QCheckBox::toggled, edTextoAutent_, &QWidget::setEnabled);
    connect(cbTxtVerso_, &QCheckBox::toggled, memoMSG_, &QWidget::setEnabled);
    connect(btImprimir_, &QPushButton::clicked, this, &TfmCheques::print);
    return tab;
}

void TfmCheques::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // On each programmatic show, the print tab is selected and the date is reset to today from the
    // session clock; a spontaneous show keeps both.
    if (!event->spontaneous()) {
        tabs_->setCurrentIndex(1);
        dtpData_->setDate(session_.clock.now().date());
    }
}

void TfmCheques::chooseFile() {
    FileDialogRequest request;
    request.title = QStringLiteral("Tabela de bancos");
    request.filter = QStringLiteral("Arquivo de configuração (*.txt)");
    request.defaultSuffix = QStringLiteral("txt");
    request.folder = session_.workFolder(WorkFolder::Configuration);
    const std::optional<QString> chosen = session_.messages.openFile(request);
    // A cancelled dialog gives no value, which empties the field.
    edArqCheques_->setText(chosen.value_or(QString()));
}

void TfmCheques::loadTable() {
    Link& link = session_.printer.link;
    if (!link.printer().connected()) {
        session_.messages.error(QStringLiteral("Não existe impressora!"), QStringLiteral("Erro"));
        return;
    }
    const QString path =
        findBankTableFile(edArqCheques_->text(), session_.workFolder(WorkFolder::Configuration));
    // The work lambda fills this and the finish lambda reads it; shared ownership keeps it alive
    // for both.
    auto outcome = std::make_shared<BankTableOutcome>();
    // Both buttons stay disabled during the upload. The finish lambda re-enables them, or the
    // branch below does when busy_ does not start.
    btProceder_->setEnabled(false);
    btSair_->setEnabled(false);
    const bool started = busy_.start(
        QStringLiteral("Carregando a tabela de bancos"),
        [path, outcome](LinkTurn& turn) { *outcome = UploadBankTable(turn.link(), path); },
        [this, outcome] {
            btProceder_->setEnabled(true);
            btSair_->setEnabled(true);
            // Only an accepted table gets a notice; other results show nothing from here.
            if (outcome->result == BankTableResult::Accepted) {
                session_.messages.notice(QStringLiteral("Tabela de cheques carregada!"),
                                         QStringLiteral("Aviso"));
            }
        });
    if (!started) {
        btProceder_->setEnabled(true);
        btSair_->setEnabled(true);
    }
}

void TfmCheques::print() {
    // A second click while a check prints is ignored.
    if (printing()) {
        return;
    }
    ChequeData cheque;
    cheque.bank = typedDigits(meNumBanco_);
    cheque.city = edCidade_->text();
    cheque.date = dtpData_->date();
    cheque.payee = edFavorecido_->text();
    // When unchecked, the front and back texts stay as ChequeData constructs them.
    if (cbTextoAutent_->isChecked()) {
        cheque.frontText = edTextoAutent_->text();
    }
    cheque.amountDigits = fieldDigits(meValor_);
    cheque.orientation = rbVertical_->isChecked() ? CmdKR11::ChequeOrientation::Vertical
                                                  : CmdKR11::ChequeOrientation::Horizontal;
    if (cbTxtVerso_->isChecked()) {
        cheque.backText = memoMSG_->toPlainText();
    }
    Link& link = session_.printer.link;
    // The fields are read before this check, but nothing is sent without a connected printer.
    if (!link.printer().connected()) {
        session_.messages.error(QStringLiteral("Não existe impressora!"), QStringLiteral("Erro"));
        return;
    }
    QString problem;
    // chequeFrames validates the data; on failure it leaves the reason in `problem`, which is
    // shown as is.
    std::optional<ChequeFrames> frames = chequeFrames(cheque, problem);
    if (!frames) {
        session_.messages.error(problem);
        return;
    }
    // No turn means nothing has changed yet, so returning leaves the window as it was.
    std::optional<LinkTurn> turn = printerReady(link);
    if (!turn) {
        return;
    }
    // From here until ended() runs, printing() is true and " Sair" cancels.
    printing_ = true;
    btSair_->setText(kCancel);
    btImprimir_->setEnabled(false);
    lbMSG_->setText(QStringLiteral("MENSAGEM"));
    lbMSG_->show();
    // The worker's callbacks run on its thread. Each one posts its work to this window's thread,
    // and the QPointer lets a posted call skip a destroyed window.
    QPointer<TfmCheques> self(this);
    worker_.start(
        std::move(*turn), std::move(*frames),
        [self](const QString& text) {
            QMetaObject::invokeMethod(
                self.data(),
                [self, text] {
                    if (self) {
                        self->lbMSG_->setText(text);
                        // repaint paints the new text at once instead of at the next update.
                        self->lbMSG_->repaint();
                    }
                },
                Qt::QueuedConnection);
        },
        [self](ChequeOutcome) {
            QMetaObject::invokeMethod(
                self.data(),
                [self] {
                    if (self) {
                        self->ended();
                    }
                },
                Qt::QueuedConnection);
        });
}

void TfmCheques::leaveOrCancel() {
    if (printing()) {
        // This only asks the worker to stop; the controls come back when its end reaches ended.
        worker_.cancel();
        return;
    }
    hide();
}

void TfmCheques::ended() {
    // The worker thread is joined before printing_ is cleared, so printing() stays true until the
    // run has fully gone.
    worker_.wait();
    printing_ = false;
    btImprimir_->setEnabled(true);
    lbMSG_->hide();
    btSair_->setText(kLeave);
    // closeEvent sets this when the window was closed during a run.
    if (hideWhenEnded_) {
        hideWhenEnded_ = false;
        hide();
    }
}

// Closing while a check prints acts as "Cancelar"; the window hides once the worker ended.
void TfmCheques::closeEvent(QCloseEvent* event) {
    if (printing()) {
        worker_.cancel();
        hideWhenEnded_ = true;
        event->ignore();
        return;
    }
    // An upload in flight also keeps the window open.
    if (busy_.running()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

}  // namespace toolkr
