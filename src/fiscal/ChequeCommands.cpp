/*
 * Turns a check's data into printer frames. Each CmdKR11 builder makes one ESC command.
 * chequeFrames checks the fields in order (bank, amount, date, city, payee, front text, back text)
 * and stops with `problem` set at the first that fails. It then builds the settings frames, the
 * front print and an optional back print. Back text passes through memoLines and chequeBackText,
 * so both CR LF and bare LF input end up as lines ended by CR LF.
 */
#include "fiscal/ChequeCommands.h"

#include "link/FieldText.h"

namespace CmdKR11 {

namespace {

// ESC, the letter, the text and the end byte 255.
Frame endedTextFrame(char letter, std::string_view text) {
    Frame frame = Frame::esc(static_cast<std::uint8_t>(letter));
    frame.endedText(text);
    return frame;
}

}  // namespace

Frame ChequeBankFrame(std::string_view bankDigits) {
    Frame frame = Frame::esc('b');
    frame.digits(bankDigits, kChequeBankDigits);
    return frame;
}

Frame ChequeCityFrame(std::string_view city) {
    return endedTextFrame('c', city);
}

Frame ChequeDateFrame(const QDate& date) {
    Frame frame = Frame::esc('d');
    // ddMMyyyy gives eight characters only for four-digit years, which chequeFrames ensures before
    // calling this; day and month keep their leading zero.
    frame.raw(date.toString(QStringLiteral("ddMMyyyy")).toStdString());
    return frame;
}

Frame ChequePayeeFrame(std::string_view payee) {
    return endedTextFrame('f', payee);
}

Frame ChequeFrontTextFrame(std::string_view text) {
    return endedTextFrame('a', text);
}

Frame ChequeFrontFrame(ChequeOrientation orientation, std::string_view amountDigits) {
    // Any orientation other than Vertical prints with lower-case 'v', the same letter that
    // ChequeFrames.front starts with.
    Frame frame = Frame::esc(orientation == ChequeOrientation::Vertical ? 'V' : 'v');
    frame.digits(amountDigits, kChequeAmountDigits);
    return frame;
}

Frame ChequeBackFrame(std::string_view text) {
    return endedTextFrame('t', text);
}

}  // namespace CmdKR11

namespace toolkr {

namespace {

// The field's bytes when it fits `limit` characters; nothing with the reason otherwise.
std::optional<std::string> fieldBytes(const QString& text, const QString& field, int limit,
                                      QString& problem, LineBreaks breaks = LineBreaks::Refused) {
    // The limit is checked on the QString's length before encoding, so the message counts the
    // typed characters.
    if (text.size() > limit) {
        problem = QStringLiteral("%1 com %2 caracteres: o máximo é %3.")
                      .arg(field)
                      .arg(text.size())
                      .arg(limit);
        return std::nullopt;
    }
    FieldText encoded = encodeFieldText(text, field, breaks);
    if (!encoded.ok()) {
        problem = encoded.problem;
        return std::nullopt;
    }
    return std::move(encoded.bytes);
}

// Only ASCII 0..9 pass, and empty text fails too. With maxDigits 3, "12" passes while "1234" and
// "1a" fail.
bool allDigits(const QString& text, int maxDigits) {
    if (text.isEmpty() || text.size() > maxDigits) {
        return false;
    }
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return false;
        }
    }
    return true;
}

// The memo's lines: a break at the very end starts no line of its own.
QStringList memoLines(const QString& memo) {
    QString text = memo;
    // Dropping CR makes CR LF and bare LF input split alike.
    text.remove(QLatin1Char('\r'));
    // Only one trailing break is chopped: "a\nb\n" gives [a, b], "a\n\n" gives [a, ""], and "\n"
    // gives no lines.
    if (text.endsWith(QLatin1Char('\n'))) {
        text.chop(1);
    }
    return text.isEmpty() ? QStringList{} : text.split(QLatin1Char('\n'));
}

// Builds the frame and keeps its failure (a text the frame refused) as the problem.
bool add(std::vector<Frame>& frames, Frame frame, QString& problem) {
    // A frame records its own build failure; this turns it into `problem` so the caller can stop
    // with the reason.
    if (!frame.ok()) {
        problem = QString::fromStdString(frame.error());
        return false;
    }
    frames.push_back(std::move(frame));
    return true;
}

}  // namespace

