/*
 * Builds commands whose first argument picks a subcommand from a table, and holds the helpers
 * their runs share for codes, amounts, adjustments and free texts. The same find-and-parse path
 * serves both the check before the port opens and the run, so a command that passed the check
 * parses the same way again. Helpers that reject an argument print "COMMAND: reason" themselves
 * and leave the exit code to the caller.
 */
#include "cli/Subcommands.h"

#include "fiscal/LoadFiscalTables.h"
#include "fiscal/PrinterText.h"
#include "platform/Messages.h"
#include "session/Session.h"

#include <QRegularExpression>

#include <memory>

namespace toolkr {

namespace {

using Table = std::vector<Subcommand>;

// Exact, case-sensitive match of the first argument against each name; the first entry with that
// name wins.
const Subcommand* find(const Table& table, const QStringList& args) {
    if (args.isEmpty()) {
        return nullptr;
    }
    for (const Subcommand& sub : table) {
        if (args[0] == QLatin1String(sub.name)) {
            return &sub;
        }
    }
    return nullptr;
}

// Three stages, each filling `why` on failure. First the options after the subcommand name are
// read. Then the word count and required options are checked, both reported with the subcommand's
// usage line. Last comes the subcommand's own text check. With sell's 1 to 20 words, "sell --price
// 1" fails the count.
std::optional<CouponArguments> parse(const QString& command, const Subcommand& sub,
                                     const QStringList& args, QString& why) {
    auto parsed = parseCouponArguments(args.mid(1), sub.valued, sub.flags, why);
    if (!parsed) {
        return std::nullopt;
    }
    bool complete = parsed->words.size() >= sub.minWords && parsed->words.size() <= sub.maxWords;
    for (const QString& option : sub.required) {
        complete = complete && parsed->has(option);
    }
    if (!complete) {
        why = QStringLiteral("uso: %1 %2").arg(command, QString::fromUtf8(sub.usage));
        return std::nullopt;
    }
    if (sub.textProblem) {
        why = sub.textProblem(*parsed);
        if (!why.isEmpty()) {
            return std::nullopt;
        }
    }
    return parsed;
}

}  // namespace

CliCommand subcommandCommand(const QString& name, const QString& summary, const QString& example,
                             std::vector<Subcommand> subcommands, bool identify) {
    // Both lambdas hold the same shared table, so the vector is moved once and outlives this call.
    const auto table = std::make_shared<const Table>(std::move(subcommands));
    const auto check = [name, table](const QStringList& args, QTextStream& err) {
        const Subcommand* sub = find(*table, args);
        if (sub == nullptr) {
            // An unknown or missing subcommand lists every usage line instead of giving one
            // reason.
            err << "uso: " << name << " SUBCOMANDO, um de:\n";
            for (const Subcommand& each : *table) {
                err << "  " << name << ' ' << QString::fromUtf8(each.usage) << '\n';
            }
            return false;
        }
        QString why;
        if (!parse(name, *sub, args, why)) {
            err << name << ": " << why << '\n';
            return false;
        }
        return true;
    };
    const auto run = [name, table](CliContext& cli, const QStringList& args) {
        const Subcommand* sub = find(*table, args);
        QString why;
        // Without a subcommand `why` stays empty, so the message is just the command name and a
        // colon.
        const auto parsed = sub != nullptr ? parse(name, *sub, args, why) : std::nullopt;
        if (!parsed) {
            return usageError(cli, name, why);
        }
        return sub->run(cli, *parsed);
    };
    return {name, QStringLiteral("SUBCOMANDO ..."), summary, true, identify, run, check, example};
}

int usageError(CliContext& cli, const QString& command, const QString& why) {
    cli.err << command << ": " << why << '\n';
    return ExitUsage;
}

// Any result other than Accepted counts as a refusal.
int stepExit(StepResult step) {
    return step == StepResult::Accepted ? ExitOk : ExitRefused;
}

FiscalTableLists freshTables(CliContext& cli) {
    // Reloads the session's tables on each call, so the lists returned reflect the printer at that
    // moment.
    LoadFiscalTables(cli.session.printer.link, cli.session.printer.fiscalTables);
    return cli.session.printer.fiscalTables.lists();
}

bool twoDigitCode(const QString& text) {
    // Exactly two ASCII digits: "07" passes, "7" and "007" do not.
    static const QRegularExpression code(QStringLiteral("^[0-9]{2}$"));
    return code.match(text).hasMatch();
}

std::optional<std::string> listCode(CliContext& cli, const QString& command, const QString& name,
                                    std::initializer_list<const CodedList*> lists,
                                    const char* what) {
    // A two-digit name goes through as a code without being looked up in any list.
    if (twoDigitCode(name)) {
        return name.toStdString();
    }
    QStringList known;
    for (const CodedList* list : lists) {
        for (const CodedEntry& entry : *list) {
            // Both sides are trimmed and compared without case, and lists are searched in the
            // order given, so " isento" finds an entry "Isento" and the first match wins.
            if (entry.text.trimmed().compare(name.trimmed(), Qt::CaseInsensitive) == 0) {
                return entry.code.toStdString();
            }
            known << entry.text.trimmed();
        }
    }
    // With no entries at all, the hint falls back to asking for a two-digit code.
    cli.err << command << ": " << what << " \"" << name << "\" não existe na impressora; use "
            << (known.isEmpty() ? QStringLiteral("um código de dois dígitos")
                                : known.join(QStringLiteral(", ")))
            << '\n';
    return std::nullopt;
}

bool adjustmentOption(CliContext& cli, const QString& command, const CouponArguments& args,
                      int width, Adjustment& adjustment) {
    const bool surcharge = args.has(QStringLiteral("--surcharge"));
    const bool discount = args.has(QStringLiteral("--discount"));
    // Giving both options is a usage error; giving neither resets `adjustment` to its default and
    // succeeds.
    if (surcharge && discount) {
        usageError(cli, command, QStringLiteral("use --surcharge ou --discount, não os dois"));
        return false;
    }
    if (!surcharge && !discount) {
        adjustment = {};
        return true;
    }
    const QString amount =
        args.value(surcharge ? QStringLiteral("--surcharge") : QStringLiteral("--discount"));
    const auto parsed = adjustmentAmount(
        surcharge ? AdjustmentKind::Surcharge : AdjustmentKind::Discount, amount, width);
    if (!parsed) {
        usageError(cli, command,
                   QStringLiteral("valor de acréscimo ou desconto inválido: %1").arg(amount));
        return false;
    }
    adjustment = *parsed;
    return true;
}

std::optional<std::string> amountArgument(CliContext& cli, const QString& command,
                                          const QString& text, int decimals, int width,
                                          const char* what) {
    // On failure the error is printed here, but the empty result still goes back; the caller must
    // return ExitUsage itself.
    const auto digits = decimalDigits(text, decimals, width);
    if (!digits) {
        usageError(cli, command,
                   QStringLiteral("valor inválido para %1: %2 (até %3 dígitos, %4 decimais)")
                       .arg(QString::fromUtf8(what), text)
                       .arg(width)
                       .arg(decimals));
    }
    return digits;
}

std::optional<ConsumerFields> consumerOf(const CouponArguments& args) {
    // Any one of the three options yields all three fields, the ones not given read through
    // args.value.
    if (!args.has(QStringLiteral("--cpf")) && !args.has(QStringLiteral("--name")) &&
        !args.has(QStringLiteral("--address"))) {
        return std::nullopt;
    }
    return ConsumerFields{args.value(QStringLiteral("--cpf")), args.value(QStringLiteral("--name")),
                          args.value(QStringLiteral("--address"))};
}

QString optionLines(const CouponArguments& args, const QString& option) {
    // An option given twice gives two lines, each ended by CR LF.
    return linesWithCrLf(args.values.value(option).join(QLatin1Char('\n')));
}

void warnIfCut(CliContext& cli, const QString& text) {
    // Only a notice: the text itself is passed on whole.
    if (static_cast<std::size_t>(text.size()) > kDocumentTextLimit) {
        cli.session.messages.notice(
            QStringLiteral("texto cortado em %1 bytes").arg(kDocumentTextLimit));
    }
}

}  // namespace toolkr
