#pragma once

#include "config/OptionValues.h"

#include <QWidget>

#include <functional>
#include <string>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace toolkr {

class BusyWork;
class Session;

// "Editor de Clichê": the header's company name, trade name and address with their format
// tags, and the X reading that prints it.
class ClicheTab final : public QWidget {
    Q_OBJECT

  public:
    // `busy` runs the window's work off its thread; `openedCnpj` gives register 090 as read
    // when the window opened; `exitButton` ("Sair") is disabled while the X reading prints.
    ClicheTab(Session& session, QWidget* page, BusyWork& busy,
              std::function<std::string()> openedCnpj, QPushButton* exitButton);

    HeaderValues values() const;
    void setValues(const HeaderValues& values);

    // Showing the tab: the training printer's texts, or the fields open for editing.
    void applyTrainingRule();
    bool readFromPrinter();
    // "Limpar"; `moveFocus` false when run from "Limpar Telas".
    void clear(bool moveFocus);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void insertTag(const QString& tag);
    void setFieldsEnabled(bool enabled);
    void send();
    void printXReading();

    Session& session_;
    std::function<std::string()> openedCnpj_;
    QPushButton* exitButton_;
    QLineEdit* company_;
    QLineEdit* trade_;
    QPlainTextEdit* address_;
    QWidget* lastField_;
    QPushButton* send_;
    QPushButton* xReading_;
    QPushButton* sendLogo_;
    QPushButton* readLogo_;
    QLabel* logoWaiting_;
    BusyWork& busy_;
};

}  // namespace toolkr
