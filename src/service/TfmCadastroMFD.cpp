/*
 * Runs the two-panel window that edits, saves and imports the MFD registration file and sends the
 * MFD registration command. Each non-spontaneous showing reads the MFD serial, CNPJ and IE through
 * busy_ and fills the identity fields. Save and import move values between the line edits and
 * UsrContents by field key, while registration sends only the password. busy_ also keeps the
 * window from closing while an exchange runs, and showing_ limits the printer read to once per
 * showing.
 */
#include "service/TfmCadastroMFD.h"

#include "service/DataFileFields.h"
#include "service/DataFileSave.h"

#include "link/CmdKR11.h"
#include "link/LinkTurn.h"
#include "platform/AtomicFile.h"
#include "platform/Messages.h"
#include "service/MfdRegistration.h"
#include "service/TaxpayerCommands.h"
#include "service/TaxpayerForm.h"
#include "service/TaxpayerNumbers.h"
#include "session/Session.h"
#include "session/SupportContacts.h"
#include "ui/WindowOwner.h"
#include "ui_TfmCadastroMFD.h"

#include <QCloseEvent>
#include <QFile>
#include <QHideEvent>
#include <QShowEvent>

namespace toolkr {

namespace {

// Where WindowOwner places this window relative to its opener.
const QPoint kOffsetFromMainWindow(10, -50);
// Put into both serial fields when the printer gives no MFD serial.
const QString kTwentyZeros = QStringLiteral("00000000000000000000");
const QString kPasswordZeros = QStringLiteral("00000000");
// The authorised-service panel's keys; "Limpar" resets them to their initial values and import
// fills them from the file.
const char* const kStep2Fields[] = {"RazaoSocialAut", "NumAtestadoAut", "EnderecoComAut",
                                    "NumComplAut",    "MunicipioAut",   "UFAut",
                                    "CEPAut",         "TelefoneAut",    "EMAILAut",
                                    "CNPJAut",        "NomeRespAut",    "CPFTecnico"};

// Save and import share this dialog, opened in the session's MFD work folder; save also sets the
// file name.
FileDialogRequest cmfdDialog(const Session& session) {
    FileDialogRequest request;
    request.title = QStringLiteral("Configurações");
    request.filter = QStringLiteral("Arquivo de configuração (*.cmfd)");
    request.defaultSuffix = QStringLiteral("cmfd");
    request.folder = session.workFolder(WorkFolder::Mfd);
    return request;
}

}  // namespace

TfmCadastroMFD::TfmCadastroMFD(Session& session, QWidget& opener)
    : QWidget(nullptr),
      session_(session),
      opener_(opener),
      ui_(std::make_unique<Ui::TfmCadastroMFD>()),
      busy_(*this, session.printer.link) {
    ui_->setupUi(this);
    // Fixed at the designer's size; the panels swap in place.
    setFixedSize(size());
    ui_->btVoltar1->hide();  // step 1 has nothing before it
    ui_->btVoltar1->setEnabled(false);
    // The technician's CPF row stays hidden until leaveCertificate finds the certificate number it
    // compares against.
    ui_->LabelCPF->hide();
    ui_->meCPFTecnico->hide();

    connect(ui_->btContinuar1, &QPushButton::clicked, this, [this] { goToStep(2); });
    connect(ui_->btVoltar2, &QPushButton::clicked, this, [this] { goToStep(1); });
    connect(ui_->btLimpar1, &QPushButton::clicked, this, [this] {
        ui_->meSenha->setText(kPasswordZeros);
        ui_->edNumLacreMFD->clear();
    });
    connect(ui_->btLimpar2, &QPushButton::clicked, this, [this] {
        for (const char* key : kStep2Fields) {
            field(key)->setText(initialFieldValue(key));
        }
    });
    connect(ui_->edNumAtestadoAut, &QLineEdit::editingFinished, this,
            &TfmCadastroMFD::leaveCertificate);
    connect(ui_->btVerificaCNPJ2, &QPushButton::clicked, this, [this] {
        // Placeholders pass only when the session's cnpj0 option is on.
        const bool relaxed = session_.options.cnpj0;
        if (cnpjValid(ui_->meCNPJAut->text().toStdString(),
                      relaxed ? NumberCheck::Relaxed : NumberCheck::Normal)) {
            session_.messages.notice(QStringLiteral("CNPJ correto!"), QStringLiteral("AVISO"));
        } else {
            session_.messages.error(QStringLiteral("CNPJ inválido!"), QStringLiteral("AVISO"));
        }
    });
    connect(ui_->btSalvarDados, &QPushButton::clicked, this, &TfmCadastroMFD::save);
    connect(ui_->btImportar, &QPushButton::clicked, this, &TfmCadastroMFD::import);
    connect(ui_->btGravar, &QPushButton::clicked, this, &TfmCadastroMFD::registerMfd);
    connect(ui_->btSair, &QPushButton::clicked, this, &QWidget::hide);

    WindowOwner::attach(this, &opener_, kOffsetFromMainWindow);
    goToStep(1);
}

TfmCadastroMFD::~TfmCadastroMFD() = default;

// Callers here dereference the result for every key in kStep2Fields and the import list, so each
// of those keys needs a line edit in the form.
QLineEdit* TfmCadastroMFD::field(const std::string& key) const {
    return dataFileField(*this, key);
}

UsrContents TfmCadastroMFD::contents() const {
    UsrContents contents;
    contents.model = session_.printer.link.printer().model();
    // Only keys with a line edit are written; values are trimmed, so padding from input masks
    // never reaches the file.
    for (const UsrField& f : usrFields(DataFile::MfdRegistration)) {
        if (const QLineEdit* edit = field(f.key)) {
            contents.fields[f.key] = edit->text().trimmed();
        }
    }
    // VersaoSB always comes from the printer's firmware text, replacing any value from a line edit
    // of that key.
    contents.fields["VersaoSB"] =
        QString::fromLatin1(session_.printer.link.printer().snapshot().firmwareText.c_str());
    // An empty session version falls back to the build's TOOLKR_VERSION.
    contents.version = usrVersionBytes(session_.toolVersion.empty() ? std::string(TOOLKR_VERSION)
                                                                    : session_.toolVersion);
    return contents;
}

void TfmCadastroMFD::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous shows, such as restoring a minimised window, and repeat shows skip the printer
    // read; showing_ stays set until a non-spontaneous hide.
    if (event->spontaneous() || showing_) {
        return;
    }
    showing_ = true;
    goToStep(1);
    ui_->meSenha->setText(kPasswordZeros);
    struct Reading {
        std::optional<std::string> mfd;
        std::string cnpj;
        std::string ie;
    };
    // Shared so the worker's results survive until the finishing lambda reads them.
    auto reading = std::make_shared<Reading>();
    Link& link = session_.printer.link;
    busy_.start(
        QStringLiteral("Lendo a impressora..."),
        [reading, &link](LinkTurn&) {
            reading->mfd = CmdKR11::ReadMfdSerial(link);
            // The register answers are cut to 18 and 20 characters; a shorter answer passes whole.
            reading->cnpj = CmdKR11::ReadRegister(link, "090").substr(0, 18);
            reading->ie = CmdKR11::ReadRegister(link, "091").substr(0, 20);
        },
        [this, reading] {
            const QString serial = QString::fromLatin1(
                session_.printer.link.printer().snapshot().serialNumber.c_str());
            // Without an MFD serial both serial fields show twenty zeros, even though the printer
            // serial is known.
            ui_->meNSMFD->setText(reading->mfd ? QString::fromLatin1(reading->mfd->c_str())
                                               : kTwentyZeros);
            ui_->meNSImpr->setText(reading->mfd ? serial : kTwentyZeros);
            ui_->meCNPJ->setText(QString::fromLatin1(reading->cnpj.c_str()));
            ui_->edIE->setText(QString::fromLatin1(reading->ie.c_str()));
        });
}

