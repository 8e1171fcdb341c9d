#include "ui/WindowOwner.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace toolkr::testing {
namespace {

QRect available() {
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// Wherever the opener stands and whatever offset the window asks for, the whole window
// opens on the screen; a window taller than the screen keeps its title bar on it.
TEST(WindowOwnerPlacement, AWindowPartlyOffTheScreenIsMovedOn) {
    const QRect screen = available();
    struct Case {
        const char* what;
        QPoint ownerAt;
        QPoint offset;
        QSize size;
    };
    const Case cases[] = {
        {"past the right and bottom edges",
         screen.bottomRight() - QPoint(50, 50),
         {10, 30},
         {300, 200}},
        {"past the left and top edges", screen.topLeft(), {-200, -150}, {300, 200}},
        {"taller than the screen",
         screen.topLeft() + QPoint(0, 380),
         {10, -63},
         {300, screen.height() + 340}},
    };
    for (const Case& c : cases) {
        QWidget owner;
        owner.resize(100, 50);
        owner.move(c.ownerAt);
        owner.show();
        QWidget window;
        window.resize(c.size);
        WindowOwner::attach(&window, &owner, c.offset);
        window.show();
        const QRect placed(window.pos(), window.frameGeometry().size().expandedTo(window.size()));
        EXPECT_GE(placed.left(), screen.left()) << c.what;
        EXPECT_GE(placed.top(), screen.top()) << c.what;
        if (c.size.height() <= screen.height()) {
            EXPECT_TRUE(screen.contains(placed)) << c.what;
        } else {
            EXPECT_EQ(placed.top(), screen.top()) << c.what;
        }
        // Kept above the window it disables.
        EXPECT_FALSE(owner.isEnabled()) << c.what;
        ASSERT_NE(window.windowHandle(), nullptr) << c.what;
        EXPECT_EQ(window.windowHandle()->transientParent(), owner.windowHandle()) << c.what;
        window.hide();
        EXPECT_TRUE(owner.isEnabled()) << c.what;
    }
}

// A window that fits where it is asked to stand stays exactly there.
TEST(WindowOwnerPlacement, AWindowThatFitsStandsAtItsOffset) {
    const QRect screen = available();
    QWidget owner;
    owner.resize(100, 50);
    owner.move(screen.topLeft() + QPoint(40, 40));
    owner.show();
    QWidget window;
    window.resize(200, 100);
    WindowOwner::attach(&window, &owner, QPoint(10, 30));
    window.show();
    EXPECT_EQ(window.pos(), owner.pos() + QPoint(10, 30));
}

}  // namespace
}  // namespace toolkr::testing
