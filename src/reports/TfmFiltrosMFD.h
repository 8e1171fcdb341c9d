#pragma once

#include <QDialog>

#include <array>
#include <string>

class QCheckBox;
class QPushButton;

namespace toolkr {

// The filter window ("Filtros de Leitura da MFD"): which document kinds a detail-tape
// download keeps. Created once; the boxes keep their state from one use to the next.
class TfmFiltrosMFD final : public QDialog {
    Q_OBJECT

  public:
    // `mainWindow` places the window: 10 pixels right of and 20 above its top-left corner.
    explicit TfmFiltrosMFD(QWidget* mainWindow = nullptr);

    // Shows the window modally: true for "Continuar", false for "Cancelar" or the system close.
    bool choose();

    // The 31-character document filter from the boxes as they stand: positions 1 to 8 and
    // 10 to 18 from the boxes, every other position '0'.
    std::string filter() const;

    // The boxes of positions 1 to 18 (position 9, "Sem uso", is hidden).
    QCheckBox* box(int position) const { return boxes_.at(static_cast<std::size_t>(position - 1)); }

  private:
    void markAll(bool checked);

    QWidget* mainWindow_;
    std::array<QCheckBox*, 18> boxes_{};
};

}  // namespace toolkr
