#pragma once

// Check printing in the document station: the settings frames (bank, city, date, payee, an
// extra front text), the front and back prints and CAN, and the check's data as the window
// and the command line hand it over, checked against the fields' limits before any frame is
// built.

#include "link/Frame.h"

#include <QDate>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace CmdKR11 {

using toolkr::Frame;

inline constexpr int kChequeBankDigits = 3;
inline constexpr int kChequeCityLength = 25;
inline constexpr int kChequePayeeLength = 65;
inline constexpr int kChequeFrontTextLength = 80;
inline constexpr int kChequeBackTextLength = 120;
inline constexpr int kChequeBackLines = 5;
inline constexpr int kChequeAmountDigits = 12;

enum class ChequeOrientation { Horizontal, Vertical };

// ESC "b" and the bank number as three digits ("1" goes out as "001").
Frame ChequeBankFrame(std::string_view bankDigits);
// ESC "c", the city, 255.
Frame ChequeCityFrame(std::string_view city);
// ESC "d" and the date as "ddmmyyyy".
Frame ChequeDateFrame(const QDate& date);
// ESC "f", the payee, 255.
Frame ChequePayeeFrame(std::string_view payee);
// ESC "a", the extra text of the front, 255.
Frame ChequeFrontTextFrame(std::string_view text);
// ESC "v" (horizontal) or "V" (vertical) and the amount as twelve digits: prints the front.
Frame ChequeFrontFrame(ChequeOrientation orientation, std::string_view amountDigits);
// ESC "t", the back text (each line ending CR LF), 255: prints the back.
Frame ChequeBackFrame(std::string_view text);

inline constexpr std::uint8_t kChequeCancel = 24;  // CAN: the printer lets the check go

}  // namespace CmdKR11

namespace toolkr {

// One check as the user gave it.
struct ChequeData {
    QString bank;  // one to three digits
    QString city;
    QDate date;
    QString payee;
    std::optional<QString> frontText;  // "Texto adicional na frente do cheque" checked
    QString amountDigits;              // up to twelve digits, the last two the cents
    CmdKR11::ChequeOrientation orientation = CmdKR11::ChequeOrientation::Horizontal;
    std::optional<QString> backText;  // "Texto no verso" checked: the memo's text
};

// The frames of one check, ready to go.
struct ChequeFrames {
    std::vector<Frame> settings;  // bank, city, date, payee and the extra front text if any
    Frame front = Frame::esc('v');
    std::optional<Frame> back;  // none without a back text, or with an empty one
};

// The frames of `data`, or nothing with the reason in `problem` (a text over its field's
// limit or holding a character the printer cannot take, a bank or amount that is no number).
std::optional<ChequeFrames> chequeFrames(const ChequeData& data, QString& problem);

// The back text as the frame carries it: each of the memo's lines followed by CR LF;
// empty when the memo holds nothing.
QString chequeBackText(const QString& memo);

}  // namespace toolkr
