#include "AppFixture.h"

#include "app/AppWindows.h"
#include "app/TfmStatus.h"
#include "app/TfmVisualizacao.h"
#include "config/TfmPrgLote.h"
#include "config/TfmProgramacao.h"
#include "fiscal/DocumentWindows.h"
#include "fiscal/TfmAberturaCF_CNF.h"
#include "fiscal/TfmAutenticacaoDigital.h"
#include "fiscal/TfmBarcode.h"
#include "fiscal/TfmCCD.h"
#include "fiscal/TfmCancelamento.h"
#include "fiscal/TfmCheques.h"
#include "fiscal/TfmFechamento.h"
#include "fiscal/TfmPagamento.h"
#include "fiscal/TfmRG.h"
#include "fiscal/TfmSensores.h"
#include "fiscal/TfmTotalizacao.h"
#include "fiscal/TfmVendaItem.h"
#include "service/TfmCadastroMFD.h"
#include "service/TfmGravaUSR.h"
#include "service/TfmIntervencao.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <iterator>

namespace toolkr::testing {
namespace {

// How many slots and functors listen to a button's clicked signal. QObject keeps the count
// protected; its address taken through a derived class is an ordinary QObject member pointer.
struct ClickListeners : QObject {
    static int of(const QAbstractButton* button) {
        using Receivers = int (QObject::*)(const char*) const;
        const Receivers receivers = &ClickListeners::receivers;
        return (button->*receivers)(SIGNAL(clicked(bool)));
    }
};

template <typename Key, std::size_t N>
bool listed(const Key (&keys)[N], Key key) {
    return std::find(std::begin(keys), std::end(keys), key) != std::end(keys);
}

class Wiring : public MainWindowTest {
  protected:
    Wiring() : windows(session, window) {}
    AppWindows windows;
};

// A button that does nothing when clicked is a fault nobody notices until a user does: every
// push button of every window either does something or is disabled on purpose.
TEST_F(Wiring, EveryButtonOfEveryFormHasAHandlerOrIsDisabled) {
    TfmFiscal& fiscal = windows.fiscal();
    const QList<QWidget*> forms = {&window,
                                   &windows.viewer(),
                                   &windows.status(),
                                   &windows.prgLote(),
                                   static_cast<QWidget*>(&windows.programacao()),
                                   &windows.reports(),
                                   &windows.intervention(),
                                   &windows.taxpayer(),
                                   &windows.mfdRegistration(),
                                   static_cast<QWidget*>(&windows.digitalAuthentication()),
                                   static_cast<QWidget*>(&windows.sensors()),
                                   static_cast<QWidget*>(&windows.barcode()),
                                   static_cast<QWidget*>(&windows.cheques()),
                                   &fiscal,
                                   static_cast<QWidget*>(&fiscal.openingWindow()),
                                   static_cast<QWidget*>(&fiscal.itemWindow()),
                                   static_cast<QWidget*>(&fiscal.cancellationWindow()),
                                   static_cast<QWidget*>(&fiscal.totalizationWindow()),
                                   static_cast<QWidget*>(&fiscal.paymentWindow()),
                                   static_cast<QWidget*>(&fiscal.closingWindow())};
    int buttons = 0;
    for (QWidget* form : forms) {
        for (const QAbstractButton* button : form->findChildren<QAbstractButton*>()) {
            if (qobject_cast<const QPushButton*>(button) == nullptr &&
                qobject_cast<const QToolButton*>(button) == nullptr) {
                continue;  // check boxes and radio buttons are read when something is sent
            }
            ++buttons;
            EXPECT_TRUE(ClickListeners::of(button) > 0 || !button->isEnabled())
                << form->objectName().toStdString() << "." << button->objectName().toStdString()
                << " does nothing when clicked";
        }
    }
    EXPECT_GT(buttons, 60);
}

// Opener buttons are connected to a dispatcher, so the test above cannot see a missing window:
// each opener has its window, or is one of the listed buttons whose window is not built yet.
TEST_F(Wiring, EveryOpenerHasItsWindowUnlessListedAsWaitingForOne) {
    for (std::size_t i = 0; i < ButtonHandlers<MainWindowButton>::kCount; ++i) {
        const auto key = static_cast<MainWindowButton>(i);
        EXPECT_NE(window.hasWindowOpener(key), listed(kMainButtonsWithoutWindow, key))
            << "main window button " << i;
    }
    for (std::size_t i = 0; i < ButtonHandlers<FiscalWindowButton>::kCount; ++i) {
        const auto key = static_cast<FiscalWindowButton>(i);
        EXPECT_NE(windows.fiscal().hasWindowOpener(key), listed(kFiscalButtonsWithoutWindow, key))
            << "fiscal window button " << i;
    }
    for (std::size_t i = 0; i < ButtonHandlers<ReportsWindowButton>::kCount; ++i) {
        const auto key = static_cast<ReportsWindowButton>(i);
        EXPECT_NE(windows.reports().hasWindowOpener(key), listed(kReportsButtonsWithoutWindow, key))
            << "reports window button " << i;
    }
    for (std::size_t i = 0; i < ButtonHandlers<MacroButton>::kCount; ++i) {
        EXPECT_TRUE(windows.fiscal().hasMacroHandler(static_cast<MacroButton>(i))) << i;
    }
}

// "Visualização dos Comandos" watches the link whatever else is open: a window that disables
// the main window, and is modal to it, must neither disable nor block the viewer.
TEST_F(Wiring, TheViewerStaysUsableWhileAnyOtherWindowIsOpen) {
    window.show();
    TfmVisualizacao& viewer = windows.viewer();
    viewer.showBelow(&window);
    auto* hexButton = viewer.findChild<QAbstractButton*>(QStringLiteral("btHEX"));
    auto* asciiButton = viewer.findChild<QAbstractButton*>(QStringLiteral("btASCII"));
    auto* hexView = viewer.findChild<QTextEdit*>(QStringLiteral("RichEditVisualizacaoHEX"));
    ASSERT_TRUE(hexButton != nullptr && asciiButton != nullptr && hexView != nullptr);

    const std::pair<const char*, std::function<QWidget*()>> others[] = {
        {"fiscal",
         [&] {
             windows.fiscal().show();
             return &windows.fiscal();
         }},
        {"reports",
         [&] {
             windows.reports().show();
             return &windows.reports();
         }},
        {"Editar Dados",
         [&] {
             windows.prgLote().open();
             return &windows.prgLote();
         }},
        {"status",
         [&] {
             windows.status().showFor(&window);
             return &windows.status();
         }},
    };
    for (const auto& [name, open] : others) {
        QWidget* other = open();
        ASSERT_TRUE(other->isVisible()) << name;
        EXPECT_FALSE(window.isEnabled()) << name;
        EXPECT_TRUE(viewer.isEnabled()) << name;
        // A click on a window blocked by a modal one is dropped before it reaches the button.
        QTest::mouseClick(hexButton, Qt::LeftButton);
        EXPECT_TRUE(hexView->isVisible()) << name;
        QTest::mouseClick(asciiButton, Qt::LeftButton);
        EXPECT_FALSE(hexView->isVisible()) << name;
        other->hide();
        EXPECT_TRUE(window.isEnabled()) << name;
    }
}

}  // namespace
}  // namespace toolkr::testing

