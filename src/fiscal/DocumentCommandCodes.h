#pragma once

#include <cstdint>

// The command numbers of the document frames (FS 'F' nnn) and of the item settings
// (FS 'C' nnn), for the functions that build them and for the macro player, which recognises
// them in recorded frames.
namespace CmdKR11::Code {

// FS 'F'
inline constexpr std::uint8_t kOpenFiscalCoupon = 200;
inline constexpr std::uint8_t kSellItem = 201;
inline constexpr std::uint8_t kAdjustSoldItem = 202;
inline constexpr std::uint8_t kCardReceipt = 212;
inline constexpr std::uint8_t kCardReceiptText = 213;
inline constexpr std::uint8_t kCloseCardReceipt = 214;
inline constexpr std::uint8_t kCardReceiptCopy = 215;
inline constexpr std::uint8_t kReprintCardReceipt = 217;
inline constexpr std::uint8_t kCardReceiptFollowUp = 218;  // the reversal of a card receipt
inline constexpr std::uint8_t kOpenNonFiscalCoupon = 219;
inline constexpr std::uint8_t kRegisterNonFiscal = 220;
inline constexpr std::uint8_t kWithdrawal = 227;
inline constexpr std::uint8_t kXReading = 235;
inline constexpr std::uint8_t kSupply = 236;
inline constexpr std::uint8_t kOpenTicketCoupon = 237;
inline constexpr std::uint8_t kTicketItem = 238;
inline constexpr std::uint8_t kTicketOriginState = 239;

// FS 'C'
inline constexpr std::uint8_t kInmetroLegend = 215;
inline constexpr std::uint8_t kItemQuantityDecimals = 217;
inline constexpr std::uint8_t kItemCalculation = 219;

}  // namespace CmdKR11::Code
