/*
 * Builds every window after the main one and plugs each into the buttons that open it, through
 * setWindowOpener callbacks keyed by button. The windows are created in the order their members
 * are declared, so a window taken by reference is built first: the macro controls and document
 * windows need the fiscal window, and the detail tape needs the reports and filter windows. The
 * intervention, MFD registration, taxpayer and programming windows are made in the constructor
 * body, because their hooks capture `this` and reach windows made before them. recordTaxpayerOver
 * lets the programming window show the taxpayer window and wait until it closes.
 */
#include "app/AppWindows.h"

#include "app/TfmStatus.h"
#include "app/TfmVisualizacao.h"
#include "config/ConfigFileActions.h"
#include "config/TfmPrgLote.h"
#include "config/TfmProgramacao.h"
#include "fiscal/DocumentWindows.h"
#include "fiscal/MacroControls.h"
#include "fiscal/TfmAutenticacaoDigital.h"
#include "fiscal/TfmBarcode.h"
#include "fiscal/TfmCCD.h"
#include "fiscal/TfmCheques.h"
#include "fiscal/TfmRG.h"
#include "fiscal/TfmSensores.h"
#include "reports/TfmFiltrosMFD.h"
#include "reports/TfmFitaDetalhe.h"
#include "reports/TfmLMF.h"
#include "service/TfmCadastroMFD.h"
#include "service/TfmGravaUSR.h"
#include "service/TfmIntervencao.h"
#include "session/Session.h"
#include "ui/WindowOwner.h"

#include <QEventLoop>

