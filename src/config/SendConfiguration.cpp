/*
 * Sends a whole configuration record to the printer in a fixed order of steps and returns a
 * SendReport that lists each item as sent, refused, not sent or skipped. A SendRun holds
 * references to the session, record, options and hooks for one run. run() first checks what it can
 * without sending, then chains the step methods with && so the first that returns false ends the
 * run. Each command goes through send(), which checks the stop flag, judges the answer and records
 * the item. Progress reaches hooks.progress after each step and item. A complete run ends in
 * finish(), which works out the next ECF number, saves a copy of the record named by serial, and
 * shows the completion notice.
 */
#include "config/SendConfiguration.h"

#include "config/BankTable.h"
#include "config/EcfNumbering.h"
#include "config/HeaderCommands.h"
#include "config/OptionCommands.h"
#include "config/TableCommands.h"
#include "config/logo/LogoOperations.h"
#include "link/CheckResponse.h"
#include "link/CmdKR11.h"
#include "link/PrinterState.h"
#include "platform/AtomicFile.h"
#include "platform/Clock.h"
#include "platform/Cp1252.h"
#include "platform/Messages.h"
#include "service/InterventionCommands.h"
#include "session/Session.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace toolkr {

namespace {

// The names are indexed by step number minus one through sendStepName. The order follows run():
// header 1, logo 2, tax rates 3, payment methods 4, reports 5, totalizers 6, the seven option
// commands 7 to 13, daylight saving 14, banks 15, ECF number 16 and read-back 17.
constexpr const char* kStepNames[kSendSteps] = {
    "Clichê",
    "Logotipo",
    "Alíquotas",
    "Formas de pagamento",
    "Relatórios gerenciais",
    "Totalizadores não fiscais",
    "Nome do aplicativo",
    "Nomes da moeda",
    "Desconto em ISSQN",
    "Documentos e guilhotina",
    "Descrição em 1 linha",
    "Zeros não significativos",
    "Identificação da loja",
    "Horário de verão",
    "Tabela de bancos",
    "Número do ECF",
    "Versão e número do ECF",
};

// The number is zero-padded to two digits, so 7 gives "07" and 12 gives "12".
QString two(int number) {
    return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

std::string bytesOf(const QString& text) {
    // Text that cannot be encoded in Windows-1252 becomes an empty byte string here instead of
    // stopping the run.
    return toCp1252(text).value_or(std::string());
}

std::string trimmedEnd(std::string text) {
    // The comparison is on unsigned bytes, so CR, LF, tabs and spaces are dropped while accented
    // bytes above 0x7F are kept.
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') {
        text.pop_back();
    }
    return text;
}

// The KR-2400 and the ORBE 3 take a bank table; the others have none.
bool hasBankTable(int model) {
    return model == ModelKR2400 || model == ModelOrbe3;
}

// The printer's code and message on one summary line: "038 - Relatório gerencial já programado".
QString refusalDetail(const std::uint8_t* response) {
    // The printer's message is split at line breaks, "ERRO: " is removed from the first line, and
    // the lines are joined with " - ".
    QStringList parts =
        errorMessageText(response, false)
            .split(QRegularExpression(QStringLiteral("[\\r\\n]+")), Qt::SkipEmptyParts);
    if (!parts.isEmpty() && parts.front().startsWith(QLatin1String("ERRO: "))) {
        parts.front().remove(0, 6);
    }
    return parts.join(QStringLiteral(" - ")).trimmed();
}

bool daylightSavingOn(const std::string& register108) {
    return !register108.empty() && (static_cast<unsigned char>(register108[0]) & 1U) != 0;
}

// One run: the steps in order, each command judged, the summary kept.
class SendRun {
  public:
    // Only references are kept, so the session, record, options and hooks must outlive the run.
    // SendConfiguration builds and runs the object in one expression.
    SendRun(Session& session, const ConfigRecord& record, const SendOptions& options,
            const SendHooks& hooks)
        : session_(session),
          link_(session.printer.link),
          messages_(session.messages),
          record_(record),
          options_(options),
          hooks_(hooks) {}

