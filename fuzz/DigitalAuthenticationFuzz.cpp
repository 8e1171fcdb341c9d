// The digital authentication decoder over any typed text: it either refuses with one of its
// three messages or gives values whose every character is a digit of the code's expansion,
// in the fixed shapes the window shows; upper and lower case decode alike.

#include "FuzzSupport.h"
#include "fiscal/DigitalAuthentication.h"

#include <QRegularExpression>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace toolkr;
    const QString code =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const DigitalAuthenticationResult result = DecodeDigitalAuthentication(code);
    fuzz::require(result.values.has_value() == result.message.isEmpty(),
                  "values or a message, never both");
    if (!result.values) {
        static const QStringList messages = {
            QStringLiteral("Entrada de dados inválida!"),
            QStringLiteral("Algum caracter inválido na string de entrada!"),
            QStringLiteral("Dados de entrada incorretos!")};
        fuzz::require(messages.contains(result.message), "a refusal is one of the three");
        return 0;
    }
    fuzz::require(code.size() == kDigitalAuthenticationLength, "only 40 characters decode");
    static const QRegularExpression cnpj(
        QStringLiteral("^\\d\\d\\.\\d{3}\\.\\d{3}/\\d{4}-\\d\\d$"));
    static const QRegularExpression coo(QStringLiteral("^\\d{6}$"));
    static const QRegularExpression issued(
        QStringLiteral("^\\d\\d/\\d\\d/20\\d\\d  \\d\\d:\\d\\d:\\d\\d$"));
    fuzz::require(cnpj.match(result.values->cnpj).hasMatch(), "CNPJ shape");
    fuzz::require(coo.match(result.values->coo).hasMatch(), "COO shape");
    fuzz::require(issued.match(result.values->issued).hasMatch(), "date shape");
    const DigitalAuthenticationResult other =
        DecodeDigitalAuthentication(code == code.toUpper() ? code.toLower() : code.toUpper());
    fuzz::require(other.values && other.values->cnpj == result.values->cnpj &&
                      other.values->coo == result.values->coo &&
                      other.values->issued == result.values->issued,
                  "case does not matter");
    return 0;
}
