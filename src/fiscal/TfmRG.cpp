/*
 * Builds the management report window in code and wires its buttons to document steps on the
 * session's printer link. A report code is chosen from tables_.reports, which setTables fills, and
 * opening the report stores the returned COO on the printer session. Free text goes with the
 * chosen bitmap digit through busy_, which gives the step a LinkTurn. Opening and closing the
 * report run directly on the link. The barcode button does nothing until setBarCodeOpener has
 * given it a function.
 */
#include "fiscal/TfmRG.h"

#include "fiscal/CodedListBox.h"
#include "fiscal/DocumentSteps.h"
#include "fiscal/PrinterText.h"
#include "link/LinkTurn.h"
#include "platform/Messages.h"
#include "session/Session.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace toolkr {

// Members are built in declaration order, so busy_ comes last, after the list, memo and bitmap
// controls.
TfmRG::TfmRG(Session& session, QWidget* parent)
    : QWidget(parent),
      session_(session),
      cbRG_(namedList(this, "cbRG")),
      memoTexto_(namedMemo(this, "memoTexto")),
      bitmap_(makeBitmapChoice(this)),
      busy_(*this, session.printer.link) {
    setObjectName(QStringLiteral("TfmRG"));
    setWindowTitle(QStringLiteral("Relatório Gerencial"));
    auto* btProceder = namedButton(this, "btProceder", QStringLiteral("Enviar"));
    auto* btEnviarTexto = namedButton(this, "btEnviarTexto", QStringLiteral("Enviar Texto"));
    auto* btLimpar = namedButton(this, "btLimpar", QStringLiteral("Limpar"));
    auto* btFinalizaRG = namedButton(this, "btFinalizaRG", QStringLiteral("Fechar RG"));
    auto* btBarCode = namedButton(this, "btBarCode", QStringLiteral("Cód. Barras"));
    auto* btSair = namedButton(this, "btSair", QStringLiteral("Sair"));

    auto* report = new QFormLayout;
    report->addRow(QStringLiteral("RG:"), cbRG_);
    auto* bitmapRow = new QHBoxLayout;
    bitmapRow->addWidget(bitmap_.check);
    bitmapRow->addWidget(bitmap_.digit);
    auto* textButtons = new QHBoxLayout;
    textButtons->addWidget(btEnviarTexto);
    textButtons->addWidget(btLimpar);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btFinalizaRG);
    buttons->addWidget(btBarCode);
    buttons->addWidget(btSair);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(report);
    layout->addWidget(btProceder);
    layout->addWidget(new QLabel(QStringLiteral("Texto livre:"), this));
    layout->addWidget(memoTexto_);
    layout->addLayout(bitmapRow);
    layout->addLayout(textButtons);
    layout->addLayout(buttons);

    connect(btProceder, &QPushButton::clicked, this, &TfmRG::open);
    connect(btEnviarTexto, &QPushButton::clicked, this, &TfmRG::sendText);
    connect(btLimpar, &QPushButton::clicked, memoTexto_, &QPlainTextEdit::clear);
    connect(btFinalizaRG, &QPushButton::clicked, this,
            [this] { closeManagementReportStep(session_.printer.link); });
    connect(btBarCode, &QPushButton::clicked, this, [this] {
        // Calling an empty std::function throws, so the button stays inert until an opener is set.
        if (barCodeOpener_) {
            barCodeOpener_();
        }
    });
    connect(btSair, &QPushButton::clicked, this, &QWidget::hide);
}

void TfmRG::setTables(const FiscalTableLists& tables) {
    tables_ = tables;
    fillList(cbRG_, tables_.reports, 0);
}

void TfmRG::setModelFeatures(const FiscalModelFeatures& features) {
    bitmap_.setAvailable(features.promotionalBitmap);
}

void TfmRG::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Selects the first report on each show the program requests, and only when the list has
    // entries, so an empty list is left alone.
    if (!event->spontaneous() && cbRG_->count() > 0) {
        cbRG_->setCurrentIndex(0);
    }
}

void TfmRG::open() {
    Link& link = session_.printer.link;
    // Stops without sending when no report code resolves for the selected row.
    const auto code = chosenCode(link.messages(), tables_.reports, cbRG_->currentIndex());
    if (!code) {
        return;
    }
    std::string coo;
    // The COO is only stored when the printer accepted and gave a non-empty value.
    if (openManagementReportStep(link, *code, coo) == StepResult::Accepted && !coo.empty()) {
        session_.printer.setLastCoo(coo);
    }
}

void TfmRG::sendText() {
    const QString text = linesWithCrLf(memoTexto_->toPlainText());
    // An empty memo sends nothing.
    if (text.isEmpty()) {
        return;
    }
    // The bitmap digit is read on the window thread and captured by value with the text, so the
    // work never touches the widgets.
    const char bitmap = bitmap_.value();
    busy_.start(QStringLiteral("Relatório Gerencial"), [text, bitmap](LinkTurn& turn) {
        managementReportTextStep(turn.link(), text, bitmap);
    });
}

}  // namespace toolkr
