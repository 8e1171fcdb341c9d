#include "app/TfmVisualizacao.h"

#include "ui/WindowOwner.h"
#include "ui_TfmVisualizacao.h"

#include <QHideEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTextCursor>

#include <algorithm>

namespace toolkr {

namespace {

// Lines stay shorter than this many counted columns.
constexpr int kLineLimit = 68;

const QColor kSentColour = Qt::blue;
const QColor kReceivedColour = Qt::red;
const QColor kSpaceColour = Qt::black;

}  // namespace

TfmVisualizacao::TfmVisualizacao(Link& link, QWidget* parent)
    : QWidget(parent, Qt::Window), ui_(std::make_unique<Ui::TfmVisualizacao>()), link_(link) {
    ui_->setupUi(this);
    hex_.edit = ui_->RichEditVisualizacaoHEX;
    text_.edit = ui_->RichEditVisualizacaoASCII;
    connect(ui_->btHEX, &QAbstractButton::clicked, this, [this] { selectView(true); });
    connect(ui_->btASCII, &QAbstractButton::clicked, this, [this] { selectView(false); });
    connect(ui_->btLimpar, &QAbstractButton::clicked, this, &TfmVisualizacao::clearViews);
    link_.addObserver(this);
}

TfmVisualizacao::~TfmVisualizacao() {
    // Waits for a notification in progress on another thread; none can start afterwards.
    link_.removeObserver(this);
}

void TfmVisualizacao::toggle(QWidget* mainWindow) {
    if (isVisible()) {
        hide();
    } else {
        showBelow(mainWindow);
    }
}

void TfmVisualizacao::showBelow(QWidget* mainWindow) {
    // Shown again while visible: the main window has already been moved up.
    const bool wasVisible = isVisible();
    clearViews();
    ui_->btASCII->setChecked(true);
    selectView(false);
    if (++showings_ == 0) {
        ++showings_;
    }
    showing_ = showings_;
    show();
    if (mainWindow == nullptr) {
        mainWindow_ = nullptr;
        return;
    }
    if (!wasVisible || mainWindow != mainWindow_) {
        mainTop_ = mainWindow->y();
    }
    const QScreen* screen = mainWindow->screen();
    const QRect area = screen != nullptr ? screen->availableGeometry() : QRect();
    const int mainHeight = mainWindow->frameGeometry().height();
    const int viewerHeight = frameGeometry().height();
    // Centred as a pair; never so high that the main window's title bar leaves the screen.
    const int top =
        std::max(area.top(), area.top() + area.height() / 2 - (mainHeight + viewerHeight) / 2);
    mainWindow_ = mainWindow;
    placeOnScreen(mainWindow, QPoint(mainWindow->x(), top));
    // A pair taller than the screen: the viewer overlaps the main window rather than leave it.
    placeOnScreen(this, QPoint(mainWindow->x(), mainWindow->y() + mainHeight));
}

void TfmVisualizacao::followMainWindow() {
    if (!isVisible() || mainWindow_ == nullptr) {
        return;
    }
    move(mainWindow_->x(), mainWindow_->y() + mainWindow_->frameGeometry().height());
}

void TfmVisualizacao::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (event->spontaneous()) {
        return;  // minimised: still open, still showing traffic
    }
    showing_ = 0;
    // A main window that is closing keeps where it is.
    if (mainWindow_ != nullptr && mainWindow_->isVisible()) {
        mainWindow_->move(mainWindow_->x(), mainTop_);
    }
}

void TfmVisualizacao::ShowSent(const std::uint8_t* bytes, std::size_t count) {
    queueTraffic(bytes, count, true);
}

void TfmVisualizacao::ShowReceived(const std::uint8_t* bytes, std::size_t count) {
    queueTraffic(bytes, count, false);
}

void TfmVisualizacao::queueTraffic(const std::uint8_t* bytes, std::size_t count, bool sent) {
    const unsigned showing = showing_;
    if (showing == 0 || bytes == nullptr || count == 0) {
        return;
    }
    // Widgets belong to the window thread; the caller may be a worker.
    QMetaObject::invokeMethod(
        this,
        [this, showing, copy = Bytes(bytes, bytes + count), sent] {
            showTraffic(showing, copy, sent);
        },
        Qt::QueuedConnection);
}

void TfmVisualizacao::showTraffic(unsigned showing, const Bytes& bytes, bool sent) {
    if (showing != showing_) {
        return;
    }
    const QColor& colour = sent ? kSentColour : kReceivedColour;
    append(hex_, trafficHexPieces(bytes.data(), bytes.size()), colour);
    append(text_, trafficTextPieces(bytes.data(), bytes.size(), sent), colour);
}

void TfmVisualizacao::append(View& view, const std::vector<TrafficPiece>& pieces,
                             const QColor& colour) {
    QTextCursor cursor(view.edit->document());
    cursor.movePosition(QTextCursor::End);
    QTextCharFormat format;
    format.setFontWeight(QFont::Normal);
    format.setFontItalic(false);

    // Neighbouring pieces of one colour go in as one run.
    QString run;
    QColor runColour;
    const auto flush = [&] {
        if (!run.isEmpty()) {
            format.setForeground(runColour);
            cursor.insertText(run, format);
            run.clear();
        }
    };
    for (const TrafficPiece& piece : pieces) {
        if (view.lineWidth > 0 && view.lineWidth + piece.width >= kLineLimit) {
            flush();
            cursor.insertBlock();
            view.lineWidth = 0;
        }
        const QColor& pieceColour = piece.black ? kSpaceColour : colour;
        if (pieceColour != runColour) {
            flush();
            runColour = pieceColour;
        }
        run += piece.text;
        view.lineWidth += piece.width;
    }
    flush();

    scrollToEnd(view.edit);
}

void TfmVisualizacao::scrollToEnd(QTextEdit* edit) {
    // The newest traffic in sight, down to the document's bottom margin.
    edit->moveCursor(QTextCursor::End);
    edit->ensureCursorVisible();
    QScrollBar* bar = edit->verticalScrollBar();
    bar->setValue(bar->maximum());
}

void TfmVisualizacao::clearViews() {
    for (View* view : {&hex_, &text_}) {
        view->edit->clear();
        view->lineWidth = 0;
    }
}

void TfmVisualizacao::selectView(bool hex) {
    hex_.edit->setVisible(hex);
    text_.edit->setVisible(!hex);
    // A view that was hidden had no viewport to scroll against.
    scrollToEnd(hex ? hex_.edit : text_.edit);
}

}  // namespace toolkr