    SendReport run();

  private:
    enum class Result { Go, End };

    // Without a stop flag in the hooks, the run is never stopped.
    bool stopAsked() const { return hooks_.stop && hooks_.stop->load(); }
    bool noAnswer() {
        const auto& answer = link_.response();
        // The first six bytes of the last response are read; "999999" there, or a failed line,
        // counts as no answer rather than as a refusal.
        return std::equal(answer.begin(), answer.begin() + 6, "999999") || link_.lineFailed();
    }

    // Sends one item: false when the run ends here (stop, no answer, or a refusal that
    // stops). A refusal that does not stop is listed and the run goes on.
    bool send(const QString& item, const std::function<bool()>& command, bool refusalStops = true);
    // No answer to an exchange outside send(): the item is listed as not sent, the
    // communication error shown once, and the run ends.
    bool silent(const QString& item) {
        report_.item = item;
        report_.items.push_back({item, ItemOutcome::NotSent, QStringLiteral("sem resposta")});
        report_.end = SendEnd::Failed;
        CheckResponse(messages_, 0, link_.response().data());
        return false;
    }
    void skip(const QString& item, const QString& why) {
        report_.items.push_back({item, ItemOutcome::Skipped, why});
    }
    // The next step begins: its items are not known yet, so it shows by its name.
    void step() {
        // The step number is capped at kSendSteps, so the step() after the read-back, the 17th,
        // leaves it at 17 while progress still advances.
        report_.progress += kSendStepSize;
        report_.step = std::min(report_.step + 1, kSendSteps);
        report_.item.clear();
        tell();
    }
    void enterStep(int number) {
        report_.step = number;
        tell();
    }
    void tell() {
        if (hooks_.progress) {
            hooks_.progress(report_.step, report_.progress, report_.item);
        }
    }
    bool stopped();

    bool checkBeforeSending();
    bool prepare();
    bool header();
    bool logo();
    bool taxRates();
    bool paymentMethods();
    bool names(const std::array<QString, kConfigNames>& names, const char* prefix,
               bool (*fixed)(int), bool (*program)(Link&, std::string_view, std::string_view));
    bool options();
    bool daylightSaving();
    bool bankTable();
    bool ecfNumber();
    bool readBack();
    void finish();