void TfmCadastroMFD::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (!event->spontaneous()) {
        showing_ = false;  // the next showing reads the printer again
    }
}

void TfmCadastroMFD::closeEvent(QCloseEvent* event) {
    // A close while an exchange runs is ignored rather than waited for.
    if (busy_.running()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void TfmCadastroMFD::goToStep(int step) {
    step_ = step;
    // A step other than 1 or 2 hides both panels; field contents persist across steps.
    ui_->PanelGravaUSR->setVisible(step == 1);
    ui_->PanelAutorizada->setVisible(step == 2);
    (step == 1 ? ui_->meCNPJ : ui_->edRazaoSocialAut)->setFocus();
}

void TfmCadastroMFD::leaveCertificate() {
    // An exact, case-sensitive match; any other text hides the CPF row again.
    const bool korven = ui_->edNumAtestadoAut->text() == QLatin1String("KORVEN");
    ui_->LabelCPF->setVisible(korven);
    ui_->meCPFTecnico->setVisible(korven);
}

void TfmCadastroMFD::save() {
    Messages& messages = session_.messages;
    const NumberCheck relaxed = session_.options.cnpj0 ? NumberCheck::Relaxed : NumberCheck::Normal;
    if (!cnpjValid(ui_->meCNPJ->text().toStdString(), relaxed)) {
        messages.error(QStringLiteral("CNPJ do usuário inválido!"), QStringLiteral("AVISO"));
        goToStep(1);
        return;
    }
    // The CPF counts only while it is shown, and its check is never relaxed, unlike both CNPJ
    // checks.
    if (!ui_->meCPFTecnico->isHidden() &&
        !cpfValid(ui_->meCPFTecnico->text().toStdString(), NumberCheck::Normal)) {
        messages.error(QStringLiteral("CPF do Técnico inválido!"), QStringLiteral("AVISO"));
        goToStep(2);
        ui_->meCPFTecnico->setFocus();
        return;
    }
    if (!cnpjValid(ui_->meCNPJAut->text().toStdString(), relaxed)) {
        messages.error(QStringLiteral("CNPJ da Autorizada inválido!"), QStringLiteral("AVISO"));
        goToStep(2);
        ui_->meCNPJAut->setFocus();
        return;
    }
    // The trim is written back to the edit, so the form shows the value the file will hold.
    ui_->edIE->setText(ui_->edIE->text().trimmed());
    // The file name is built from the printer's serial, so saving needs a connected printer.
    if (!session_.printer.link.printer().connected()) {
        messages.error(QStringLiteral("Não existe impressora!"));
        return;
    }
    FileDialogRequest request = cmfdDialog(session_);
    const QString serial =
        QString::fromLatin1(session_.printer.link.printer().snapshot().serialNumber.c_str());
    // Example: serial "ABC" gives "NSABC.cmfd"; "NS" plus the serial is cut to 22 characters
    // before the suffix is added.
    request.fileName = (QStringLiteral("NS") + serial).left(22) + QStringLiteral(".cmfd");
    const std::optional<QString> path = messages.saveFile(request);
    if (!path) {
        return;
    }
    // The form returns to step 1 only when the save succeeded.
    if (saveDataFile(messages, *path, contents(), DataFile::MfdRegistration)) {
        goToStep(1);
    }
}

void TfmCadastroMFD::import() {
    Messages& messages = session_.messages;
    const std::optional<QString> path = messages.openFile(cmfdDialog(session_));
    if (!path) {
        return;
    }
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly)) {
        messages.error(QStringLiteral("Não foi possível abrir o arquivo\r\n%1").arg(*path));
        return;
    }
    QString problem;
    const std::optional<UsrContents> read = readUsrFile(file, DataFile::MfdRegistration, problem);
    if (!read) {
        messages.error(problem);
        return;
    }
    UsrContents form = *read;
    const QString printerSerial =
        QString::fromLatin1(session_.printer.link.printer().snapshot().serialNumber.c_str());
    bool mismatch = false;
    // Only the first 20 characters are compared, and only the printer's side is trimmed.
    if (form.field("NSImpr").left(20) != printerSerial.left(20).trimmed()) {
        messages.notice(
            QStringLiteral("O número de série da impressora não\r\nconfere com o "
                           "número lido do arquivo!\r\n"));
        mismatch = true;
    }
    // Compared with the MFD serial this showing read, or with twenty zeros when none was read.
    if (form.field("NSMFD") != ui_->meNSMFD->text()) {
        messages.notice(
            QStringLiteral("O número de série da MFD não\r\nconfere com o número "
                           "lido do arquivo!\r\n"));
        mismatch = true;
    }
    // Either mismatch zeroes the password before the fields are filled, so a password from a file
    // for another device is never loaded.
    if (mismatch) {
        form.fields["Senha"] = kPasswordZeros;
    }
    // The serial numbers read from this printer stay: a file never brings another's.
    for (const char* key : {"IE", "CNPJ", "Senha", "NumLacreMFD"}) {
        field(key)->setText(form.field(key));
    }
    for (const char* key : kStep2Fields) {
        field(key)->setText(form.field(key));
    }
    // setText emits no editingFinished, so the certificate rule is re-run here for the imported
    // value.
    leaveCertificate();
}