namespace toolkr {

namespace {

// Show, raise and activate, so a window that is already open but lies behind others comes to the
// front with focus.
void bringUp(QWidget& window) {
    window.show();
    window.raise();
    window.activateWindow();
}

}  // namespace

AppWindows::AppWindows(Session& session, TfmMain& main)
    // The viewer is no child of the main window, nor transient for it: a window that disables
    // the main window (and is modal to it) must leave the viewer usable.
    : viewer_(std::make_unique<TfmVisualizacao>(session.printer.link)),
      status_(std::make_unique<TfmStatus>(session.printer.link)),
      prgLote_(std::make_unique<TfmPrgLote>(session, &main)),
      reports_(std::make_unique<TfmRelatorios>(session, main, main)),
      fiscal_(std::make_unique<TfmFiscal>(session, &main)),
      macroControls_(std::make_unique<MacroControls>(session, *fiscal_)),
      documents_(std::make_unique<DocumentWindows>(session, *fiscal_)),
      filters_(std::make_unique<TfmFiltrosMFD>(&main)),
      detailTape_(std::make_unique<TfmFitaDetalhe>(session, *reports_, *filters_)),
      fiscalMemory_(std::make_unique<TfmLMF>(session)),
      digitalAuthentication_(std::make_unique<TfmAutenticacaoDigital>(session.messages)),
      sensors_(std::make_unique<TfmSensores>(session)),
      cheques_(std::make_unique<TfmCheques>(session)),
      barcode_(std::make_unique<TfmBarcode>(session)) {
    // The viewer button toggles the viewer instead of only showing it. Registering the viewer as
    // the attached window makes it follow the main window's moves.
    main.setWindowOpener(MainWindowButton::VisualizarCOM,
                         [this, &main] { viewer_->toggle(&main); });
    main.setAttachedWindow(viewer_.get());
    main.setWindowOpener(MainWindowButton::Status, [this, &main] { status_->showFor(&main); });
    main.setWindowOpener(MainWindowButton::ProgLote, [this] { prgLote_->open(); });
    installConfigFileActions(*prgLote_, session);
    main.setWindowOpener(MainWindowButton::Relatorios, [this] { bringUp(*reports_); });
    main.setWindowOpener(MainWindowButton::Fiscal, [this] { bringUp(*fiscal_); });
    reports_->setWindowOpener(ReportsWindowButton::FitaDetalhe, [this] { bringUp(*detailTape_); });
    // The same LMF window opens from both the reports and the fiscal windows, and openFrom is told
    // which of them opened it.
    reports_->setWindowOpener(ReportsWindowButton::LMF,
                              [this] { fiscalMemory_->openFrom(*reports_); });
    fiscal_->setWindowOpener(FiscalWindowButton::LMF,
                             [this] { fiscalMemory_->openFrom(*fiscal_); });
    // Holds the fiscal window while shown, beside it as the document windows stand.
    WindowOwner::attach(digitalAuthentication_.get(), fiscal_.get(), QPoint(10, 0));
    fiscal_->setWindowOpener(FiscalWindowButton::AutenticacaoDigital,
                             [this] { bringUp(*digitalAuthentication_); });
    // 25 pixels below the main window's top edge, holding it while shown.
    WindowOwner::attach(sensors_.get(), &main, QPoint(0, 25));
    main.setWindowOpener(MainWindowButton::Sensores, [this] { bringUp(*sensors_); });
    // 45 pixels below the main window's top edge, holding it while shown.
    WindowOwner::attach(cheques_.get(), &main, QPoint(0, 45));
    main.setWindowOpener(MainWindowButton::Cheques, [this] { bringUp(*cheques_); });
    // Opened from the management report window and the fiscal window's hidden button, holding
    // the one that opened it.
    WindowOwner* barcodeOwner =
        WindowOwner::attach(barcode_.get(), &documents_->managementReport(), QPoint(0, 25));
    // The barcode window has one WindowOwner. Each opener first moves that owner to its own
    // window, so the barcode window holds whichever window opened it last.
    documents_->managementReport().setBarCodeOpener([this, barcodeOwner] {
        barcodeOwner->setOwner(&documents_->managementReport());
        bringUp(*barcode_);
    });
    // The card receipt window stays disabled while the barcode window is shown and is enabled
    // again when the barcode window hides.
    barcode_->setShownListener(
        [this](bool shown) { documents_->cardReceipt().setEnabled(!shown); });
    fiscal_->setWindowOpener(FiscalWindowButton::BarCode, [this, barcodeOwner] {
        barcodeOwner->setOwner(fiscal_.get());
        bringUp(*barcode_);
    });
    // When the fiscal memory reading ends, its MFD labels are handed to the reports window.
    fiscalMemory_->setOnReadingEnd(
        [this](const MfdLabels& labels) { reports_->showMfdLabels(labels); });

    // These hooks run only when called, so openMfdRegistration can read mfdRegistration_, which is
    // made after intervention_ because the registration window takes the intervention window.
    InterventionHooks intervention;
    intervention.daylightSaving = [&main] { return main.daylightSaving(); };
    intervention.showStatusLine = [&main](const QString& text) { main.ShowStatusLine(text); };
    intervention.clearDataScreens = [this] { prgLote_->clearScreens(); };
    intervention.hidden = [&main] { main.enableInterventionButton(); };
    intervention.openMfdRegistration = [this] { bringUp(*mfdRegistration_); };
    // hidden re-enables the intervention button, which openWindow disables while that window is
    // open.
    intervention_ = std::make_unique<TfmIntervencao>(session, main, main, std::move(intervention));
    main.setWindowOpener(MainWindowButton::Intervencao, [this] { bringUp(*intervention_); });
    // Opened from the intervention window, which holds the main window meanwhile.
    mfdRegistration_ = std::make_unique<TfmCadastroMFD>(session, *intervention_);
    taxpayer_ =
        std::make_unique<TfmGravaUSR>(session, main, [&main] { return main.daylightSaving(); });
    main.setWindowOpener(MainWindowButton::GravaUSR, [this] { bringUp(*taxpayer_); });

    // recordTaxpayer dereferences programacao_ only when it is called, which is after the
    // assignment that follows.
    ProgramacaoHooks programacao;
    programacao.daylightSaving = [&main] { return main.daylightSaving(); };
    programacao.showStatusLine = [&main](const QString& text) { main.ShowStatusLine(text); };
    programacao.recordTaxpayer = [this, &main] { return recordTaxpayerOver(*programacao_, main); };
    programacao_ = std::make_unique<TfmProgramacao>(session, main, main, std::move(programacao));
    main.setWindowOpener(MainWindowButton::Programacao, [this] { bringUp(*programacao_); });
    // The cheque enabling that the main window receives is passed on to the programming window's
    // bank table.
    main.setChequesListener([this](bool enabled) { programacao_->enableBankTable(enabled); });
}

// Blocks the caller in a nested event loop until the taxpayer window reports that it closed. The
// loop runs only when bringUp left the window visible, because the closed handler is the only
// thing that ends the loop.
bool AppWindows::recordTaxpayerOver(QWidget& window, QWidget& main) {
    // The taxpayer window holds the window that asked for it while it is open, then goes back
    // to holding the main window.
    auto* owner = taxpayer_->findChild<WindowOwner*>(QString(), Qt::FindDirectChildrenOnly);
    // A taxpayer window without a direct WindowOwner child is shown without changing who it holds.
    if (owner != nullptr) {
        owner->setOwner(&window);
    }
    QEventLoop loop;
    taxpayer_->setClosedHandler([&loop](bool) { loop.quit(); });
    bringUp(*taxpayer_);
    if (taxpayer_->isVisible()) {
        loop.exec();
    }
    // The handler is cleared so that a later close does not reach the loop, which is gone once
    // this method returns.
    taxpayer_->setClosedHandler({});
    if (owner != nullptr) {
        owner->setOwner(&main);
    }
    return taxpayer_->recorded();
}

// Defaulted here, where every window type is complete, so that unique_ptr can delete them. The
// members are destroyed in reverse declaration order.
AppWindows::~AppWindows() = default;

}  // namespace toolkr
