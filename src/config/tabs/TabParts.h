#pragma once

// Small pieces the option tabs of "Editar Dados" share.

#include "ui/NamedControls.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace toolkr {

class Link;
class LinkTurn;
class Session;

QLineEdit* namedEdit(QWidget* parent, const char* objectName, int maxLength);
QLabel* note(QWidget* parent, const QString& text);

// The model of the printer the window works with (0 when none is known).
int windowModel(Session& session);

// A "Ler Impr." of an option tab: the printer connected, the link's turn, the button disabled
// while `read` runs; "Erro ao ler programação da IF!" when it found a silent printer, the beep
// when it read. True when it read. `read` fills plain values only: inside "Editar Dados"
// (found from `tab`) it runs on the window's worker, the window showing it is busy.
bool readOptionTab(Session& session, QWidget* tab, QPushButton* button,
                   const std::function<bool(Link&)>& read, bool beep = true);

}  // namespace toolkr
