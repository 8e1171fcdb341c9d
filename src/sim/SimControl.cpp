/*
 * Runs one line typed on the simulator's control console against a SimPrinter and, for cable
 * commands, an optional SimCable. runControlLine normalises the whitespace and splits the line
 * into words. The first word picks the command, and the last word is read as on/off for the
 * commands that take a switch. Each command also checks its exact word count, so a known verb with
 * the wrong number of words falls through to the unknown-command refusal. Results come back as a
 * ControlOutcome holding either output text or a problem text, both in Portuguese for the user.
 */
#include "sim/SimControl.h"

#include "sim/SimPrinter.h"

#include <QRegularExpression>
#include <QStringList>

namespace toolkr::sim {

namespace {

// The fields are, in order: success, output, problem.
ControlOutcome done(QString output = {}) {
    return {true, std::move(output), {}};
}

ControlOutcome refused(QString problem) {
    return {false, {}, std::move(problem)};
}

// "on" or "off" as the line's last word.
std::optional<bool> onOff(const QString& word) {
    // The match is exact and case-sensitive, so "On" is not accepted.
    if (word == QLatin1String("on")) {
        return true;
    }
    if (word == QLatin1String("off")) {
        return false;
    }
    return std::nullopt;
}

QString countText(const SimPrinter& printer) {
    QString text;
    // Writes one line per command, as "name: count".
    for (const auto& [command, count] : printer.commandCounts()) {
        text += QStringLiteral("%1: %2\n").arg(QString::fromStdString(command)).arg(count);
    }
    return text;
}

}  // namespace

bool parseStatusBit(const QString& text, std::pair<int, int>& out) {
    // Built once, on the first call. The bit is a weight within the nibble (1, 2, 4 or 8). For
    // example, "6.2" gives {6, 2}, "6.3" fails the pattern and "15.1" fails the range check.
    static const QRegularExpression shape(QStringLiteral("^(\\d{1,2})\\.([1248])$"));
    const auto match = shape.match(text);
    if (!match.hasMatch()) {
        return false;
    }
    const int nibble = match.captured(1).toInt();
    if (nibble < 1 || nibble > 14) {
        return false;
    }
    out = {nibble, match.captured(2).toInt()};
    return true;
}

QString controlHelp() {
    return QStringLiteral(
        "  power off|on        desliga ou liga a impressora\n"
        "  unplug              desconecta o cabo (o pseudo-terminal é fechado)\n"
        "  replug              reconecta o cabo (um novo pseudo-terminal no mesmo --link)\n"
        "  mit on|off          entra ou sai do modo de intervenção técnica\n"
        "  status N.B on|off   liga ou desliga o bit B do nibble N do status\n"
        "  insert              põe um documento na estação de autenticação\n"
        "  remove              tira o documento da estação de autenticação\n"
        "  jam on|off          enrosca ou libera o documento na estação (erro 147)\n"
        "  count               quadros recebidos até agora, por comando\n"
        "  help                esta lista\n");
}

ControlOutcome runControlLine(const QString& line, SimPrinter& printer, SimCable* cable) {
    // simplified() trims the line and collapses inner whitespace, so "  power   off " becomes two
    // words.
    const QStringList words = line.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty()) {
        // A blank line succeeds with no output.
        return done();
    }
    const QString& verb = words.front();
    // This is worked out once for every verb. For one-word commands it reads the verb itself, but
    // those commands never look at it.
    const std::optional<bool> last = onOff(words.back());
    if (verb == QLatin1String("power") && words.size() == 2 && last) {
        *last ? printer.powerOn() : printer.powerOff();
        return done();
    }
    if (verb == QLatin1String("mit") && words.size() == 2 && last) {
        printer.setMitMode(*last);
        return done();
    }
    if (verb == QLatin1String("status") && words.size() == 3 && last) {
        std::pair<int, int> bit;
        if (!parseStatusBit(words[1], bit)) {
            return refused(QStringLiteral("status espera NIBBLE.BIT (ex.: 6.2): %1").arg(words[1]));
        }
        printer.setStatusBit(bit.first, bit.second, *last);
        return done();
    }
    if ((verb == QLatin1String("unplug") || verb == QLatin1String("replug")) && words.size() == 1) {
        // With no cable given, unplug and replug are refused instead of being ignored.
        if (cable == nullptr) {
            return refused(QStringLiteral("esta impressora não tem cabo para %1").arg(verb));
        }
        QString problem;
        // On failure, the cable writes its reason into `problem`.
        const bool ok =
            verb == QLatin1String("unplug") ? cable->unplug(problem) : cable->replug(problem);
        return ok ? done() : refused(problem);
    }
    if (verb == QLatin1String("insert") && words.size() == 1) {
        printer.insertDocument();
        return done();
    }
    if (verb == QLatin1String("remove") && words.size() == 1) {
        printer.removeDocument();
        return done();
    }
    if (verb == QLatin1String("jam") && words.size() == 2 && last) {
        printer.setJammed(*last);
        return done();
    }
    if (verb == QLatin1String("count") && words.size() == 1) {
        return done(countText(printer));
    }
    if (verb == QLatin1String("help") && words.size() == 1) {
        return done(controlHelp());
    }
    // This also covers known verbs used with the wrong word count or a missing on/off.
    return refused(QStringLiteral("comando de controle desconhecido: %1 (help lista os comandos)")
                       .arg(line.simplified()));
}

}  // namespace toolkr::sim
