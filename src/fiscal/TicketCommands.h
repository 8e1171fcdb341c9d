#pragma once

// The passenger-ticket coupon (CFBP): the origin state, the opening with the trip and the
// passenger, and the ticket item.

#include "fiscal/Adjustment.h"
#include "fiscal/OpeningCommands.h"
#include "link/Frame.h"
#include "link/Link.h"

#include <array>
#include <string>
#include <string_view>

namespace CmdKR11 {

using toolkr::Adjustment;
using toolkr::Frame;
using toolkr::Link;

// The states a trip starts and ends in, in the order the lists show them.
inline constexpr std::array<std::string_view, 27> kTicketStates = {
    "AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MS", "MT", "MG", "PA",
    "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};

inline constexpr int kOriginLength = 34;
inline constexpr int kDestinationLength = 34;
inline constexpr int kRouteLength = 39;
inline constexpr int kCarrierLength = 48;
inline constexpr int kPlatformLength = 4;
inline constexpr int kSeatLength = 3;
inline constexpr int kBoardingLength = 14;
inline constexpr int kPassengerIdLength = 29;
inline constexpr int kTicketDescriptionLength = 21;
inline constexpr int kTripRecordLength = 182;

// A trip as the opening window holds it; texts in Windows-1252, at most their field's length.
struct Trip {
    std::string origin;
    std::string destination;
    std::string originState;  // two letters
    std::string destinationState;
    std::string route;
    std::string platform;
    std::string seat;
    char mode = '1';       // '1' road, '2' rail, '3' waterway
    char category = '1';   // '1' interstate, '2' intercity, '3' international
    std::string boarding;  // 14 digits: day, month, year, hours, minutes, seconds
};

// The 182-byte trip record: each field space-padded to its width; the carrier is always "**",
// 44 spaces and "**".
std::string TripRecord(const Trip& trip);

// FS 'F' 239: the origin state.
Frame TicketOriginStateFrame(std::string_view state);
bool SetTicketOriginState(Link& link, std::string_view state);

// FS 'F' 237: the trip's fields as in the record (the origin state left out), then the
// passenger's identity, name and address each ended by 255 (all empty: no passenger).
Frame OpenTicketFrame(const Trip& trip, const ConsumerData& passenger);
// True when accepted, with the coupon's COO.
bool OpenTicket(Link& link, const Trip& trip, const ConsumerData& passenger, std::string& coo);

// FS 'F' 238: tax code (2), price (8 digits), discount/surcharge type and value (11), the
// description ended by 255.
Frame TicketItemFrame(std::string_view taxCode, std::string_view price,
                      const Adjustment& adjustment, std::string_view description);
bool SellTicketItem(Link& link, std::string_view taxCode, std::string_view price,
                    const Adjustment& adjustment, std::string_view description);

}  // namespace CmdKR11