void TfmCadastroMFD::registerMfd() {
    Messages& messages = session_.messages;
    Link& link = session_.printer.link;
    if (!link.printer().connected()) {
        messages.error(QStringLiteral("Não existe impressora!"));
        return;
    }
    const QString password = ui_->meSenha->text();
    // meSenha is reset to eight zeros on each showing; this check catches a shortened entry.
    if (password.size() != 8) {
        messages.error(QStringLiteral("Campo Senha Inválido"));
        ui_->meSenha->setFocus();
        return;
    }
    // Both buttons stay disabled while the command runs; the finishing lambda or a failed start
    // enables them again.
    ui_->btGravar->setEnabled(false);
    ui_->btSair->setEnabled(false);
    // The bytes are copied into the worker lambda, so the worker does not read the edit.
    const std::string bytes = password.toLatin1().toStdString();
    const bool started = busy_.start(
        QStringLiteral("Cadastrando a MFD..."),
        [bytes, &link](LinkTurn&) { CmdKR11::RegisterMfd(link, bytes); },
        [this] {
            ui_->btGravar->setEnabled(true);
            ui_->btSair->setEnabled(true);
            // The window hides after the command whatever the outcome.
            hide();  // whatever the printer answered: a refusal was shown
        });
    if (!started) {
        ui_->btGravar->setEnabled(true);
        ui_->btSair->setEnabled(true);
    }
}

}  // namespace toolkr
