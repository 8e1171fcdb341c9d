#pragma once

// A toolkr-cli command made of subcommands ("coupon open", "card-receipt emit", ...): each
// with its options, its word count, a check of its texts before the port opens, and what it
// runs. The helpers below read the options the document commands share.

#include "cli/CliCommand.h"
#include "cli/CouponArguments.h"
#include "fiscal/CouponSteps.h"
#include "session/FiscalTables.h"

#include <QStringList>

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace toolkr {

struct Subcommand {
    const char* name;
    const char* usage;
    QStringList valued;
    QStringList flags;
    int minWords;
    int maxWords;
    std::function<int(CliContext&, const CouponArguments&)> run;
    // The first text the frames cannot carry, with the reason; empty when all can.
    std::function<QString(const CouponArguments&)> textProblem = {};
    QStringList required = {};  // valued options that must be given
};

// The command `name` running `subcommands`; `identify` as CliCommand's.
CliCommand subcommandCommand(const QString& name, const QString& summary, const QString& example,
                             std::vector<Subcommand> subcommands, bool identify = true);

// Every helper below prints its usage error as "COMMAND: reason" to `cli.err`.
int usageError(CliContext& cli, const QString& command, const QString& why);
int stepExit(StepResult step);

// A two-digit code as the printer's lists use them.
bool twoDigitCode(const QString& text);

// `coupon open` (with `--cnf` a non-fiscal coupon), which `cnf open` runs too: prints the
// COO.
int openCouponFromCli(CliContext& cli, const CouponArguments& args, bool nonFiscal);

// The printer's lists, read afresh; a failed reading leaves the fixed tax entries.
FiscalTableLists freshTables(CliContext& cli);

// An entry of `lists` named by its text (any case), or a two-digit code as it is; an unknown
// name lists the known ones.
std::optional<std::string> listCode(CliContext& cli, const QString& command, const QString& name,
                                    std::initializer_list<const CodedList*> lists,
                                    const char* what);

// "--surcharge X" or "--discount X" of `width` digits; none when neither is given.
bool adjustmentOption(CliContext& cli, const QString& command, const CouponArguments& args,
                      int width, Adjustment& adjustment);

// A decimal number as `width` digits with `decimals` after the point.
std::optional<std::string> amountArgument(CliContext& cli, const QString& command,
                                          const QString& text, int decimals, int width,
                                          const char* what);

// The consumer data "--cpf", "--name" and "--address" give; none when none was given.
std::optional<ConsumerFields> consumerOf(const CouponArguments& args);

// Each value of `option` is one line of a free text, ended by CR LF.
QString optionLines(const CouponArguments& args, const QString& option);

// The printer takes the first 619 bytes of a free text: a notice when more were given.
void warnIfCut(CliContext& cli, const QString& text);

}  // namespace toolkr
