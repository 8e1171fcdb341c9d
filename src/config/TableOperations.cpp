/*
 * Carries out the edit window's single-entry sends and table reads on the session's printer link.
 * Each send goes through prepare, which checks for a printer, the entry number and any name before
 * asking the link for its turn. It then marks the fiscal tables stale and maps the command's
 * result to a SendOutcome. ReadTableSheet takes the turn itself and fills the sheet from whichever
 * table the sheet's kind selects.
 */
#include "config/TableOperations.h"

#include "config/TableCommands.h"
#include "config/TableInput.h"
#include "link/LinkTurn.h"
#include "platform/Messages.h"
#include "session/Session.h"

namespace toolkr {

namespace {

constexpr const char* kFirstLinkedDefault = "02";

// The link's turn for the send, with the entry number and, when given, the name as the
// printer takes them; nothing after the message that says why not.
std::optional<LinkTurn> prepare(Session& session, const QString& numberText, int last,
                                std::string& number, const QString* nameText = nullptr,
                                std::string* name = nullptr) {
    if (!requirePrinter(session)) {
        return std::nullopt;
    }
    number = numberText.trimmed().toStdString();
    QString problem = tableNumberProblem(number, last);
    // The name is checked only once the number has passed. The length test runs on the encoded
    // bytes, so it counts Windows-1252 bytes rather than QString characters.
    if (problem.isEmpty() && nameText != nullptr) {
        if (std::optional<std::string> bytes = encodeTableName(*nameText, problem)) {
            *name = std::move(*bytes);
            problem = tableNameProblem(*name);
        }
    }
    if (!problem.isEmpty()) {
        session.messages.error(problem);
        return std::nullopt;
    }
    // The turn is taken only after every check passes, and callers keep the returned value alive
    // until their command has been sent.
    return session.printer.link.turnOrTell();
}

SendOutcome outcome(bool accepted) {
    return accepted ? SendOutcome::Accepted : SendOutcome::Refused;
}

using ProgramName = bool (*)(Link&, std::string_view, std::string_view);

// Shared by report and totalizer names, which differ only in the program function and both allow
// entries 01 to 20.
SendOutcome sendName(Session& session, ProgramName program, const QString& numberText,
                     const QString& nameText) {
    std::string number;
    std::string name;
    const std::optional<LinkTurn> turn =
        prepare(session, numberText, CmdKR11::kTableNameCount, number, &nameText, &name);
    if (!turn) {
        return SendOutcome::NotSent;
    }
    // Marked stale before sending, so a refused command still makes the tables reload.
    session.printer.fiscalTables.markStale();
    return outcome(program(session.printer.link, number, name));
}

}  // namespace

bool requirePrinter(Session& session) {
    if (!session.printer.link.printer().connected()) {
        session.messages.error(QStringLiteral("Não existe impressora!"));
        return false;
    }
    return true;
}

SendOutcome SendTaxRate(Session& session, const QString& numberText, const QString& rateText,
                        bool iss) {
    std::string number;
    const std::optional<LinkTurn> turn =
        prepare(session, numberText, CmdKR11::kTaxRateCount, number);
    if (!turn) {
        return SendOutcome::NotSent;
    }
    // Unlike the number, the rate is checked only after the turn is taken. "18,00%" reaches
    // ProgramTaxRate as "1800", and a rate starting with '/' passes on to ProgramTaxRate, which
    // sends nothing.
    const std::string rate = rateCharacters(rateText.trimmed());
    if (const QString problem = taxRateProblem(rate); !problem.isEmpty()) {
        session.messages.error(problem);
        return SendOutcome::NotSent;
    }
    session.printer.fiscalTables.markStale();
    return outcome(CmdKR11::ProgramTaxRate(session.printer.link, number, iss ? '1' : '0', rate));
}

SendOutcome SendPaymentMethod(Session& session, const QString& numberText,
                              const QString& nameText) {
    std::string number;
    std::string name;
    const std::optional<LinkTurn> turn =
        prepare(session, numberText, CmdKR11::kTableNameCount, number, &nameText, &name);
    if (!turn) {
        return SendOutcome::NotSent;
    }
    session.printer.fiscalTables.markStale();
    // An unanswered read gives an empty optional, which also differs from 1, so the reset is sent
    // then too. For example, a count of 3 sends "02", while a count of 1 skips it.
    if (!session.options.fp && CmdKR11::ReadNonLinkedCount(session.printer.link) != 1) {
        // Its refusal (outside technical intervention) is shown; the method is sent anyway.
        CmdKR11::SetFirstLinkedPaymentMethod(session.printer.link, kFirstLinkedDefault);
    }
    return outcome(CmdKR11::ProgramPaymentMethod(session.printer.link, number, name));
}

SendOutcome SendFirstLinkedPaymentMethod(Session& session, const QString& numberText) {
    std::string number;
    const std::optional<LinkTurn> turn =
        prepare(session, numberText, CmdKR11::kTableNameCount, number);
    if (!turn) {
        return SendOutcome::NotSent;
    }
    session.printer.fiscalTables.markStale();
    return outcome(CmdKR11::SetFirstLinkedPaymentMethod(session.printer.link, number));
}

SendOutcome SendReportName(Session& session, const QString& number, const QString& name) {
    return sendName(session, CmdKR11::ProgramReportName, number, name);
}

SendOutcome SendTotalizerName(Session& session, const QString& number, const QString& name) {
    return sendName(session, CmdKR11::ProgramTotalizerName, number, name);
}

bool ReadTableSheet(Link& link, TableSheet& sheet) {
    // Without the turn nothing is read and the sheet is left untouched.
    const std::optional<LinkTurn> turn = link.turnOrTell();
    if (!turn) {
        return false;
    }
    switch (sheet.kind) {
        case TableKind::TaxRates: {
            CmdKR11::TaxRates rates;
            const bool read = CmdKR11::ReadTaxRates(link, rates);
            // The sheet is filled even when the read failed, from whatever the read left in the
            // local table.
            fillTaxRates(sheet, rates);
            return read;
        }
        case TableKind::PaymentMethods: {
            CmdKR11::PaymentMethods methods;
            const bool read = CmdKR11::ReadPaymentMethods(link, methods);
            fillPaymentMethods(sheet, methods);
            return read;
        }
        case TableKind::ReportNames:
        case TableKind::TotalizerNames: {
            CmdKR11::TableNames names;
            const bool read = sheet.kind == TableKind::ReportNames
                                  ? CmdKR11::ReadReportNames(link, names)
                                  : CmdKR11::ReadTotalizerNames(link, names);
            fillNames(sheet, names);
            return read;
        }
    }
    // Reached only by a kind value outside the enumerators.
    return false;
}

}  // namespace toolkr
