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

constexpr int kUnusedPosition = 9;

struct KindBox {
    const char* caption;
    bool checked;
};

// Positions 1 to 18, in order.
const std::array<KindBox, 18> kKindBoxes = {{
    {"Redução Z", false},
    {"Leitura X", false},
    {"Cupom Fiscal", true},
    {"CF Bilhete Pass.", true},
    {"Cupom Adicional", false},
    {"CF Cancelamento", true},
    {"CCD", true},
    {"Via Adic. CCD", false},
    {"Sem uso", false},
    {"Reimpr. CCD", false},
    {"Estorno CCD", false},
    {"Cupom Não Fiscal", true},
    {"CNF Cancelamento", true},
    {"Sangria", true},
    {"Suprimento", true},
    {"Estorno pagamento", true},
    {"Relatório Gerencial", true},
    {"Leitura Mem. Fiscal", false},
}};

}  // namespace

std::string initialDocumentFilter() {
    std::string filter(CmdKR11::kDocumentFilterSize, '0');
    for (std::size_t i = 0; i < kKindBoxes.size(); ++i) {
        if (i + 1 != kUnusedPosition && kKindBoxes[i].checked) {
            filter[i] = '1';
        }
    }
    return filter;
}

TfmFiltrosMFD::TfmFiltrosMFD(QWidget* mainWindow) : QDialog(mainWindow), mainWindow_(mainWindow) {
    setObjectName(QStringLiteral("fmFiltrosMFD"));
    setWindowTitle(QStringLiteral("Filtros de Leitura da MFD"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Indique quais os tipos de documentos"), this));
    layout->addWidget(new QLabel(QStringLiteral("que serão recuperados"), this));
    auto* grid = new QGridLayout();
    for (std::size_t i = 0; i < kKindBoxes.size(); ++i) {
        auto* box = new QCheckBox(QString::fromUtf8(kKindBoxes[i].caption), this);
        box->setObjectName(QStringLiteral("CheckBox%1").arg(i + 1));
        box->setChecked(kKindBoxes[i].checked);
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
        if (i + 1 != kUnusedPosition) {
            boxes_[i]->setChecked(checked);
        }
    }
}

bool TfmFiltrosMFD::choose() {
    if (mainWindow_ != nullptr) {
        placeOnScreen(this, mainWindow_->frameGeometry().topLeft() + QPoint(10, -20));
    }
    return exec() == QDialog::Accepted;
}

std::string TfmFiltrosMFD::filter() const {
    std::string filter(CmdKR11::kDocumentFilterSize, '0');
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
        if (i + 1 != kUnusedPosition && boxes_[i]->isChecked()) {
            filter[i] = '1';
        }
    }
    return filter;
}

}  // namespace toolkr
