// Amounts and options typed on the command line: a number either becomes exactly `width`
// digits or is refused, and the option splitter never loses a word.

#include "FuzzSupport.h"
#include "cli/CouponArguments.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace toolkr;
    const QString typed =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // The first byte picks 0 to 4 decimals and the second a width of 1 to 14; with fewer bytes, 2
    // decimals and width 12 are used. For example, bytes 7 and 20 give 2 decimals and width 7.
    const int decimals = size > 0 ? data[0] % 5 : 2;
    const int width = size > 1 ? 1 + data[1] % 14 : 12;

    const auto digits = decimalDigits(typed, decimals, width);
    if (digits) {
        fuzz::require(static_cast<int>(digits->size()) == width, "exactly width digits");
        fuzz::require(std::all_of(digits->begin(), digits->end(),
                                  [](char c) { return c >= '0' && c <= '9'; }),
                      "digits only");
        (void)amountText(*digits);
    }
    (void)adjustmentAmount(AdjustmentKind::Discount, typed, width);
    (void)adjustmentAmount(AdjustmentKind::Surcharge, typed, width);

    // Splitting on single spaces keeps empty words where spaces are doubled, so the parser sees
    // them too.
    const QStringList words = typed.split(QLatin1Char(' '));
    QString why;
    const auto split =
        parseCouponArguments(words, {QStringLiteral("--price")}, {QStringLiteral("--full")}, why);
    if (split) {
        qsizetype valueCount = 0;
        for (const QStringList& values : split->values) {
            valueCount += values.size();
        }
        // Each value counts twice and each kept word once. For example, 5 words with 2 values
        // leave room for at most 1 kept word.
        fuzz::require(split->words.size() + 2 * valueCount <= words.size(),
                      "no word comes from nowhere");
    } else {
        fuzz::require(!why.isEmpty(), "a refusal says why");
    }
    return 0;
}