namespace toolkr::testing {
namespace {

// "Cód. Barras" opens the barcode window over the management report window; the card receipt
// window is held with it, and both come back when it hides.
TEST_F(Wiring, TheBarcodeWindowHoldsTheReportAndCardReceiptWindows) {
    QWidget& report = windows.documents().managementReport();
    QWidget& cardReceipt = windows.documents().cardReceipt();
    report.show();
    report.findChild<QPushButton*>(QStringLiteral("btBarCode"))->click();
    ASSERT_TRUE(windows.barcode().isVisible());
    EXPECT_FALSE(report.isEnabled());
    EXPECT_FALSE(cardReceipt.isEnabled());
    windows.barcode().hide();
    EXPECT_TRUE(report.isEnabled());
    EXPECT_TRUE(cardReceipt.isEnabled());
}

}  // namespace
}  // namespace toolkr::testing

namespace toolkr::testing {
namespace {

// "  Cheques   " opens "CHEQUES", which holds the main window while shown.
TEST_F(Wiring, TheChequesButtonOpensTheChecksWindowOverTheMainWindow) {
    window.show();
    auto* button = window.findChild<QPushButton*>(QStringLiteral("btCheques"));
    ASSERT_NE(button, nullptr);
    button->setEnabled(true);
    button->click();
    ASSERT_TRUE(windows.cheques().isVisible());
    EXPECT_EQ(windows.cheques().windowTitle(), QStringLiteral("CHEQUES"));
    EXPECT_FALSE(window.isEnabled());
    windows.cheques().hide();
    EXPECT_TRUE(window.isEnabled());
}

// Detection's bank-table rule reaches "Enviar Dados": the KR-2400 and the ORBE 3 enable and
// check its bank controls, other models disable and uncheck them, as with "Cheques".
TEST_F(Wiring, TheBankRuleOfDetectionReachesTheSendWindow) {
    QWidget& programacao = windows.programacao();
    for (const bool bankModel : {false, true, false}) {
        window.EnableCheques(bankModel);
        EXPECT_EQ(window.findChild<QPushButton*>(QStringLiteral("btCheques"))->isEnabled(),
                  bankModel);
        for (const char* name : {"cbArqBancos", "edArqBancos", "btArqBancos"}) {
            const QWidget* control = programacao.findChild<QWidget*>(QString::fromLatin1(name));
            ASSERT_NE(control, nullptr) << name;
            EXPECT_EQ(control->isEnabled(), bankModel) << name;
        }
        EXPECT_EQ(programacao.findChild<QCheckBox*>(QStringLiteral("cbArqBancos"))->isChecked(),
                  bankModel);
    }
}

}  // namespace
}  // namespace toolkr::testing
