// The taxpayer data as a text form: any text is read or refused naming its line, and a form
// that was read prints to a form that reads the same.

#include "FuzzSupport.h"
#include "service/TaxpayerForm.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace toolkr;
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (const FormKind kind : {FormKind::Taxpayer, FormKind::MfdRegistration}) {
        QString problem;
        const auto contents = parseTaxpayerForm(text, kind, problem);
        if (!contents) {
            fuzz::require(problem.startsWith(QStringLiteral("linha ")), "a refusal names its line");
            continue;
        }
        const auto again = parseTaxpayerForm(taxpayerFormText(*contents, kind), kind, problem);
        fuzz::require(again.has_value(), "a printed form reads back");
        fuzz::require(again->fields == contents->fields && again->model == contents->model,
                      "the same contents");
    }
    return 0;
}
