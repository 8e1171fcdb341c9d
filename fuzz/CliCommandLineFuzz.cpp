// The command line's words in any order: options are taken from the one table wherever they
// stand, and a refusal says why.

#include "FuzzSupport.h"
#include "cli/CliOptions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace toolkr;
    const QString typed =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QStringList words = typed.split(QLatin1Char('\n'));
    QString why;
    const auto line = parseCliCommandLine(words, why);
    if (!line) {
        fuzz::require(!why.isEmpty(), "a refusal says why");
        return 0;
    }
    fuzz::require(line->arguments.size() < words.size(),
                  "the command's words are among the words given");
    return 0;
}
