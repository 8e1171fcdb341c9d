/*
 * Shows the digital-authentication window and drives it as a user would: the printed code is typed
 * group by group into its nine line edits, and then the recover button is clicked. A
 * RecordingMessages object passed to the window collects its message boxes and beeps. The tests
 * read results from that object and from labels found by object name. The cases check that typed
 * text turns upper case, that focus moves through the groups to the button, and that decoded
 * values fill the labels with one beep. They also check that an edit or showing the window again
 * clears the labels, and that each refused code shows its own message under the title Erro with no
 * beep.
 */
#include "fiscal/TfmAutenticacaoDigital.h"
#include "support/QtPrinters.h"
#include "support/RecordingMessages.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace toolkr::testing::digital_authentication_window {
namespace {

// The printed code is split the way the window's nine fields take it, in widths 3, 5, 5, 6, 2, 6,
// 5, 5 and 3. It is typed in lower case to exercise the change to upper case.
const QStringList kPrinted = {"00a",    "aeeb9", "11e1a", "739000", "1d",
                              "61502f", "f8dca", "19a22", "e22"};

class DigitalAuthenticationWindow : public ::testing::Test {
  protected:
    // The window is shown and made active because the focus checks need a window that can hold
    // keyboard focus.
    DigitalAuthenticationWindow() {
        window.show();
        QApplication::setActiveWindow(&window);
    }

    // The groups are found by object name, MaskEdit1 to MaskEdit9, so n runs from 1 to 9.
    QLineEdit* group(int n) {
        return window.findChild<QLineEdit*>(QStringLiteral("MaskEdit%1").arg(n));
    }
    QString label(const char* name) {
        return window.findChild<QLabel*>(QString::fromLatin1(name))->text();
    }
    void typeGroups(const QStringList& groups) {
        // Only the first group gets focus by hand. Each later text is typed into whatever widget
        // has focus, so this relies on a full group moving the focus on.
        group(1)->setFocus();
        for (const QString& text : groups) {
            QTest::keyClicks(QApplication::focusWidget(), text);
        }
    }
    void recover() {
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("btProceder")),
                          Qt::LeftButton);
    }

    RecordingMessages messages;
    // This member is declared after messages, so the recorder already exists when the window is
    // built with it.
    TfmAutenticacaoDigital window{messages};
};

// Typed in lower case, each full group moving the focus on: the groups hold upper case and
// "Recuperar" shows the three values with a beep.
TEST_F(DigitalAuthenticationWindow, TypedGroupsDecodeIntoTheLabels) {
    typeGroups(kPrinted);
    for (int n = 1; n <= 9; ++n) {
        EXPECT_EQ(group(n)->text(), kPrinted[n - 1].toUpper()) << n;
    }
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("btProceder"));
    recover();
    EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join('\n').toStdString();
    EXPECT_EQ(label("lbCNPJ"), QStringLiteral("11.222.333/0001-81"));
    EXPECT_EQ(label("lbCOO"), QStringLiteral("001234"));
    EXPECT_EQ(label("lbDataEmissao"), QStringLiteral("15/03/2024  14:30:59"));
    EXPECT_EQ(messages.beeps(), 1);

    // Any change clears the values; so does showing the window again.
    QTest::keyClick(group(5), Qt::Key_Backspace);
    EXPECT_TRUE(label("lbCNPJ").isEmpty());
    // Typing the deleted D again restores the code, so a second recover decodes it and fills the
    // labels.
    QTest::keyClicks(group(5), QStringLiteral("D"));
    recover();
    EXPECT_FALSE(label("lbCOO").isEmpty());
    window.hide();
    window.show();
    // Showing the window again clears the labels with no edit.
    EXPECT_TRUE(label("lbCOO").isEmpty());
}

TEST_F(DigitalAuthenticationWindow, RefusedCodesShowTheirMessageAndNoValues) {
    const struct {
        QStringList groups;
        QString message;
    } cases[] = {
        {kPrinted.mid(0, 8) + QStringList{"e2"}, QStringLiteral("Entrada de dados inválida!")},
        {kPrinted.mid(0, 8) + QStringList{"e2g"},
         QStringLiteral("Algum caracter inválido na string de entrada!")},
        {kPrinted.mid(0, 8) + QStringList{"e20"}, QStringLiteral("Dados de entrada incorretos!")},
    };
    // Each case clears the recorder and all nine groups first, so the single message and the zero
    // beeps belong to that case alone.
    for (const auto& c : cases) {
        messages.clear();
        for (int n = 1; n <= 9; ++n) {
            group(n)->clear();
        }
        // The last group is short, holds a G, or has its last digit changed, which gives the three
        // refusal messages in turn.
        typeGroups(c.groups);
        recover();
        ASSERT_EQ(messages.shown().size(), 1U) << c.message.toStdString();
        EXPECT_EQ(messages.shown()[0].text, c.message);
        EXPECT_EQ(messages.shown()[0].title, QStringLiteral("Erro"));
        EXPECT_TRUE(label("lbCNPJ").isEmpty());
        EXPECT_EQ(messages.beeps(), 0);
    }
}

}  // namespace
}  // namespace toolkr::testing::digital_authentication_window
