/*
 * Builds the passenger-ticket frames and the trip record, and sends them through sendAccepted,
 * whose nonzero result is taken as the answer's byte count. Fixed-width texts are cut or
 * space-padded to their field, and the opening reads the coupon's COO from the answer that
 * accepted it.
 */
#include "fiscal/TicketCommands.h"

#include "fiscal/DocumentCommandCodes.h"
#include "fiscal/FiscalExchange.h"

namespace CmdKR11 {

using namespace toolkr;

namespace {

// The COO is read as 6 digits starting at answer byte 9.
constexpr std::size_t kCooOffset = 9;
constexpr std::size_t kCooLength = 6;
constexpr int kTicketPriceDigits = 8;
constexpr int kTicketAdjustmentDigits = 11;

// Cuts to width bytes, then pads with spaces: "SP" at width 4 gives "SP  ", and "Recife" at width
// 4 gives "Reci".
std::string padded(std::string_view text, int width) {
    const auto size = static_cast<std::size_t>(width);
    std::string field(text.substr(0, size));
    field.resize(size, ' ');
    return field;
}

// Always 48 bytes: two asterisks, kCarrierLength - 4 = 44 spaces, two asterisks. No text from the
// trip goes in.
std::string carrier() {
    return "**" + std::string(static_cast<std::size_t>(kCarrierLength - 4), ' ') + "**";
}

}  // namespace

// The widths add up to 34+34+2+2+39+48+4+3+1+1+14 = 182, which is kTripRecordLength. Unlike the
// opening frame, the record holds the origin state.
std::string TripRecord(const Trip& trip) {
    return padded(trip.origin, kOriginLength) + padded(trip.destination, kDestinationLength) +
           padded(trip.originState, 2) + padded(trip.destinationState, 2) +
           padded(trip.route, kRouteLength) + carrier() + padded(trip.platform, kPlatformLength) +
           padded(trip.seat, kSeatLength) + std::string(1, trip.mode) +
           std::string(1, trip.category) + padded(trip.boarding, kBoardingLength);
}

Frame TicketOriginStateFrame(std::string_view state) {
    return Frame::fs('F', Code::kTicketOriginState).text(state, 2);
}

bool SetTicketOriginState(Link& link, std::string_view state) {
    return sendAccepted(link, TicketOriginStateFrame(state)) != 0;
}

Frame OpenTicketFrame(const Trip& trip, const ConsumerData& passenger) {
    Frame frame = Frame::fs('F', Code::kOpenTicketCoupon);
    // Same order as the record without the origin state. The boarding time goes as digits, and the
    // three passenger texts are ended rather than padded.
    frame.text(trip.origin, kOriginLength)
        .text(trip.destination, kDestinationLength)
        .text(trip.destinationState, 2)
        .text(trip.route, kRouteLength)
        .raw(carrier())
        .text(trip.platform, kPlatformLength)
        .text(trip.seat, kSeatLength)
        .byte(static_cast<std::uint8_t>(trip.mode))
        .byte(static_cast<std::uint8_t>(trip.category))
        .digits(trip.boarding, kBoardingLength)
        .endedText(passenger.cpfCnpj)
        .endedText(passenger.name)
        .endedText(passenger.address);
    return frame;
}

bool OpenTicket(Link& link, const Trip& trip, const ConsumerData& passenger, std::string& coo) {
    const int count = sendAccepted(link, OpenTicketFrame(trip, passenger));
    if (count == 0) {
        return false;
    }
    coo = answerDigits(link, count, kCooOffset, kCooLength);
    return true;
}

Frame TicketItemFrame(std::string_view taxCode, std::string_view price,
                      const Adjustment& adjustment, std::string_view description) {
    Frame frame = Frame::fs('F', Code::kTicketItem);
    frame.digits(taxCode, 2).digits(price, kTicketPriceDigits);
    appendAdjustment(frame, adjustment, kTicketAdjustmentDigits);
    frame.endedText(description);
    return frame;
}

bool SellTicketItem(Link& link, std::string_view taxCode, std::string_view price,
                    const Adjustment& adjustment, std::string_view description) {
    return sendAccepted(link, TicketItemFrame(taxCode, price, adjustment, description)) != 0;
}

}  // namespace CmdKR11
