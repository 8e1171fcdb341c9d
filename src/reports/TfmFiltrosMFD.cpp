/*
 * Builds the filter dialog's check boxes, one per filter position, from CmdKR11's kind names and
 * initial filter, and turns their checked state back into a string of '0' and '1'. The box at
 * kUnusedPosition is created but hidden, and it is never laid out, marked or read. choose() shows
 * the dialog modally, and filter() gives the result of the boxes as they stand afterwards.
 */
#include "reports/TfmFiltrosMFD.h"

#include "reports/ReadoutCommands.h"
#include "ui/WindowOwner.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace toolkr {

namespace {

constexpr std::size_t kUnusedPosition = CmdKR11::kUnusedFilterPosition;

}  // namespace

TfmFiltrosMFD::TfmFiltrosMFD(QWidget* mainWindow) : QDialog(mainWindow), mainWindow_(mainWindow) {
    setObjectName(QStringLiteral("fmFiltrosMFD"));
    setWindowTitle(QStringLiteral("Filtros de Leitura da MFD"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Indique quais os tipos de documentos"), this));
    layout->addWidget(new QLabel(QStringLiteral("que serão recuperados"), this));
    auto* grid = new QGridLayout();
    const std::string initial = CmdKR11::InitialDocumentFilter();
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
        auto* box = new QCheckBox(CmdKR11::DocumentKindName(static_cast<int>(i + 1)), this);
        box->setObjectName(QStringLiteral("CheckBox%1").arg(i + 1));
        // Each box starts from the character at its own index of the initial filter: '1' checks
        // it, anything else leaves it clear.
        box->setChecked(initial[i] == '1');
        // Boxes after the hidden one move up one slot, so the grid has no gap. For an unused
        // position of 9, index 9 (position 10) takes slot 8, which is row 8 of column 0, and index
        // 10 takes slot 9, row 0 of column 1. That gives a column of nine boxes and a column of
        // eight.
        const int shown = static_cast<int>(i < kUnusedPosition - 1 ? i : i - 1);
        if (i + 1 == kUnusedPosition) {
            box->setVisible(false);
        } else {
            grid->addWidget(box, shown % 9, shown / 9);
        }
        boxes_[i] = box;
    }
    layout->addLayout(grid);

    auto* marks = new QHBoxLayout();
    auto* markAllButton = new QPushButton(QStringLiteral("Marcar Todos"), this);
    markAllButton->setObjectName(QStringLiteral("btMarcarTodos"));
    auto* unmarkAllButton = new QPushButton(QStringLiteral("Desmarcar Todos"), this);
    unmarkAllButton->setObjectName(QStringLiteral("btDesmarcarTodos"));
    marks->addWidget(markAllButton);
    marks->addWidget(unmarkAllButton);
    layout->addLayout(marks);

    auto* buttons = new QHBoxLayout();
    auto* continueButton = new QPushButton(QStringLiteral("Continuar"), this);
    continueButton->setObjectName(QStringLiteral("btContinuar"));
    auto* cancelButton = new QPushButton(QStringLiteral("Cancelar"), this);
    cancelButton->setObjectName(QStringLiteral("btSair"));
    buttons->addWidget(continueButton);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons);

    connect(markAllButton, &QPushButton::clicked, this, [this] { markAll(true); });
    connect(unmarkAllButton, &QPushButton::clicked, this, [this] { markAll(false); });
    connect(continueButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void TfmFiltrosMFD::markAll(bool checked) {
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
        // The hidden box is left as it was.
        if (i + 1 != kUnusedPosition) {
            boxes_[i]->setChecked(checked);
        }
    }
}

bool TfmFiltrosMFD::choose() {
    if (mainWindow_ != nullptr) {
        // Placed 10 pixels right of and 20 above the main window's frame corner; with no main
        // window the position is left as it is.
        placeOnScreen(this, mainWindow_->frameGeometry().topLeft() + QPoint(10, -20));
    }
    return exec() == QDialog::Accepted;
}

std::string TfmFiltrosMFD::filter() const {
    // Starts as all '0', so the hidden position and any positions past the boxes stay '0' whatever
    // happens.
    std::string filter(CmdKR11::kDocumentFilterSize, '0');
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
        if (i + 1 != kUnusedPosition && boxes_[i]->isChecked()) {
            filter[i] = '1';
        }
    }
    return filter;
}

}  // namespace toolkr