QString chequeBackText(const QString& memo) {
    QString text;
    // Every line gets CR LF, the last one included: "a\nb" becomes "a\r\nb\r\n".
    for (const QString& line : memoLines(memo)) {
        text += line + QStringLiteral("\r\n");
    }
    return text;
}

std::optional<ChequeFrames> chequeFrames(const ChequeData& data, QString& problem) {
    using namespace CmdKR11;
    if (!allDigits(data.bank, kChequeBankDigits)) {
        problem = QStringLiteral("Nº Banco deve ter de 1 a 3 dígitos.");
        return std::nullopt;
    }
    if (!allDigits(data.amountDigits, kChequeAmountDigits)) {
        problem = QStringLiteral("Valor deve ter até 12 dígitos.");
        return std::nullopt;
    }
    // The year bounds keep the date frame at exactly eight digits.
    if (!data.date.isValid() || data.date.year() < 1000 || data.date.year() > 9999) {
        problem = QStringLiteral("Data inválida.");
        return std::nullopt;
    }
    const auto city = fieldBytes(data.city, QStringLiteral("Cidade"), kChequeCityLength, problem);
    if (!city) {
        return std::nullopt;
    }
    const auto payee =
        fieldBytes(data.payee, QStringLiteral("Favorecido"), kChequePayeeLength, problem);
    if (!payee) {
        return std::nullopt;
    }
    std::optional<std::string> front;
    if (data.frontText) {
        front = fieldBytes(*data.frontText, QStringLiteral("Texto adicional"),
                           kChequeFrontTextLength, problem);
        if (!front) {
            return std::nullopt;
        }
    }
    std::optional<std::string> back;
    if (data.backText) {
        // Counted after memoLines, so a single trailing break adds no line.
        if (memoLines(*data.backText).size() > kChequeBackLines) {
            problem = QStringLiteral("Texto no verso com mais de %1 linhas.").arg(kChequeBackLines);
            return std::nullopt;
        }
        // The memo's limit counts a line break as one character, as typed.
        QString typed = *data.backText;
        typed.remove(QLatin1Char('\r'));
        if (typed.size() > kChequeBackTextLength) {
            problem = QStringLiteral("Texto no verso com %1 caracteres: o máximo é %2.")
                          .arg(typed.size())
                          .arg(kChequeBackTextLength);
            return std::nullopt;
        }
        // The byte limit allows two more per line for the CR LF that chequeBackText adds, and
        // LineBreaks::Allowed lets those breaks through encoding.
        back =
            fieldBytes(chequeBackText(*data.backText), QStringLiteral("Texto no verso"),
                       kChequeBackTextLength + 2 * kChequeBackLines, problem, LineBreaks::Allowed);
        if (!back) {
            return std::nullopt;
        }
    }

    ChequeFrames frames;
    const std::string bank = data.bank.toStdString();
    // Short-circuits in frame order; the front text frame is added only when a front text was
    // given.
    if (!add(frames.settings, ChequeBankFrame(bank), problem) ||
        !add(frames.settings, ChequeCityFrame(*city), problem) ||
        !add(frames.settings, ChequeDateFrame(data.date), problem) ||
        !add(frames.settings, ChequePayeeFrame(*payee), problem) ||
        (front && !add(frames.settings, ChequeFrontTextFrame(*front), problem))) {
        return std::nullopt;
    }
    // A scratch vector lets add check the single front and back frames as well; it is cleared
    // before reuse because its one element has been moved out.
    std::vector<Frame> prints;
    if (!add(prints, ChequeFrontFrame(data.orientation, data.amountDigits.toStdString()),
             problem)) {
        return std::nullopt;
    }
    frames.front = std::move(prints.front());
    // A memo with no lines yields empty bytes, so the back frame stays unset.
    if (back && !back->empty()) {
        prints.clear();
        if (!add(prints, ChequeBackFrame(*back), problem)) {
            return std::nullopt;
        }
        frames.back = std::move(prints.front());
    }
    return frames;
}

}  // namespace toolkr
