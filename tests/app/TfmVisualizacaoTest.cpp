/*
 * Tests `TfmVisualizacao`, the window that logs link traffic in a text view and a hex view stacked
 * in the same place. `ShowSent` and `ShowReceived` only queue bytes, and the views change when the
 * window thread's events run, which `settle` forces. Sent bytes are blue and received bytes red,
 * and line width is counted across deliveries until Limpar clears both views. Bytes handed over
 * while the window is hidden are dropped. `showBelow`, `toggle` and `followMainWindow` place the
 * viewer under the main window and give the main window its former top back when the viewer is
 * hidden.
 */
#include "app/TfmVisualizacao.h"
#include "link/CmdKR11.h"
#include "support/FiscalPrinter.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <thread>

// GoogleTest finds `PrintTo` by argument-dependent lookup, so it sits in `QPoint`'s global
// namespace; failing position checks then print "(x, y)".
inline void PrintTo(const QPoint& point, std::ostream* os) {
    *os << '(' << point.x() << ", " << point.y() << ')';
}

namespace toolkr::testing {
namespace {

using Bytes = ScriptedPeer::Bytes;

// Each character of a view as the letter of its colour (B blue, R red, K black, ? any other),
// with "\n" between lines, so a colour test reads like the text it checks.
QString colours(const QTextEdit* edit) {
    QString letters;
    const QTextDocument* document = edit->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        // A newline is added only between blocks, so one line gives no trailing "\n".
        if (block != document->begin()) {
            letters += QLatin1Char('\n');
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QColor colour = fragment.charFormat().foreground().color();
            const char letter = colour == QColor(Qt::blue)    ? 'B'
                                : colour == QColor(Qt::red)   ? 'R'
                                : colour == QColor(Qt::black) ? 'K'
                                                              : '?';
            // Every character of a fragment gets the fragment's letter, so the result has the same
            // length as the plain text.
            letters += QString(fragment.length(), QLatin1Char(letter));
        }
    }
    return letters;
}

// Returns true as soon as any fragment is not normal weight or is italic; an empty document yields
// false.
bool boldOrItalic(const QTextEdit* edit) {
    const QTextDocument* document = edit->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.fontWeight() != QFont::Normal || format.fontItalic()) {
                return true;
            }
        }
    }
    return false;
}

Bytes repeated(std::uint8_t byte, std::size_t count) {
    return Bytes(count, byte);
}

class Viewer : public ::testing::Test {
  protected:
    QTextEdit* text() const {
        return viewer.findChild<QTextEdit*>(QStringLiteral("RichEditVisualizacaoASCII"));
    }
    QTextEdit* hex() const {
        return viewer.findChild<QTextEdit*>(QStringLiteral("RichEditVisualizacaoHEX"));
    }
    QAbstractButton* button(const char* name) const {
        return viewer.findChild<QAbstractButton*>(QLatin1String(name));
    }

    // Both helpers pass a pointer and a length, as the viewer's entry points take them.
    void sent(const Bytes& bytes) { viewer.ShowSent(bytes.data(), bytes.size()); }
    void received(const Bytes& bytes) { viewer.ShowReceived(bytes.data(), bytes.size()); }
    // Runs the window thread's queue, where the viewer writes what it was handed.
    static void settle() { QCoreApplication::processEvents(); }

    // `viewer` takes `pty.link`, so `pty` is declared, and constructed, first.
    PrinterOnPty pty;
    TfmVisualizacao viewer{pty.link};
};

TEST_F(Viewer, StartsOnTheTextView) {
    EXPECT_EQ(viewer.windowTitle(), QStringLiteral("Visualização dos Comandos"));
    EXPECT_EQ(button("btLimpar")->text(), QStringLiteral(" Limpar"));
    EXPECT_EQ(button("btHEX")->text(), QStringLiteral("HEX"));
    EXPECT_EQ(button("btASCII")->text(), QStringLiteral("ASCII"));
    EXPECT_TRUE(button("btASCII")->isChecked());
    EXPECT_FALSE(button("btHEX")->isChecked());
    EXPECT_TRUE(hex()->isHidden());
    EXPECT_FALSE(text()->isHidden());
    for (const QTextEdit* view : {text(), hex()}) {
        EXPECT_EQ(view->size(), QSize(565, 120));
        // Both views share one position and size, so hiding one and showing the other swaps them
        // in place.
        EXPECT_EQ(view->pos(), text()->pos());
        EXPECT_TRUE(view->isReadOnly());
    }
}

