/*
 * Runs the four-panel taxpayer window. On each showing it reads the MFD serial to choose between
 * printer-read identity fields and manual entry; it also saves and imports the form as a .usr file
 * and records the taxpayer into the printer. manualEntry_ decides where the model and serials come
 * from and whether recording is allowed at all. Save and import map line edits to UsrContents by
 * key through field(). Printer exchanges run through busy_, and closing reports through closed_,
 * once per showing, whether the recording succeeded.
 */
#include "service/TfmGravaUSR.h"

#include "service/DataFileFields.h"
#include "service/DataFileSave.h"

#include "link/LinkTurn.h"
#include "platform/AtomicFile.h"
#include "platform/Messages.h"
#include "platform/SettingsStore.h"
#include "service/TaxpayerChecks.h"
#include "service/TaxpayerCommands.h"
#include "service/TaxpayerForm.h"
#include "service/TaxpayerNumbers.h"
#include "service/TaxpayerRecording.h"
#include "session/Session.h"
#include "session/SupportContacts.h"
#include "ui/WindowOwner.h"
#include "ui_TfmGravaUSR.h"

#include <QCloseEvent>
#include <QFile>
#include <QShowEvent>

#include <array>

namespace toolkr {

namespace {

const QPoint kOffsetFromMainWindow(10, -50);
// comboUF, session_.stateIndex and the "Estado" setting hold an index into this list, so the order
// is part of the saved setting.
const QString kStates[] = {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO",
                           "MA", "MS", "MT", "MG", "PA", "PB", "PE", "PI", "PR",
                           "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};
const QString kZeroCnpj = QStringLiteral("00.000.000/0000-00");
const QString kOnesCnpj = QStringLiteral("11.111.111/1111-11");
const QString kEmptyInvoiceValue = QStringLiteral("000.000,00");

// The fields of each step, by key; the first takes the focus.
const std::vector<std::string> kStepFields[] = {
    {"CNPJ", "IE", "IM", "CodGT", "NCasasValores", "NCasasQtdes", "NSImpr", "NSMFD", "Senha"},
    {"RazaoSocialUsuario", "NomeFantasiaUsuario", "EnderecoComUsuario", "NumComplUsuario",
     "MunicipioUsuario", "UFUsuario", "CEPUsuario", "TelefoneUsuario", "EMAILUsuario",
     "NomeRespUsuario", "CPFRespUsuario", "ModeloImpr", "VersaoSB", "NumLacreExt", "NumLacreFW",
     "NumLacreMFD"},
    {"RazaoSocialAut", "NumAtestadoAut", "EnderecoComAut", "NumComplAut", "MunicipioAut", "UFAut",
     "CEPAut", "TelefoneAut", "EMAILAut", "CNPJAut", "NomeRespAut", "NumAtestadoInterv"},
    {"RazaoSocialEmit", "NumNF", "SerieNF", "DataEmissao", "CNPJEmit", "IEEmit", "ValorNF"},
};

// The serial-number masks of manual entry, by model number: the printer's and the MFD's.
struct SerialMasks {
    const char* printer;
    const char* mfd;
};
// Indexed by model − 1; enterManualEntry uses a row only for models 1 to 9.
constexpr SerialMasks kSerialMasks[] = {
    {"\\K\\V\\0\\299\\B\\R\\0\\0\\0\\099999999;_", "6\\01399999999999999999;_"},
    {"\\K\\V\\0\\199\\B\\R\\0\\0\\0\\099999999;_", "6\\01399999999999999999;_"},
    {"\\K\\V\\0399\\B\\R\\0\\0\\0\\099999999;_", "11\\099999999999999999;_"},
    {"\\K\\V\\0499\\B\\R\\0\\0\\0\\099999999;_", "12\\099999999999999999;_"},
    {"\\K\\V\\0599\\B\\R\\0\\0\\0\\099999999;_", "12\\099999999999999999;_"},
    {"\\K\\V\\0699\\B\\R\\0\\0\\0\\099999999;_", "12\\099999999999999999;_"},
    {"\\K\\V\\0799\\B\\R\\0\\0\\0\\099999999;_", "11\\099999999999999999;_"},
    {"\\K\\V\\0899\\B\\R\\0\\0\\0\\099999999;_", "12\\099999999999999999;_"},
    {"\\K\\V\\0999\\B\\R\\0\\0\\0\\099999999;_", "12\\099999999999999999;_"},
};

// "KV05..." names a KR-35 H: the model number behind a serial number's prefix, or 0.
int modelOfSerial(const QString& serial) {
    // The first two prefixes are out of order: "KV02" gives 1 and "KV01" gives 2, while "KV03" to
    // "KV09" give 3 to 9; any other serial gives 0.
    static const char* const kPrefixes[] = {"KV02", "KV01", "KV03", "KV04", "KV05",
                                            "KV06", "KV07", "KV08", "KV09"};
    for (int i = 0; i < 9; ++i) {
        if (serial.startsWith(QLatin1String(kPrefixes[i]))) {
            return i + 1;
        }
    }
    return 0;
}

// Characters outside Latin-1 become '?' in QString::toLatin1.
std::string latin(const QString& text) {
    return text.toLatin1().toStdString();
}

}  // namespace

TfmGravaUSR::TfmGravaUSR(Session& session, QWidget& opener, std::function<bool()> daylightSaving)
    : QWidget(nullptr),
      session_(session),
      opener_(opener),
      daylightSaving_(std::move(daylightSaving)),
      ui_(std::make_unique<Ui::TfmGravaUSR>()),
      busy_(*this, session.printer.link) {
    ui_->setupUi(this);
    setFixedSize(size());
    ui_->btVoltar1->hide();  // step 1 has nothing before it
    ui_->btVoltar1->setEnabled(false);
    ui_->lbDescMoeda->hide();
    ui_->meDescMoeda->hide();
    ui_->meDescMoeda->setEnabled(false);
    ui_->edEMAILUsuario->hide();
    ui_->edSerieNF->hide();
    for (const QString& state : kStates) {
        ui_->comboUF->addItem(state);
    }
    // Set before the currentIndexChanged connection below, so restoring the saved index writes no
    // setting.
    ui_->comboUF->setCurrentIndex(session_.stateIndex);
    ui_->lbUF->setEnabled(false);
    for (QLineEdit* upper : {ui_->edIE, ui_->edIM, ui_->edUFUsuario, ui_->edUFAut}) {
        // textEdited fires only on user edits, so the setText inside does not re-enter the
        // handler; the cursor is restored because setText moves it to the end.
        connect(upper, &QLineEdit::textEdited, upper, [upper](const QString& text) {
            const int cursor = upper->cursorPosition();
            upper->setText(text.toUpper());
            upper->setCursorPosition(cursor);
        });
    }

    connect(ui_->btContinuar1, &QPushButton::clicked, this, [this] { goToStep(2); });
    connect(ui_->btContinuar2, &QPushButton::clicked, this, [this] { goToStep(3); });
    connect(ui_->btContinuar3, &QPushButton::clicked, this, [this] { goToStep(4); });
    connect(ui_->btVoltar2, &QPushButton::clicked, this, [this] { goToStep(1); });
    connect(ui_->btVoltar3, &QPushButton::clicked, this, [this] { goToStep(2); });
    connect(ui_->btVoltar4, &QPushButton::clicked, this, [this] { goToStep(3); });
    connect(ui_->btLimpar1, &QPushButton::clicked, this, [this] { clearStep(1); });
    connect(ui_->btLimpar2, &QPushButton::clicked, this, [this] { clearStep(2); });
    // Step 3's button is btLimpar4 and step 4's is btLimpar5.
    connect(ui_->btLimpar4, &QPushButton::clicked, this, [this] { clearStep(3); });
    connect(ui_->btLimpar5, &QPushButton::clicked, this, [this] { clearStep(4); });
    connect(ui_->meCNPJ, &QLineEdit::editingFinished, this, &TfmGravaUSR::leaveCnpj);
    connect(ui_->meNCasasValores, &QLineEdit::editingFinished, this, &TfmGravaUSR::fixDecimals);
    connect(ui_->meNCasasQtdes, &QLineEdit::editingFinished, this, &TfmGravaUSR::fixDecimals);
    // Only the user's CNPJ may be relaxed; the service's and the issuer's get the normal check.
    connect(ui_->btVerificaCNPJ, &QPushButton::clicked, this,
            [this] { checkCnpj(ui_->meCNPJ, true); });
    connect(ui_->btVerificaCNPJ2, &QPushButton::clicked, this,
            [this] { checkCnpj(ui_->meCNPJAut, false); });
    connect(ui_->btVerificaCNPJ3, &QPushButton::clicked, this,
            [this] { checkCnpj(ui_->meCNPJEmit, false); });
    connect(ui_->cbModoTransporte, &QCheckBox::toggled, this, [this](bool on) {
        ui_->comboUF->setEnabled(on);
        ui_->lbUF->setEnabled(on);
    });
    // Every change is stored at once in the session and in the settings.
    connect(ui_->comboUF, &QComboBox::currentIndexChanged, this, [this](int index) {
        session_.stateIndex = index;
        session_.settings.writeInt(QStringLiteral("Estado"), index);
    });
    connect(ui_->btSalvarDados, &QPushButton::clicked, this, &TfmGravaUSR::save);
    connect(ui_->btImportar, &QPushButton::clicked, this, &TfmGravaUSR::import);
    connect(ui_->btGravar, &QPushButton::clicked, this, &TfmGravaUSR::record);
    // Leaving this way reports no recording through closed_.
    connect(ui_->btSair, &QPushButton::clicked, this, [this] { finish(false); });

    WindowOwner::attach(this, &opener_, kOffsetFromMainWindow);
    goToStep(1);
}

TfmGravaUSR::~TfmGravaUSR() = default;

QLineEdit* TfmGravaUSR::field(const std::string& key) const {
    return dataFileField(*this, key);
}

UsrContents TfmGravaUSR::contents() const {
    UsrContents contents;
    // In manual entry the model comes from the typed serial's prefix, so the saved model follows
    // that serial and not the connected printer.
    contents.model = manualEntry_ ? modelOfSerial(ui_->meNSImpr->text())
                                  : session_.printer.link.printer().model();
    for (const UsrField& f : usrFields()) {
        if (const QLineEdit* edit = field(f.key)) {
            contents.fields[f.key] = edit->text().trimmed();
        }
    }
    contents.criterion =
        ui_->rbTruncamento->isChecked() ? Criterion::Truncation : Criterion::Rounding;
    contents.version = usrVersionBytes(session_.toolVersion.empty() ? std::string(TOOLKR_VERSION)
                                                                    : session_.toolVersion);
    return contents;
}

// --- showing and steps

void TfmGravaUSR::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (event->spontaneous() || showing_) {
        return;
    }
    showing_ = true;
    // A new showing starts as not recorded; finish sets the flag before close reports it.
    recorded_ = false;
    goToStep(1);
    // With the cnpj0 option on, IE and IM start as "0000" so that neither is blank.
    if (session_.options.cnpj0) {
        ui_->edIE->setText(QStringLiteral("0000"));
        ui_->edIM->setText(QStringLiteral("0000"));
    }
    const int model = session_.printer.link.printer().model();
    // The rounding or truncation choice shows only for these two models, the same ones
    // RecordTaxpayer sends the calculation mode to.
    const bool criterion = model == ModelKR11Usb || model == ModelKR35L;
    for (QWidget* control :
         {static_cast<QWidget*>(ui_->lbCriterio), static_cast<QWidget*>(ui_->rbArredondamento),
          static_cast<QWidget*>(ui_->rbTruncamento)}) {
        control->setVisible(criterion);
    }
    // The MFD's serial number takes the printer a second and a half: never on the window thread.
    auto serial = std::make_shared<std::optional<std::string>>();
    Link& link = session_.printer.link;
    // With no printer connected busy_ is never started and the window enters manual entry, as it
    // also does when the start fails.
    const bool started = link.printer().connected() &&
                         busy_.start(
                             QStringLiteral("Lendo o número de série da MFD..."),
                             [serial, &link](LinkTurn&) { *serial = CmdKR11::ReadMfdSerial(link); },
                             [this, serial] {
                                 // A connected printer that gives no MFD serial also means manual
                                 // entry, in which record refuses.
                                 if (*serial) {
                                     leavePrinterRead(**serial);
                                 } else {
                                     enterManualEntry();
                                 }
                             });
    if (!started) {
        enterManualEntry();
    }
}

void TfmGravaUSR::closeEvent(QCloseEvent* event) {
    if (busy_.running()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
    // showing_ makes closed_ fire once per showing; a later close before the next show reports
    // nothing.
    if (showing_) {
        showing_ = false;
        if (closed_) {
            closed_(recorded_);
        }
    }
}

void TfmGravaUSR::finish(bool recorded) {
    // Stored before close so closeEvent reports this outcome.
    recorded_ = recorded;
    close();
}

void TfmGravaUSR::leavePrinterRead(const std::string& mfdSerial) {
    manualEntry_ = false;
    ui_->lbOffline1->hide();
    ui_->lbOffline2->hide();
    const PrinterInfo info = session_.printer.link.printer().snapshot();
    // Printer-read values drop any manual-entry mask and become read-only; clearStep and import
    // skip read-only fields because of this.
    for (QLineEdit* edit : {ui_->meNSImpr, ui_->meNSMFD, ui_->meVersaoSB}) {
        edit->setInputMask({});
        edit->setReadOnly(true);
    }
    ui_->meNSMFD->setText(QString::fromLatin1(mfdSerial.c_str()));
    ui_->meNSImpr->setText(QString::fromLatin1(info.serialNumber.c_str()).trimmed());
    ui_->meVersaoSB->setText(QString::fromLatin1(info.firmwareText.c_str()));
}

void TfmGravaUSR::enterManualEntry() {
    manualEntry_ = true;
    ui_->lbOffline1->show();
    ui_->lbOffline2->show();
    const int model = session_.printer.link.printer().model();
    // Models outside 1 to 9 keep whatever masks the fields already had.
    if (model >= 1 && model <= 9) {
        ui_->meNSImpr->setInputMask(QString::fromLatin1(kSerialMasks[model - 1].printer));
        ui_->meNSMFD->setInputMask(QString::fromLatin1(kSerialMasks[model - 1].mfd));
    }
    ui_->meVersaoSB->setInputMask(QStringLiteral("99.99.99;_"));
    ui_->meVersaoSB->setText(QStringLiteral("00.00.00"));
    for (QLineEdit* edit : {ui_->meNSImpr, ui_->meNSMFD, ui_->meVersaoSB}) {
        edit->setReadOnly(false);
    }
}

void TfmGravaUSR::goToStep(int step) {
    step_ = step;
    const std::array<QWidget*, 4> panels = {ui_->PanelGravaUSR, ui_->PanelUsuario,
                                            ui_->PanelAutorizada, ui_->PanelEmitente};
    for (std::size_t i = 0; i < panels.size(); ++i) {
        // The step also indexes kStepFields below, so it must be 1 to 4.
        panels[i]->setVisible(static_cast<int>(i) + 1 == step);
    }
    // The model name is refilled each time step 2 opens, so it follows a serial typed on step 1.
    if (step == 2) {
        fillModelName();
    }
    const std::string first = kStepFields[step - 1].front();
    QLineEdit* focus = field(first);
    // When step 2's first field is missing or disabled, the phone field takes the focus instead.
    if (step == 2 && (focus == nullptr || !focus->isEnabled())) {
        focus = ui_->meTelefoneUsuario;
    }
    if (focus != nullptr) {
        focus->setFocus();
    }
}

void TfmGravaUSR::fillModelName() {
    const int model = manualEntry_ ? modelOfSerial(ui_->meNSImpr->text())
                                   : session_.printer.link.printer().model();
    ui_->edModeloImpr->setText(usrModelName(model));
}

void TfmGravaUSR::clearStep(int step) {
    for (const std::string& key : kStepFields[step - 1]) {
        QLineEdit* edit = field(key);
        // Read-only fields hold printer-read values and are left alone; keys without a line edit
        // are skipped.
        if (edit == nullptr || edit->isReadOnly()) {
            continue;
        }
        edit->setText(initialFieldValue(key));
    }
    // Clearing step 1 also resets the criterion to rounding.
    if (step == 1) {
        ui_->rbArredondamento->setChecked(true);
    }
}

void TfmGravaUSR::leaveCnpj() {
    const QString cnpj = ui_->meCNPJ->text();
    // The all-zero CNPJ keeps the current GT code; any other text, valid or not, gets a fresh
    // code.
    if (cnpj != kZeroCnpj) {
        ui_->meCodGT->setText(QString::fromStdString(gtCode(cnpj.toStdString())));
    }
    const bool ones = cnpj == kOnesCnpj;
    // The all-ones CNPJ fills IE and IM with twenty ones and disables both; any other CNPJ enables
    // them again but keeps their text.
    if (ones) {
        ui_->edIE->setText(QStringLiteral("11111111111111111111"));
        ui_->edIM->setText(QStringLiteral("11111111111111111111"));
    }
    ui_->edIE->setEnabled(!ones);
    ui_->edIM->setEnabled(!ones);
}

void TfmGravaUSR::fixDecimals() {
    const QString values = ui_->meNCasasValores->text();
    // Example: "5" or an empty value becomes "2"; quantities other than 2, 3 or 4 become "3".
    if (values != QLatin1String("2") && values != QLatin1String("3")) {
        ui_->meNCasasValores->setText(QStringLiteral("2"));
    }
    const QString quantities = ui_->meNCasasQtdes->text();
    if (quantities != QLatin1String("2") && quantities != QLatin1String("3") &&
        quantities != QLatin1String("4")) {
        ui_->meNCasasQtdes->setText(QStringLiteral("3"));
    }
}

void TfmGravaUSR::checkCnpj(QLineEdit* edit, bool relaxedAllowed) {
    const bool relaxed = relaxedAllowed && session_.options.cnpj0;
    if (cnpjValid(edit->text().toStdString(),
                  relaxed ? NumberCheck::Relaxed : NumberCheck::Normal)) {
        session_.messages.notice(QStringLiteral("CNPJ correto!"), QStringLiteral("AVISO"));
    } else {
        session_.messages.error(QStringLiteral("CNPJ inválido!"), QStringLiteral("AVISO"));
    }
}

void TfmGravaUSR::showFailure(const QString& message, const QString& title, int step,
                              const std::string& key) {
    session_.messages.error(message, title);
    goToStep(step);
    if (QLineEdit* edit = field(key)) {
        edit->setFocus();
    }
}

// --- "Salvar Dados"

void TfmGravaUSR::save() {
    // Normalised first, so the file only holds decimal counts the window accepts.
    fixDecimals();
    UsrContents form = contents();
    const bool relaxed = session_.options.cnpj0;
    // The numbers first, the first failure stops; IE and IM, manual entry after.
    for (const DataCheckFailure& failure : taxpayerDataFailures(form, relaxed, false)) {
        // Failures keyed IE are passed over; IE and IM are judged by the blank rules below.
        if (failure.key != "IE") {
            showFailure(failure.message, failure.title, failure.step, failure.key);
            return;
        }
    }
    Messages& messages = session_.messages;
    // contents() trimmed the values, so a field of spaces counts as blank.
    const bool noIe = form.field("IE").isEmpty();
    const bool noIm = form.field("IM").isEmpty();
    if (noIe && noIm) {
        showFailure(QStringLiteral("Não é permitido IE e IM em branco!!"), QStringLiteral("Erro"),
                    1, "IE");
        return;
    }
    if (noIe &&
        !messages.ask(QStringLiteral("Campo IE do usuário em branco!\r\nContinua a gravação?"),
                      QStringLiteral("Aviso"))) {
        goToStep(1);
        ui_->edIE->setFocus();
        return;
    }
    if (noIm &&
        !messages.ask(QStringLiteral("Campo IM do usuário em branco!\r\nContinua a gravação?"),
                      QStringLiteral("Aviso"))) {
        goToStep(1);
        ui_->edIM->setFocus();
        return;
    }
    // Manual entry gets a second pass with both flags set, and only its serial and version
    // failures stop the save.
    if (manualEntry_) {
        messages.notice(
            QStringLiteral("Os dados do ECF foram digitados manualmente.\r\nQualquer "
                           "erro acarretará o recebimento de uma senha incorreta!"));
        for (const DataCheckFailure& failure : taxpayerDataFailures(form, true, true)) {
            if (failure.key == "NSImpr" || failure.key == "NSMFD" || failure.key == "VersaoSB") {
                showFailure(failure.message, failure.title, failure.step, failure.key);
                return;
            }
        }
    }
    const QString serial =
        manualEntry_
            ? ui_->meNSImpr->text().trimmed()
            : QString::fromLatin1(session_.printer.link.printer().snapshot().serialNumber.c_str())
                  .trimmed();
    FileDialogRequest request;
    request.title = QStringLiteral("Configurações");
    request.filter = QStringLiteral("Arquivo de configuração (*.usr)");
    request.defaultSuffix = QStringLiteral("usr");
    request.folder = session_.workFolder(WorkFolder::Taxpayer);
    // Example: serial "XYZ" gives "NSXYZ.usr".
    request.fileName = (QStringLiteral("NS") + serial).left(22) + QStringLiteral(".usr");
    const std::optional<QString> path = messages.saveFile(request);
    if (!path) {
        return;
    }
    if (saveDataFile(messages, *path, form, DataFile::Taxpayer)) {
        goToStep(1);
    }
}

// --- "Importar Dados"

void TfmGravaUSR::import() {
    FileDialogRequest request;
    request.title = QStringLiteral("Configurações");
    request.filter = QStringLiteral("Arquivo de configuração (*.usr)");
    request.defaultSuffix = QStringLiteral("usr");
    request.folder = session_.workFolder(WorkFolder::Taxpayer);
    Messages& messages = session_.messages;
    const std::optional<QString> path = messages.openFile(request);
    if (!path) {
        return;
    }
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly)) {
        messages.error(QStringLiteral("Não foi possível abrir o arquivo\r\n%1").arg(*path));
        return;
    }
    QString problem;
    const std::optional<UsrContents> read = readUsrFile(file, DataFile::Taxpayer, problem);
    if (!read) {
        messages.error(problem);
        return;
    }
    UsrContents form = *read;
    // In manual entry there is no printer value to compare against, so the file's password is
    // kept.
    if (!manualEntry_) {
        const QString printerSerial =
            QString::fromLatin1(session_.printer.link.printer().snapshot().serialNumber.c_str())
                .trimmed();
        bool mismatch = false;
        // An exact comparison of the trimmed printer serial, unlike the 20-character cut in the
        // MFD window.
        if (form.field("NSImpr") != printerSerial) {
            messages.notice(
                QStringLiteral("O número de série da impressora não\r\nconfere com o "
                               "número lido do arquivo!\r\n"));
            mismatch = true;
        }
        if (form.field("NSMFD") != ui_->meNSMFD->text()) {
            messages.notice(
                QStringLiteral("O número de série da MFD não\r\nconfere com o "
                               "número lido do arquivo!\r\n"));
            mismatch = true;
        }
        if (mismatch) {
            form.fields["Senha"] = QStringLiteral("00000000");
        }
    }
    for (const UsrField& f : usrFields()) {
        QLineEdit* edit = field(f.key);
        // What the printer told stays: a file never brings another printer's serials.
        if (edit == nullptr || (!manualEntry_ && edit->isReadOnly())) {
            continue;
        }
        QString value = form.field(f.key);
        // Re-shown through the value mask, so the digits of any width line up: "12,5" becomes
        // "000.001,25".
        if (std::string(f.key) == "ValorNF") {
            value = invoiceValue(value);
        }
        edit->setText(value);
    }
    // setText emits no editingFinished, so leaveCnpj runs here. It overwrites the GT code, so the
    // file's code is set again after it, and for the all-ones CNPJ it replaces the file's IE and
    // IM.
    leaveCnpj();
    ui_->meCodGT->setText(form.field("CodGT"));
    (form.criterion == Criterion::Truncation ? ui_->rbTruncamento : ui_->rbArredondamento)
        ->setChecked(true);
    // An invalid CNPJ only warns; the imported values stay in the form.
    if (!cnpjValid(form.field("CNPJ").toStdString(),
                   session_.options.cnpj0 ? NumberCheck::Relaxed : NumberCheck::Normal)) {
        messages.error(QStringLiteral("CNPJ inválido!"), QStringLiteral("AVISO"));
    }
}

