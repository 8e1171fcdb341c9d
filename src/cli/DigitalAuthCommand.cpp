// `digital-auth CÓDIGO...`: decodes a document's digital authentication, typed as the nine
// printed groups or as one string, as the window does; no printer is opened.

#include "cli/CliCommand.h"
#include "cli/Subcommands.h"
#include "fiscal/DigitalAuthentication.h"
#include "platform/Messages.h"
#include "session/Session.h"

namespace toolkr {

namespace {

const QString kDigitalAuth = QStringLiteral("digital-auth");

int run(CliContext& cli, const QStringList& words) {
    if (words.isEmpty()) {
        return usageError(cli, kDigitalAuth, QStringLiteral("falta o código"));
    }
    // The words are joined with no separator, so "00A AEEB9 …" typed as nine groups decodes
    // exactly like the same characters typed as one string.
    const DigitalAuthenticationResult result = DecodeDigitalAuthentication(words.join(QString()));
    // An empty values member means decoding failed; the decoder's own message is shown and the run
    // ends refused.
    if (!result.values) {
        cli.session.messages.error(result.message);
        return ExitRefused;
    }
    cli.out << "CNPJ: " << result.values->cnpj << '\n'
            << "COO: " << result.values->coo << '\n'
            << "Data Final Emissão: " << result.values->issued << '\n';
    // The same three values printed above are also stored in cli.data under fixed keys.
    cli.data.insert(QStringLiteral("cnpj"), result.values->cnpj);
    cli.data.insert(QStringLiteral("coo"), result.values->coo);
    cli.data.insert(QStringLiteral("issued"), result.values->issued);
    return ExitOk;
}

// Repeats run's empty-argument test, but writes to the given stream instead of the session
// messages, so the missing code can be reported without a CliContext.
bool check(const QStringList& words, QTextStream& err) {
    if (words.isEmpty()) {
        err << kDigitalAuth << ": falta o código\n";
        return false;
    }
    return true;
}

}  // namespace

void addDigitalAuthCommand(CliCommands& commands) {
    commands.push_back(
        {kDigitalAuth, QStringLiteral("CÓDIGO..."),
         QStringLiteral("decodifica a autenticação digital de um documento (CNPJ, COO, data)"),
         false, false, run, check,
         QStringLiteral("toolkr-cli digital-auth 00A AEEB9 11E1A 739000 1D 61502F F8DCA 19A22 "
                        "E22")});
}

}  // namespace toolkr