TEST_F(Viewer, SentRegisterReadShowsInBlue) {
    viewer.showBelow(nullptr);
    // Bytes 28, 200 and 188 are shown as [FS], [200] and [188], and the printable bytes as
    // themselves: 18 blue characters. The hex view writes seven pairs, each followed by a space:
    // 21 characters.
    sent({28, 'R', 200, '0', '8', '2', 188});
    settle();
    EXPECT_EQ(text()->toPlainText(), QStringLiteral("[FS]R[200]082[188]"));
    EXPECT_EQ(colours(text()), QString(18, QLatin1Char('B')));
    EXPECT_EQ(hex()->toPlainText(), QStringLiteral("1C 52 C8 30 38 32 BC "));
    EXPECT_EQ(colours(hex()), QString(21, QLatin1Char('B')));
}

TEST_F(Viewer, EachByteInItsDirectionsFormAndColour) {
    struct Case {
        Bytes bytes;
        bool isSent;
        QString text;
        QString textColours;
        QString hex;
    };
    // Direction decides a byte's form: 27 is named [ESC] when sent but written as its three-digit
    // decimal [027] when received. The hex view uses the direction's colour for every character.
    const Case cases[] = {
        {{27}, false, QStringLiteral("[027]"), QStringLiteral("RRRRR"), QStringLiteral("1B ")},
        {{27}, true, QStringLiteral("[ESC]"), QStringLiteral("BBBBB"), QStringLiteral("1B ")},
        {{6, '0'},
         false,
         QStringLiteral("[006]0"),
         QStringLiteral("RRRRRR"),
         QStringLiteral("06 30 ")},
        // The letter standing for a space is black in both directions.
        {{'A', ' ', 'B'},
         true,
         QStringLiteral("AbB"),
         QStringLiteral("BKB"),
         QStringLiteral("41 20 42 ")},
        {{' ', '1'}, false, QStringLiteral("b1"), QStringLiteral("KR"), QStringLiteral("20 31 ")},
    };
    viewer.showBelow(nullptr);
    for (const auto& c : cases) {
        // Limpar runs between cases, so each case starts with empty views and a fresh line.
        button("btLimpar")->click();
        c.isSent ? sent(c.bytes) : received(c.bytes);
        settle();
        EXPECT_EQ(text()->toPlainText(), c.text);
        EXPECT_EQ(colours(text()), c.textColours) << c.text.toStdString();
        EXPECT_EQ(hex()->toPlainText(), c.hex);
        EXPECT_EQ(colours(hex()), QString(c.hex.size(), QLatin1Char(c.isSent ? 'B' : 'R')));
        EXPECT_FALSE(boldOrItalic(text()));
    }
}

TEST_F(Viewer, LinesBreakBeforeReachingSixtyEightCountedColumns) {
    struct Case {
        const char* what;
        Bytes bytes;
        QString text;  // the text view, lines joined by "\n"
    };
    // Traced: 67 A's take 67 columns, and the 68th would reach 68, so it opens the second line.
    const Case cases[] = {
        {"one column each: 67 on a line", repeated('A', 70),
         QString(67, QLatin1Char('A')) + QStringLiteral("\nAAA")},
        // "[ESC]" counts 6 columns for its 5 characters: 11 fit, not 13.
        {"sent ESC", repeated(27, 12),
         QStringLiteral("[ESC]").repeated(11) + QStringLiteral("\n[ESC]")},
        // "[FS]" counts 5 columns for its 4 characters: 13 fit, not 16.
        {"sent FS", repeated(28, 14),
         QStringLiteral("[FS]").repeated(13) + QStringLiteral("\n[FS]")},
    };
    viewer.showBelow(nullptr);
    for (const auto& c : cases) {
        button("btLimpar")->click();
        sent(c.bytes);
        settle();
        EXPECT_EQ(text()->toPlainText(), c.text) << c.what;
    }

    // Hexadecimal pairs count 4 columns each: 16 to a line.
    button("btLimpar")->click();
    sent(repeated(0xAB, 17));
    settle();
    // Sixteen pairs take 64 columns, and the seventeenth would reach 68, so it starts the next
    // line.
    EXPECT_EQ(hex()->toPlainText(), QStringLiteral("AB ").repeated(16) + QStringLiteral("\nAB "));
}