// --- "Gravar"

void TfmGravaUSR::record() {
    Messages& messages = session_.messages;
    // Manual entry can save a file but never record.
    if (manualEntry_) {
        messages.error(QStringLiteral(
            "Gravação indisponível: a impressora não informou o número de série da MFD."));
        return;
    }
    Link& link = session_.printer.link;
    if (!link.printer().connected()) {
        messages.error(QStringLiteral("Não existe impressora!"));
        return;
    }
    // Needed before the at(0) calls below: it leaves each decimal field with one allowed digit.
    fixDecimals();
    const PrinterInfo info = link.printer().snapshot();
    TaxpayerRecording recording;
    recording.cnpj = latin(ui_->meCNPJ->text());
    recording.ie = latin(ui_->edIE->text().trimmed());
    recording.im = latin(ui_->edIM->text().trimmed());
    recording.password = latin(ui_->meSenha->text());
    recording.gtCode = latin(ui_->meCodGT->text());
    recording.state = ui_->cbModoTransporte->isChecked() ? latin(ui_->comboUF->currentText()) : "";
    recording.quantityDecimals = ui_->meNCasasQtdes->text().at(0).toLatin1();
    recording.valueDecimals = ui_->meNCasasValores->text().at(0).toLatin1();
    recording.truncation = ui_->rbTruncamento->isChecked();
    recording.currencySymbol = latin(ui_->meDescMoeda->text());
    // With no daylight-saving callback, the recording runs without daylight saving.
    recording.daylightSaving = daylightSaving_ && daylightSaving_();
    recording.model = info.model;
    recording.identified = info.identified;

    // The refusal names a field key; the focus goes to it when the form has that field.
    const std::string refused = recordingRefusal(messages, recording, session_.options.cnpj0);
    if (!refused.empty()) {
        goToStep(1);
        if (QLineEdit* edit = field(refused)) {
            edit->setFocus();
        }
        return;
    }
    // Asked only when the printer was identified, the case in which the recording sends the state.
    if (recording.identified && ui_->cbModoTransporte->isChecked() &&
        !messages.ask(QStringLiteral("Modo Transporte LIGADO!\r\n\nVerifique se o usuário possui "
                                     "autorização para\r\nutilizar esse modo!\r\n\nConfirma a "
                                     "gravação?"),
                      QStringLiteral("Aviso"))) {
        ui_->cbModoTransporte->setFocus();
        return;
    }
    ui_->btGravar->setEnabled(false);
    ui_->btSair->setEnabled(false);
    // Shared between the worker and the finishing lambda; it stays false unless RecordTaxpayer
    // succeeds.
    auto ok = std::make_shared<bool>(false);
    const bool started = busy_.start(
        QStringLiteral("Gravando o usuário..."),
        [ok, recording, &link](LinkTurn&) { *ok = RecordTaxpayer(link, recording); },
        [this, ok] {
            ui_->btGravar->setEnabled(true);
            ui_->btSair->setEnabled(true);
            // Marked stale whatever the outcome, since a recording may have cleared the printer's
            // configuration.
            session_.printer.fiscalTables.markStale();
            // Closes the window and reports the result through closed_.
            finish(*ok);
        });
    if (!started) {
        ui_->btGravar->setEnabled(true);
        ui_->btSair->setEnabled(true);
    }
}

}  // namespace toolkr
