/*
 * Turns the program's argument list into a CommandLine. parseCommandLine walks the arguments from
 * index 1 and stops at the first help or version switch. It hands every other argument to
 * applyArgument, which either sets one of the six flags through a member-pointer table or stores
 * the value after --simulate, --map or --trace, moving the shared index past that value. The first
 * unknown argument, or a value switch with nothing after it, ends parsing with Action::Error and a
 * Portuguese message. commandLineHelp supplies the text that Help prints.
 */
#include "session/StartupOptions.h"

namespace toolkr {

namespace {

// Known means applied; MissingValue means a value switch was the last argument; Unknown means no
// switch matched.
enum class Match { Known, MissingValue, Unknown };

// Applies `arguments[i]` to `options`; a switch with a value consumes the next argument.
Match applyArgument(const QStringList& arguments, qsizetype& i, StartupOptions& options) {
    const QString& argument = arguments[i];
    // Pairs each switch spelling with a pointer to the bool member it sets. The comparison is
    // exact, so "-fp" or "-FP=1" falls through to Unknown.
    const struct {
        const char* name;
        bool StartupOptions::*flag;
    } flags[] = {
        {"-FP", &StartupOptions::fp},   {"-PMFD", &StartupOptions::pmfd},
        {"-VED", &StartupOptions::ved}, {"-CNPJ0", &StartupOptions::cnpj0},
        {"-VI", &StartupOptions::vi},   {"-HP", &StartupOptions::hp},
    };
    for (const auto& f : flags) {
        if (argument == QLatin1String(f.name)) {
            // Giving a switch twice is harmless; the flag simply stays true.
            options.*f.flag = true;
            return Match::Known;
        }
    }
    const bool valueSwitch = argument == QLatin1String("--simulate") ||
                             argument == QLatin1String("--map") ||
                             argument == QLatin1String("--trace");
    if (!valueSwitch) {
        return Match::Unknown;
    }
    // Example: for {"prog", "--map"}, i is 1 and the size is 2, so 2 >= 2 returns MissingValue and
    // i is left unchanged.
    if (i + 1 >= arguments.size()) {
        return Match::MissingValue;
    }
    // The ++i advances the caller's loop index so the value is not parsed as a switch on the next
    // pass. A value beginning with '-' is still taken: "--trace -FP" uses "-FP" as the file name.
    const QString& value = arguments[++i];
    if (argument == QLatin1String("--simulate")) {
        options.simulateModel = value;
    } else if (argument == QLatin1String("--map")) {
        // --map appends, so repeated uses accumulate in order; --simulate and --trace overwrite,
        // so the last one wins.
        options.portMappings << value;
    } else {
        options.traceFile = value;
    }
    return Match::Known;
}

}  // namespace

CommandLine parseCommandLine(const QStringList& arguments) {
    CommandLine line;
    // Starts at 1 to skip the program path. A list holding only the program path gives Action::Run
    // with default options.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // Help and version are checked before applyArgument and return at once. So "--help
        // --bogus" yields Help, but "--bogus --help" yields Error. In "--trace --help", the second
        // argument is consumed as the trace file name.
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            line.action = CommandLine::Action::Help;
            return line;
        }
        if (argument == QLatin1String("--version")) {
            line.action = CommandLine::Action::Version;
            return line;
        }
        switch (applyArgument(arguments, i, line.options)) {
            case Match::Known:
                break;
            case Match::MissingValue:
                line.action = CommandLine::Action::Error;
                // `argument` was bound before applyArgument, and MissingValue leaves i unchanged,
                // so the message names the switch that lacked its value.
                line.error = QStringLiteral("a opção %1 precisa de um valor").arg(argument);
                return line;
            case Match::Unknown:
                line.action = CommandLine::Action::Error;
                line.error = QStringLiteral("opção desconhecida: %1").arg(argument);
                return line;
        }
    }
    return line;
}

// The program path replaces %1; the text holds no other placeholder.
QString commandLineHelp(const QString& program) {
    return QStringLiteral(
               "Uso: %1 [opções]\n"
               "Ferramenta de serviço para as impressoras fiscais KORVEN.\n"
               "\n"
               "Opções da ferramenta:\n"
               "  -FP              as formas de pagamento vinculadas são escolhidas pelo usuário\n"
               "  -PMFD            a janela de relatórios mostra os ponteiros da MFD\n"
               "  -VED             sem entrada de dígitos da direita para a esquerda\n"
               "  -CNPJ0           aceita o CNPJ zerado; IE e IM recebem 0000\n"
               "  -VI              controles extras de legenda, cálculo e casas decimais\n"
               "  -HP              prioridade de processo mais alta\n"
               "\n"
               "Opções adicionais:\n"
               "  --map COMn=CAMINHO  associa a porta COMn a um dispositivo (repetível)\n"
               "  --trace ARQUIVO     acrescenta ao arquivo cada byte trocado com a impressora\n"
               "  --simulate MODELO   usa uma impressora simulada na COM1\n"
               "  -h, --help          mostra esta ajuda e sai\n"
               "  --version           mostra a versão e sai\n")
        .arg(program);
}

}  // namespace toolkr