TEST_F(Viewer, LineWidthCarriesOverFromOneDeliveryToTheNext) {
    viewer.showBelow(nullptr);
    sent(repeated('A', 60));
    // 60 sent A's and 7 received digits fill 67 columns, so the eighth digit breaks; the count
    // spans both calls and both directions.
    received({'1', '2', '3', '4', '5', '6', '7', '8'});
    settle();
    EXPECT_EQ(text()->toPlainText(), QString(60, QLatin1Char('A')) + QStringLiteral("1234567\n8"));
    EXPECT_EQ(colours(text()), QString(60, QLatin1Char('B')) + QStringLiteral("RRRRRRR\nR"));

    // Clearing starts a fresh line.
    button("btLimpar")->click();
    // Clearing empties both views at once, without running the event queue.
    EXPECT_TRUE(text()->toPlainText().isEmpty());
    EXPECT_TRUE(hex()->toPlainText().isEmpty());
    sent(repeated('B', 10));
    settle();
    EXPECT_EQ(text()->toPlainText(), QString(10, QLatin1Char('B')));
}

TEST_F(Viewer, ScrollsToTheNewestLine) {
    viewer.showBelow(nullptr);
    // Forty lines of 60 characters are more than the 120-pixel view can show, so the scroll bar
    // has a range.
    for (int i = 0; i < 40; ++i) {
        sent(repeated('A', 60));
    }
    settle();
    const QScrollBar* bar = text()->verticalScrollBar();
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
    // The hidden view kept up too.
    button("btHEX")->click();
    const QScrollBar* hexBar = hex()->verticalScrollBar();
    EXPECT_GT(hexBar->maximum(), 0);
    EXPECT_EQ(hexBar->value(), hexBar->maximum());
}

TEST_F(Viewer, KeepsNothingOfWhatPassedWhileHidden) {
    // Bytes handed over before the viewer was ever shown are dropped, not kept for later.
    sent({'X'});  // never shown yet
    settle();
    viewer.showBelow(nullptr);
    EXPECT_TRUE(text()->toPlainText().isEmpty());

    sent({'A'});
    settle();
    ASSERT_EQ(text()->toPlainText(), QStringLiteral("A"));
    // Bytes handed over while hidden are dropped, and showing again also clears what was shown
    // before.
    viewer.hide();
    sent({'B'});
    settle();
    viewer.showBelow(nullptr);
    settle();
    EXPECT_TRUE(text()->toPlainText().isEmpty());
    EXPECT_TRUE(hex()->toPlainText().isEmpty());

    // Handed over while visible but still queued when the window was hidden and shown again.
    sent({'C'});
    viewer.hide();
    viewer.showBelow(nullptr);
    settle();
    EXPECT_TRUE(text()->toPlainText().isEmpty());
}

TEST_F(Viewer, LinkTrafficFromAWorkerArrivesOnTheWindowThread) {
    pty.printer.setRegister("082", "010060");
    viewer.showBelow(nullptr);
    std::string answer;
    // The worker talks to the printer through the link, which passes its traffic to the viewer
    // from that thread.
    std::thread worker([&] { answer = CmdKR11::ReadRegister(pty.link, "082"); });
    worker.join();
    ASSERT_EQ(answer, "010060");
    // The worker only queued the bytes; the views change when the window thread runs.
    EXPECT_TRUE(text()->toPlainText().isEmpty());
    settle();
    // The 7-byte request is blue, and the answer's [006] plus ten digits is red (15 characters).
    // In hex, 18 pairs break after the sixteenth.
    EXPECT_EQ(text()->toPlainText(), QStringLiteral("[FS]R[200]082[188][006]0000010060"));
    EXPECT_EQ(colours(text()), QString(18, QLatin1Char('B')) + QString(15, QLatin1Char('R')));
    EXPECT_EQ(hex()->toPlainText(),
              QStringLiteral("1C 52 C8 30 38 32 BC 06 30 30 30 30 30 31 30 30 \n36 30 "));
}

