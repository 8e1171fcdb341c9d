#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>

class QWidget;

namespace toolkr {

// Makes `window` behave as modal over its owner: while it shows, the owner is disabled, the
// window is transient for the owner's window and modal to it (kept above it), and it stands
// at `offset` from the owner's top-left corner, kept on the screen; hiding it
// (or destroying it while shown) enables the owner again. Minimising and restoring are not
// hiding and showing. The one way a window holds its opener while it is open.
class WindowOwner final : public QObject {
    Q_OBJECT

  public:
    static WindowOwner* attach(QWidget* window, QWidget* owner, QPoint offset);
    ~WindowOwner() override;

    // A window opened from several places takes the one that opens it now.
    void setOwner(QWidget* owner);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    WindowOwner(QWidget* window, QWidget* owner, QPoint offset);
    void release();
    static void standAbove(QWidget& window, QWidget& owner);

    QWidget* window_;
    QPointer<QWidget> owner_;
    QPoint offset_;
    bool holding_ = false;  // the owner is disabled on this window's account
};

// Moves `window` to `position`, or as near as it can stand with its whole frame on the
// screen that holds that position.
void placeOnScreen(QWidget* window, QPoint position);

}  // namespace toolkr