    Session& session_;
    Link& link_;
    Messages& messages_;
    const ConfigRecord& record_;
    const SendOptions& options_;
    const SendHooks& hooks_;
    SendReport report_;
};

// A stop before any step has begun (step 0) is reported as step 1. The current item is named, or
// the step's name when no item is set yet.
bool SendRun::stopped() {
    if (!stopAsked()) {
        return false;
    }
    report_.end = SendEnd::Stopped;
    messages_.notice(
        QStringLiteral("Envio interrompido no passo %1 de %2 (%3).")
            .arg(std::max(report_.step, 1))
            .arg(kSendSteps)
            .arg(report_.item.isEmpty() ? sendStepName(std::max(report_.step, 1)) : report_.item),
        QStringLiteral("Aviso"));
    return true;
}

// This is the only place that tells a refusal from silence. Progress is told after an accepted or
// refused item but not after no answer. refusalStops=false is used for the first linked payment
// method and for daylight saving, so their refusals are listed and the run continues.
bool SendRun::send(const QString& item, const std::function<bool()>& command, bool refusalStops) {
    if (stopped()) {
        return false;
    }
    report_.item = item;
    if (command()) {
        report_.items.push_back({item, ItemOutcome::Sent, {}});
        tell();
        return true;
    }
    if (noAnswer()) {
        report_.items.push_back({item, ItemOutcome::NotSent, QStringLiteral("sem resposta")});
        report_.end = SendEnd::Failed;
        return false;
    }
    report_.items.push_back({item, ItemOutcome::Refused, refusalDetail(link_.response().data())});
    tell();
    if (refusalStops) {
        report_.end = SendEnd::Failed;
        return false;
    }
    return true;
}

// What can be known before the printer is touched: nothing is cleared for a file that
// would stop the run halfway.
bool SendRun::checkBeforeSending() {
    if (!link_.printer().connected()) {
        messages_.error(QStringLiteral("Não existe impressora!"), QStringLiteral("Erro"));
        return false;
    }
    // Only the first 20 characters are tested, so an empty name also counts as blank, because
    // all_of over no characters is true.
    const QString applicationHead = record_.applicationName.left(20);
    if (std::all_of(applicationHead.begin(), applicationHead.end(),
                    [](QChar c) { return c == QLatin1Char(' '); })) {
        messages_.error(QStringLiteral("Nome do Programa Aplicativo em branco!\r\nCorrija o "
                                       "problema no menu Editar Dados."),
                        QStringLiteral("Erro"));
        return false;
    }
    if (options_.sendLogo) {
        if (options_.logoFile.isEmpty()) {
            messages_.error(QStringLiteral("Arquivo do Logotipo não especificado!"),
                            QStringLiteral("Erro!"));
            return false;
        }
        if (CheckChosenLogo(messages_, options_.logoFile) != 0) {
            return false;
        }
    }
    // The bank file is checked only for models that take a bank table. It must be an existing,
    // non-empty file.
    if (options_.sendBankTable && hasBankTable(link_.printer().model())) {
        const QFileInfo bank(options_.bankFile);
        if (!bank.isFile() || bank.size() == 0) {
            messages_.error(QStringLiteral("Arquivo de Cheques Inexistente"),
                            QStringLiteral("Erro"));
            return false;
        }
    }
    if (!CmdKR11::InMitMode(link_)) {
        messages_.error(QStringLiteral("Coloque a impressora em MIT!"), QStringLiteral("Erro"));
        return false;
    }
    return true;
}

// The clock (one hour back while daylight saving is in force here but not yet in the
// printer), the clearing and the taxpayer.
bool SendRun::prepare() {
    // This read is unchecked. For example, with daylight saving in force here and register 108's
    // bit off, the clock is set one hour back.
    const std::string register108 = CmdKR11::ReadRegister(link_, "108");
    const bool oneHourBack = options_.daylightSavingInForce && !daylightSavingOn(register108);
    if (!send(QStringLiteral("Relógio"),
              [&] { return CmdKR11::SetPrinterClock(link_, oneHourBack, true); })) {
        return false;
    }
    if (!send(QStringLiteral("Limpeza da configuração"),
              [&] { return CmdKR11::ClearConfiguration(link_, "ZZZZZZ"); })) {
        return false;
    }
    // When no user is programmed, the recordTaxpayer hook must record one. A missing hook or a
    // failed recording ends the run before the header.
    if (!CmdKR11::UserProgrammed(link_)) {
        if (noAnswer()) {
            return silent(QStringLiteral("Usuário"));
        }
        if (!hooks_.recordTaxpayer || !hooks_.recordTaxpayer()) {
            report_.items.push_back({QStringLiteral("Usuário"), ItemOutcome::NotSent,
                                     QStringLiteral("nenhum usuário gravado")});
            report_.end = SendEnd::Failed;
            return false;
        }
        session_.clock.sleepMs(100);
    }
    return true;
}

bool SendRun::header() {
    // prepare() runs before this, so the clock and clearing items are reported while the step is
    // still 0.
    enterStep(1);
    const QString item = QStringLiteral("Clichê");
    if (!options_.sendHeader) {
        skip(item, QStringLiteral("desmarcado"));
    } else {
        HeaderParts parts;
        // Trailing blanks and line breaks are removed from each part before headerText assembles
        // them.
        parts.company = trimmedEnd(bytesOf(record_.companyName));
        parts.trade = trimmedEnd(bytesOf(record_.tradeName));
        parts.address = trimmedEnd(bytesOf(record_.address));
        const std::string text = headerText(parts);
        if (!send(item, [&] { return CmdKR11::ProgramHeader(link_, text); })) {
            return false;
        }
    }
    step();
    return true;
}

bool SendRun::logo() {
    const QString item = QStringLiteral("Logotipo");
    if (!options_.sendLogo) {
        skip(item, QStringLiteral("desmarcado"));
        step();
        return true;
    }
    // The stop flag is checked only once here, and each piece's progress goes through pieceSent
    // while the upload runs.
    if (stopped()) {
        return false;
    }
    // Each piece of the upload shows as it goes ("Logotipo, parte 12 de 44"); the whole
    // upload goes before a stop can act.
    const auto pieceSent = [this](std::size_t piece, std::size_t pieces) {
        report_.item = QStringLiteral("Logotipo, parte %1 de %2").arg(piece).arg(pieces);
        tell();
    };
    report_.item = item;
    const bool uploaded = SendLogoStep(session_, options_.logoFile, pieceSent);
    report_.item = item;
    if (!uploaded) {  // the file failed its check (the message was shown): nothing went
        report_.items.push_back({item, ItemOutcome::NotSent, QStringLiteral("arquivo recusado")});
        report_.end = SendEnd::Failed;
        return false;
    }
    if (noAnswer()) {
        report_.items.push_back({item, ItemOutcome::NotSent, QStringLiteral("sem resposta")});
        report_.end = SendEnd::Failed;
        return false;
    }
    // A refused logo has been shown and does not stop the run; the summary tells it apart.
    const auto& answer = link_.response();
    // Response bytes 3 to 5 equal to "000" mean the logo was accepted. Any other code is listed as
    // refused, but the run continues to the tax rates.
    if (std::equal(answer.begin() + 3, answer.begin() + 6, "000")) {
        report_.items.push_back({item, ItemOutcome::Sent, {}});
    } else {
        report_.items.push_back({item, ItemOutcome::Refused, refusalDetail(answer.data())});
    }
    tell();
    step();
    return true;
}

bool SendRun::taxRates() {
    for (int k = 1; k <= kConfigTaxRates; ++k) {
        const ConfigTaxRate& tax = record_.taxRates[static_cast<std::size_t>(k - 1)];
        const QString item = QStringLiteral("Alíquota %1").arg(two(k));
        // A rate starting with '/' marks an empty slot in the record. That slot is skipped and its
        // number is still used for the next slot.
        if (tax.rate.front() == '/') {
            skip(item, QStringLiteral("vazia"));
            continue;
        }
        const std::string number = two(k).toStdString();
        if (!send(item, [&] {
                // Type 'S' is sent as '1' and every other type as '0'.
                return CmdKR11::ProgramTaxRate(link_, number, tax.type == 'S' ? '1' : '0',
                                               tax.rate);
            })) {
            return false;
        }
    }
    step();
    return true;
}

bool SendRun::paymentMethods() {
    // Without "-FP" the printer links from method 02 on; with it, from the file's first 'V'.
    std::string firstLinked = "02";
    // With the fp option on, the first method flagged 'V' is used, so a 'V' on method 3 gives
    // "03". If none is flagged, the item is skipped.
    if (session_.options.fp) {
        firstLinked.clear();
        for (int k = 1; k <= kConfigNames; ++k) {
            if (record_.paymentMethods[static_cast<std::size_t>(k - 1)].flag == 'V') {
                firstLinked = two(k).toStdString();
                break;
            }
        }
    }
    const QString linkedItem = QStringLiteral("1a. FP Vinc");
    if (firstLinked.empty()) {
        skip(linkedItem, QStringLiteral("nenhuma forma vinculada"));
    } else if (!send(
                   linkedItem,
                   [&] { return CmdKR11::SetFirstLinkedPaymentMethod(link_, firstLinked); },
                   false)) {
        return false;
    }
    for (int k = 1; k <= kConfigNames; ++k) {
        const ConfigPaymentMethod& method = record_.paymentMethods[static_cast<std::size_t>(k - 1)];
        const QString item = QStringLiteral("FP%1").arg(two(k));
        // Fixed methods are skipped before the blank test, so a fixed number is never sent even if
        // the record names it.
        if (isFixedPaymentMethod(k)) {
            skip(item, QStringLiteral("fixa na impressora"));
            continue;
        }
        if (isBlankName(method.name)) {
            skip(item, QStringLiteral("em branco"));
            continue;
        }
        const std::string number = two(k).toStdString();
        const std::string name = bytesOf(method.name);
        if (!send(item, [&] { return CmdKR11::ProgramPaymentMethod(link_, number, name); })) {
            return false;
        }
    }
    step();
    return true;
}

// This is shared by the report names ("RG01"...) and the non-fiscal totalizer names
// ("CNFNV01"...). The caller passes the fixed-slot test and the programming command.
bool SendRun::names(const std::array<QString, kConfigNames>& list, const char* prefix,
                    bool (*fixed)(int),
                    bool (*program)(Link&, std::string_view, std::string_view)) {
    for (int k = 1; k <= kConfigNames; ++k) {
        const QString& name = list[static_cast<std::size_t>(k - 1)];
        const QString item = QString::fromLatin1(prefix) + two(k);
        if (fixed(k)) {
            skip(item, QStringLiteral("fixo na impressora"));
            continue;
        }
        if (isBlankName(name)) {
            skip(item, QStringLiteral("em branco"));
            continue;
        }
        const std::string number = two(k).toStdString();
        const std::string bytes = bytesOf(name);
        if (!send(item, [&] { return program(link_, number, bytes); })) {
            return false;
        }
    }
    step();
    return true;
}

bool SendRun::options() {
    const int model = link_.printer().model();
    CmdKR11::Guillotine guillotine = CmdKR11::Guillotine::Off;
    if (record_.guillotine) {
        // Only model numbers 4 and above with cutType '2' get a partial cut. Any other guillotine
        // setting is a total cut.
        guillotine = model >= 4 && record_.cutType == '2' ? CmdKR11::Guillotine::PartialCut
                                                          : CmdKR11::Guillotine::TotalCut;
    }
    const CmdKR11::CurrencyNames currency = {
        bytesOf(record_.currencySingular), bytesOf(record_.currencyPlural),
        bytesOf(record_.fractionSingular), bytesOf(record_.fractionPlural)};
    const CmdKR11::DocumentSettings documents{bytesOf(record_.linesBetweenDocuments),
                                              bytesOf(record_.guillotineLines)};
    const std::string application = bytesOf(record_.applicationName);
    const std::string store = bytesOf(record_.storeId);
    // The texts are converted to bytes before the lambdas capture them by reference. The locals
    // live until the loop below ends.
    const std::pair<const char*, std::function<bool()>> commands[] = {
        {"Nome do aplicativo", [&] { return CmdKR11::ProgramApplicationName(link_, application); }},
        {"Nomes da moeda", [&] { return CmdKR11::ProgramCurrencyNames(link_, currency); }},
        {"Desconto em ISSQN",
         [&] { return CmdKR11::SetIssqnDiscount(link_, record_.issqnDiscount); }},
        {"Documentos e guilhotina",
         [&] {
             return CmdKR11::ProgramDocumentSettings(link_, documents, guillotine,
                                                     record_.earlyHeader);
         }},
        {"Descrição em 1 linha",
         [&] { return CmdKR11::SetOneLineDescription(link_, record_.oneLineDescription); }},
        {"Zeros não significativos",
         [&] { return CmdKR11::SetZeroPrinting(link_, record_.quantityZeros, record_.valueZero); }},
        {"Identificação da loja", [&] { return CmdKR11::ProgramStoreId(link_, store); }},
    };
    for (const auto& [item, command] : commands) {
        if (!send(QString::fromUtf8(item), command)) {
            return false;
        }
        // Each command is its own step, so progress advances once per option command, from step 7
        // to step 13.
        step();
    }
    return true;
}

bool SendRun::daylightSaving() {
    const QString item = QStringLiteral("Horário de verão");
    if (stopped()) {
        return false;
    }
    // A silent printer's filler must not pass for the printer's daylight saving.
    QString problem;
    // Unlike prepare(), this read is checked, so silence ends the run through silent().
    const std::optional<std::string> register108 =
        CmdKR11::ReadRegisterChecked(link_, "108", problem);
    if (!register108) {
        return silent(item);
    }
    const bool on = daylightSavingOn(*register108);
    // The command is sent only when the wanted setting differs from the printer's. A refusal is
    // listed and the run continues.
    if (options_.programDaylightSaving != on) {
        const bool wanted = options_.programDaylightSaving;
        if (!send(
                item, [&] { return CmdKR11::SetDaylightSaving(link_, wanted); }, false)) {
            return false;
        }
    } else {
        skip(item, QStringLiteral("já correto na impressora"));
    }
    step();
    return true;
}

bool SendRun::bankTable() {
    const QString item = QStringLiteral("Tabela de bancos");
    if (!options_.sendBankTable) {
        skip(item, QStringLiteral("desmarcado"));
    } else if (!hasBankTable(link_.printer().model())) {
        skip(item, QStringLiteral("modelo sem tabela de bancos"));
    } else {
        if (stopped()) {
            return false;
        }
        report_.item = item;
        const BankTableOutcome outcome = UploadBankTable(link_, options_.bankFile);
        // A refused table records the printer's code and lets the run continue. A missing file or
        // no answer ends the run.
        switch (outcome.result) {
            case BankTableResult::Accepted:
                report_.items.push_back({item, ItemOutcome::Sent, {}});
                break;
            case BankTableResult::Refused:
                report_.items.push_back(
                    {item, ItemOutcome::Refused,
                     QStringLiteral("Código de Erro (Modo 2): ") + outcome.code});
                break;
            case BankTableResult::FileMissing:
            case BankTableResult::NoAnswer:
                report_.items.push_back({item, ItemOutcome::NotSent, {}});
                report_.end = SendEnd::Failed;
                return false;
        }
    }
    step();
    return true;
}

bool SendRun::ecfNumber() {
    const std::string number = options_.ecfNumber.toStdString();
    if (!send(QStringLiteral("Número do ECF"),
              [&] { return CmdKR11::SetEcfNumber(link_, number); })) {
        return false;
    }
    // The number is kept only once it is accepted. finish() writes it into the saved copy.
    report_.ecfNumber = options_.ecfNumber;
    step();
    return true;
}

bool SendRun::readBack() {
    // The version read is unchecked; only the ECF number register (107) can end the run here.
    const std::string version = CmdKR11::ReadRegister(link_, "083");
    QString problem;
    const std::optional<std::string> register107 =
        CmdKR11::ReadRegisterChecked(link_, "107", problem);
    if (!register107) {
        return silent(QStringLiteral("Versão e número do ECF"));
    }
    const std::string ecf = register107->substr(0, 3);
    // The version is used only when its first six bytes are digits. For example, "010203" gives
    // the text "01.02.03" and a firmwareVersion of 10203.
    const bool versionKnown =
        version.size() >= 6 && std::all_of(version.begin(), version.begin() + 6,
                                           [](char c) { return c >= '0' && c <= '9'; });
    const std::string versionText =
        versionKnown
            ? version.substr(0, 2) + '.' + version.substr(2, 2) + '.' + version.substr(4, 2)
            : std::string();
    // The ECF number, its first three bytes, is stored as known even when the version is not. The
    // status line then shows an empty version.
    link_.printer().update([&](PrinterInfo& info) {
        if (versionKnown) {
            info.firmwareText = versionText;
            info.firmwareVersion = std::stoi(version.substr(0, 6));
        }
        info.ecfNumber = ecf;
        info.ecfNumberKnown = true;
    });
    const PrinterInfo info = link_.printer().snapshot();
    report_.statusText = QStringLiteral(" Núm. Série: ") +
                         QString::fromStdString(info.serialNumber) +
                         QStringLiteral("       SB: V.") + QString::fromStdString(versionText) +
                         QStringLiteral("       Núm. ECF: ") + QString::fromStdString(ecf);
    step();
    return true;
}

void SendRun::finish() {
    if (options_.increment) {
        // The next number is only computed into the report and is not sent.
        report_.nextEcfNumber = nextEcfNumber(options_.ecfNumber);
    }
    if (!options_.copyFolder.isEmpty()) {
        ConfigRecord copy = record_;
        copy.ecfNumber = report_.ecfNumber.toStdString();
        const QString serial = QString::fromStdString(link_.printer().snapshot().serialNumber);
        const QString path = QDir(options_.copyFolder).filePath(serialCopyName(serial));
        QString problem;
        const std::optional<QByteArray> bytes = encodeConfigRecord(copy, problem);
        // The folder is created before saving. An encoding problem skips the save and is reported
        // the same way as a save failure.
        QDir().mkpath(options_.copyFolder);
        if (bytes) {
            problem = saveFileAtomically(path, *bytes);
        }
        if (problem.isEmpty()) {
            report_.copyFile = path;
        } else {
            report_.copyProblem = problem;
        }
    }
    // A failed copy does not fail the run. It is appended to the success notice instead.
    report_.end = SendEnd::Completed;
    QString text = QStringLiteral("Iniciação executada com sucesso!");
    if (!report_.copyProblem.isEmpty()) {
        text += QStringLiteral("\r\nAviso: cópia não gravada: ") + report_.copyProblem;
    }
    messages_.notice(text, QStringLiteral("Aviso"));
}

SendReport SendRun::run() {
    const std::string family = modelFamilyText(link_.printer().model());
    // A different model family only adds a notice, and the run still goes ahead.
    if (!family.empty() && family != record_.modelFamily) {
        report_.familyNotice =
            QStringLiteral(
                "O arquivo foi gravado com uma impressora %1; "
                "esta é %2.")
                .arg(modelFamilyCaption(record_.modelFamily), modelFamilyCaption(family));
    }
    if (!checkBeforeSending()) {
        return report_;
    }
    // Failed is set once the checks pass, so any step that returns false leaves Failed unless
    // stopped() has set Stopped. A run stopped by the checks keeps the report's initial end.
    report_.end = SendEnd::Failed;
    const bool done =
        prepare() && header() && logo() && taxRates() && paymentMethods() &&
        names(record_.reportNames, "RG", isFixedReportName, CmdKR11::ProgramReportName) &&
        names(record_.totalizerNames, "CNFNV", isFixedTotalizerName,
              CmdKR11::ProgramTotalizerName) &&
        options() && daylightSaving() && bankTable() && ecfNumber() && readBack();
    // The fiscal tables are marked stale after every attempt that got past the checks, complete or
    // not, because the configuration was cleared in prepare().
    session_.printer.fiscalTables.markStale();
    if (done) {
        finish();
    }
    return report_;
}

}  // namespace

QString sendStepName(int step) {
    // A step outside 1..kSendSteps gives an empty name.
    if (step < 1 || step > kSendSteps) {
        return {};
    }
    return QString::fromUtf8(kStepNames[step - 1]);
}

int SendReport::count(ItemOutcome outcome) const {
    return static_cast<int>(std::count_if(
        items.begin(), items.end(), [outcome](const SendItem& i) { return i.outcome == outcome; }));
}

SendReport SendConfiguration(Session& session, const ConfigRecord& record,
                             const SendOptions& options, const SendHooks& hooks) {
    return SendRun(session, record, options, hooks).run();
}

}  // namespace toolkr