TEST_F(Viewer, TrafficDisplayFlagOffShowsNothing) {
    pty.printer.setRegister("082", "010060");
    viewer.showBelow(nullptr);
    // With traffic display off, the link hands nothing to the viewer, though the register is still
    // read.
    pty.link.setTrafficDisplay(false);
    CmdKR11::ReadRegister(pty.link, "082");
    settle();
    EXPECT_TRUE(text()->toPlainText().isEmpty());
}

TEST_F(Viewer, HexAndAsciiButtonsSwitchTheView) {
    viewer.showBelow(nullptr);
    button("btHEX")->click();
    EXPECT_TRUE(button("btHEX")->isChecked());
    EXPECT_FALSE(button("btASCII")->isChecked());
    EXPECT_TRUE(hex()->isVisible());
    EXPECT_FALSE(text()->isVisible());
    button("btASCII")->click();
    EXPECT_FALSE(hex()->isVisible());
    EXPECT_TRUE(text()->isVisible());

    // Showing again starts on the text view.
    button("btHEX")->click();
    viewer.hide();
    viewer.showBelow(nullptr);
    EXPECT_TRUE(button("btASCII")->isChecked());
    EXPECT_TRUE(text()->isVisible());
    EXPECT_FALSE(hex()->isVisible());
}

TEST_F(Viewer, SitsBelowTheMainWindowAndGivesItsTopBack) {
    QWidget main;
    main.resize(400, 200);
    main.move(100, 300);
    main.show();
    // The frame height includes the title bar, and the viewer is placed below the whole frame.
    const int mainHeight = main.frameGeometry().height();

    viewer.toggle(&main);
    ASSERT_TRUE(viewer.isVisible());
    const QRect screen = main.screen()->geometry();
    // The pair is centred on the screen: for a screen 1080 high, a main frame of 230 and a viewer
    // frame of 180, pairTop is 540 - 205 = 335. The main window is never moved above the screen's
    // top.
    const int pairTop = screen.height() / 2 - (mainHeight + viewer.frameGeometry().height()) / 2;
    EXPECT_EQ(main.pos(), QPoint(100, std::max(screen.top(), screen.top() + pairTop)));
    EXPECT_EQ(viewer.pos(), QPoint(100, main.y() + mainHeight));

    main.move(50, 40);
    // `followMainWindow` puts the viewer back at the main window's x, directly below its frame.
    viewer.followMainWindow();
    EXPECT_EQ(viewer.pos(), QPoint(50, 40 + mainHeight));

    // Shown again while visible: the top to give back is still the one from before.
    viewer.showBelow(&main);

    // Hiding moves the main window back to y 300, its top before the viewer was first shown, but
    // keeps its current x of 50.
    viewer.toggle(&main);
    EXPECT_FALSE(viewer.isVisible());
    EXPECT_EQ(main.pos(), QPoint(50, 300));

    // A hidden viewer does not follow.
    const QPoint hiddenAt = viewer.pos();
    main.move(60, 70);
    viewer.followMainWindow();
    EXPECT_EQ(viewer.pos(), hiddenAt);
}

// Neither window leaves the screen: the viewer overlaps the main window's foot instead.
TEST_F(Viewer, PairTallerThanTheScreenKeepsBothWindowsOnIt) {
    QWidget main;
    // The available geometry is used, and the main window is made as tall as it, so the pair
    // cannot fit one above the other.
    const QRect screen = main.screen()->availableGeometry();
    main.resize(300, screen.height());
    main.move(0, 0);
    main.show();
    viewer.showBelow(&main);
    // The main window stays at the top, and the viewer is placed wholly on the screen, at the main
    // window's x, covering its foot.
    EXPECT_EQ(main.y(), screen.top());
    EXPECT_TRUE(screen.contains(viewer.frameGeometry())) << viewer.y();
    EXPECT_EQ(viewer.x(), main.x());
}

}  // namespace
}  // namespace toolkr::testing
