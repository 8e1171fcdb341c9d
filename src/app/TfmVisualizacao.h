#pragma once

#include "link/Link.h"
#include "link/TrafficText.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <atomic>
#include <memory>
#include <vector>

class QTextEdit;

namespace Ui {
class TfmVisualizacao;
}

namespace toolkr {

// "Visualização dos Comandos": every byte the link sends (blue) and receives (red), as text
// with the control bytes spelled out or as hexadecimal pairs. It sits directly below the main
// window and keeps only what passes while it is visible.
class TfmVisualizacao : public QWidget, public TrafficObserver {
    Q_OBJECT

  public:
    // Watches `link` from construction to destruction; the link must outlive the viewer.
    explicit TfmVisualizacao(Link& link, QWidget* parent = nullptr);
    ~TfmVisualizacao() override;

    // The main window's viewer button: shows the viewer below `mainWindow` when it is hidden,
    // hides it when it is visible.
    void toggle(QWidget* mainWindow);
    // Clears both views, selects the text view, remembers the main window's top, moves the
    // main window up so that both windows together are centred vertically on its screen, and
    // shows the viewer directly below it. Hiding puts the main window back at its old top.
    void showBelow(QWidget* mainWindow);
    // For the main window after it has moved: while visible, the viewer stays at its left
    // edge, directly below it.
    void followMainWindow();

    // Any thread: the bytes are copied and shown later on the window thread.
    void ShowSent(const std::uint8_t* bytes, std::size_t count) override;
    void ShowReceived(const std::uint8_t* bytes, std::size_t count) override;

  protected:
    void hideEvent(QHideEvent* event) override;

  private:
    // One view and the width of its current line as the line-length rule counts it.
    struct View {
        QTextEdit* edit = nullptr;
        int lineWidth = 0;
    };

    void queueTraffic(const std::uint8_t* bytes, std::size_t count, bool sent);
    void showTraffic(unsigned showing, const Bytes& bytes, bool sent);
    static void append(View& view, const std::vector<TrafficPiece>& pieces, const QColor& colour);
    static void scrollToEnd(QTextEdit* edit);
    void clearViews();
    void selectView(bool hex);

    std::unique_ptr<Ui::TfmVisualizacao> ui_;
    Link& link_;
    View hex_;
    View text_;
    QPointer<QWidget> mainWindow_;
    int mainTop_ = 0;
    // Which showing of the window traffic belongs to; 0 while hidden. Traffic queued during
    // an earlier showing is dropped when it reaches the window thread.
    std::atomic<unsigned> showing_{0};
    unsigned showings_ = 0;
};

}  // namespace toolkr
