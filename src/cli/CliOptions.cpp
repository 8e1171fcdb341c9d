/*
 * Holds the single option table and the parser that splits a command line into those options and
 * the command's words. parseCliCommandLine reads the words once. Plain words, and every word after
 * "--", become the command and then its arguments. Dashed words are looked up through findOption,
 * and store writes each known option's value into the CliCommandLine. An option's valueName
 * decides whether the parser takes the following word as its value. The first error stops parsing
 * and leaves its reason in `why`.
 */
#include "cli/CliOptions.h"

#include <algorithm>

namespace toolkr {

const std::vector<CliOption>& cliOptions() {
    // The table is built on the first call, as a function-local static, and returned by reference,
    // so the pointers that findOption hands out stay valid. Only --port and --map are marked
    // repeatable. An empty valueName marks a switch.
    static const std::vector<CliOption> table = {
        {QStringLiteral("--port"), QStringLiteral("COMn|CAMINHO"),
         QStringLiteral("porta da impressora (COM1..COM32 ou o caminho do dispositivo)"), true},
        {QStringLiteral("--speed"), QStringLiteral("BAUD"),
         QStringLiteral("velocidade da linha (sem ela, as seis velocidades são tentadas)")},
        {QStringLiteral("--map"), QStringLiteral("COMn=CAMINHO"),
         QStringLiteral("associa COMn a um dispositivo (pode repetir)"), true},
        {QStringLiteral("--trace"), QStringLiteral("ARQUIVO"),
         QStringLiteral("acrescenta ao arquivo cada byte enviado e recebido")},
        {QStringLiteral("--simulate"), QStringLiteral("MODELO"),
         QStringLiteral("usa uma impressora simulada em COM1 (por exemplo \"KR-35 H\")")},
        {QStringLiteral("--model"), QStringLiteral("MODELO"),
         QStringLiteral("o modelo com que trabalhar sem impressora")},
        {QStringLiteral("--daylight-saving"), QStringLiteral("on|off"),
         QStringLiteral("horário de verão ligado ou desligado")},
        {QStringLiteral("--fp"),
         {},
         QStringLiteral("as formas de pagamento vinculadas são escolhidas pelo usuário")},
        {QStringLiteral("--cnpj0"), {}, QStringLiteral("aceita o CNPJ zerado")},
        {QStringLiteral("--yes"), {}, QStringLiteral("responde Sim às perguntas")},
        {QStringLiteral("--json"),
         {},
         QStringLiteral("um documento JSON em stdout por comando; mensagens em stderr")},
        {QStringLiteral("--search"),
         {},
         QStringLiteral("procura a impressora em todas as portas e velocidades, sem tentar a "
                        "última primeiro")},
        {QStringLiteral("--keep-going"),
         {},
         QStringLiteral("batch: segue depois de um comando que falhou")},
        {QStringLiteral("--help"), {}, QStringLiteral("mostra esta ajuda, ou a de um comando")},
        {QStringLiteral("--completion"), QStringLiteral("bash"),
         QStringLiteral("escreve o script de complementação do shell")},
        {QStringLiteral("--manpage"), {}, QStringLiteral("escreve a página de manual")},
    };
    return table;
}

namespace {

const CliOption* findOption(const QString& word) {
    const auto& table = cliOptions();
    // "-h" is the only alias. Every other word must match a table name exactly, so abbreviations
    // and "--name=value" forms are not found.
    const QString name = word == QLatin1String("-h") ? QStringLiteral("--help") : word;
    const auto found = std::find_if(table.begin(), table.end(),
                                    [&](const CliOption& option) { return option.name == name; });
    return found == table.end() ? nullptr : &*found;
}

// Stores one option's value; false with the reason when the value is not one it takes.
bool store(CliCommandLine& line, const QString& name, const QString& value, QString& why) {
    // --port and --map append, so repeated uses keep their order. The other valued options are
    // written once, because the parser refuses to repeat them.
    if (name == QLatin1String("--port")) {
        line.ports << value;
    } else if (name == QLatin1String("--speed")) {
        bool ok = false;
        // A value toInt cannot read, and a value of zero or less, are both refused. A stored speed
        // is therefore always positive, and 0 still means no --speed was given.
        line.speed = value.toInt(&ok);
        if (!ok || line.speed <= 0) {
            why = QStringLiteral("velocidade inválida: %1").arg(value);
            return false;
        }
    } else if (name == QLatin1String("--map")) {
        line.mappings << value;
    } else if (name == QLatin1String("--trace")) {
        line.trace = value;
    } else if (name == QLatin1String("--simulate")) {
        line.simulate = value;
    } else if (name == QLatin1String("--model")) {
        line.model = value;
    } else if (name == QLatin1String("--daylight-saving")) {
        if (value != QLatin1String("on") && value != QLatin1String("off")) {
            why = QStringLiteral("--daylight-saving aceita on ou off: %1").arg(value);
            return false;
        }
        // Because the field is an optional bool, it is unset when the option is absent, true for
        // "on" and false for "off", so callers can tell "off" apart from "not given".
        line.daylightSaving = value == QLatin1String("on");
    } else if (name == QLatin1String("--fp")) {
        line.fp = true;
    } else if (name == QLatin1String("--cnpj0")) {
        line.cnpj0 = true;
    } else if (name == QLatin1String("--json")) {
        line.json = true;
    } else if (name == QLatin1String("--search")) {
        line.search = true;
    } else if (name == QLatin1String("--keep-going")) {
        line.keepGoing = true;
    } else if (name == QLatin1String("--yes")) {
        line.yes = true;
    } else if (name == QLatin1String("--completion")) {
        // Any shell name other than "bash" is a usage error, and only an accepted name is stored.
        if (value != QLatin1String("bash")) {
            why = QStringLiteral("--completion conhece só bash: %1").arg(value);
            return false;
        }
        line.completion = value;
    } else if (name == QLatin1String("--manpage")) {
        line.manpage = true;
    } else if (name == QLatin1String("--help")) {
        line.help = true;
    }
    return true;
}

}  // namespace

std::optional<CliCommandLine> parseCliCommandLine(const QStringList& words, QString& why) {
    CliCommandLine line;
    QStringList given;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString& word = words[i];
        // A lone "-" has length 1, so it is not treated as an option; it is taken as the command
        // or as an argument.
        const bool dashed = word.size() > 1 && word.startsWith(QLatin1Char('-'));
        // The first plain word is the command and later ones are its arguments. For example,
        // "--port COM1 config show a.c2k --yes" gives port COM1, command "config", arguments
        // "show" and "a.c2k", and yes set to true.
        if (optionsEnded || !dashed) {
            if (line.command.isEmpty()) {
                line.command = word;
            } else {
                line.arguments << word;
            }
            continue;
        }
        // The "--" word itself is never stored. Once options have ended, any later "--" is handled
        // by the branch above and becomes an argument.
        if (word == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        const CliOption* option = findOption(word);
        // A dashed word the table does not know is an error before the command. After the command
        // it is passed through to the command. For "config send x --ecf 001", both "--ecf" and
        // "001" become arguments, and the command's own check judges them.
        if (option == nullptr) {
            if (line.command.isEmpty()) {
                why = QStringLiteral("opção desconhecida: %1").arg(word);
                return std::nullopt;
            }
            line.arguments << word;
            continue;
        }
        // Repeats are detected by the canonical name, so "-h --help" is refused with the message
        // "--help repetida".
        if (given.contains(option->name) && !option->repeatable) {
            why = QStringLiteral("%1 repetida").arg(option->name);
            return std::nullopt;
        }
        given << option->name;
        QString value;
        if (!option->valueName.isEmpty()) {
            // The next word is taken as the value whatever it looks like, so "--trace --json"
            // stores the trace file "--json". Only a missing value or an empty value is refused.
            if (i + 1 >= words.size() || words[i + 1].isEmpty()) {
                why = QStringLiteral("%1 precisa de um valor (%2)")
                          .arg(option->name, option->valueName);
                return std::nullopt;
            }
            // Advancing i here means the value word is not read again as an option or as a command
            // word.
            value = words[++i];
        }
        if (!store(line, option->name, value, why)) {
            return std::nullopt;
        }
    }
    return line;
}

}  // namespace toolkr
