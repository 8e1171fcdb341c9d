/*
 * Checks the ticket texts against the printer's encoding and field widths before anything is sent,
 * then runs the ticket steps under the link's turn. encodeAll converts each text and stops at the
 * first problem. encodeOpening maps the ten opening texts into a Trip and ConsumerData by
 * position. The steps return NotSent for a text problem or an unready link, and Refused when the
 * printer declines.
 */
#include "fiscal/TicketSteps.h"

#include "fiscal/PrinterText.h"
#include "link/Link.h"
#include "platform/Messages.h"

namespace toolkr {

namespace {

// Holds a reference to the caller's text, so a TextField must not outlive the QString it names.
// The braced lists below keep those texts alive for the call.
struct TextField {
    const QString& text;
    int limit;
    QString name;
};

// The texts as the printer's bytes into `bytes`, in order; the reason of the first that cannot.
QString encodeAll(std::initializer_list<TextField> fields, std::vector<std::string>& bytes) {
    for (const TextField& field : fields) {
        FieldText encoded = encodeFieldText(field.text, field.name);
        if (!encoded.ok()) {
            return encoded.problem;
        }
        // The limit counts encoded bytes, not QString characters. A 34-byte origin passes; 35
        // bytes is refused with the field's name and both counts.
        if (encoded.bytes.size() > static_cast<std::size_t>(field.limit)) {
            return QStringLiteral("%1 com %2 caracteres: o máximo é %3.")
                .arg(field.name)
                .arg(encoded.bytes.size())
                .arg(field.limit);
        }
        bytes.push_back(std::move(encoded.bytes));
    }
    return {};
}

QString encodeOpening(const TicketOpening& o, CmdKR11::Trip& trip,
                      CmdKR11::ConsumerData& passenger) {
    const ConsumerFields none;
    // Without a passenger, a default ConsumerFields supplies the identity, name and address.
    const ConsumerFields& p = o.passenger ? *o.passenger : none;
    std::vector<std::string> bytes;
    const QString problem =
        encodeAll({{o.origin, CmdKR11::kOriginLength, QStringLiteral("Origem")},
                   {o.destination, CmdKR11::kDestinationLength, QStringLiteral("Destino")},
                   {o.originState, 2, QStringLiteral("UF de origem")},
                   {o.destinationState, 2, QStringLiteral("UF de destino")},
                   {o.route, CmdKR11::kRouteLength, QStringLiteral("Trajeto")},
                   {o.platform, CmdKR11::kPlatformLength, QStringLiteral("Plataforma")},
                   {o.seat, CmdKR11::kSeatLength, QStringLiteral("Poltrona")},
                   {p.cpfCnpj, CmdKR11::kPassengerIdLength, QStringLiteral("RG")},
                   {p.name, static_cast<int>(CmdKR11::kConsumerNameLength), QStringLiteral("Nome")},
                   {p.address, static_cast<int>(CmdKR11::kConsumerAddressLength),
                    QStringLiteral("Endereço")}},
                  bytes);
    if (!problem.isEmpty()) {
        return problem;
    }
    // Indexes 0..6 follow the order of the list above, which matches Trip's field order. Mode,
    // category and boarding are taken as they stand, without encoding or checks.
    trip = {bytes[0], bytes[1], bytes[2], bytes[3],   bytes[4],
            bytes[5], bytes[6], o.mode,   o.category, o.boarding};
    passenger = {bytes[7], bytes[8], bytes[9]};
    return {};
}

}  // namespace

bool takesOriginState(int model, int firmwareVersion) {
    // False for the KR-11 and for a KR-2400 below 10300. A KR-2400 at 10250 skips the origin
    // state, one at 10300 sends it, and every other model sends it.
    return !(model == ModelKR11 || (model == ModelKR2400 && firmwareVersion < 10300));
}

// Runs the same encoding as the opening step but discards the results, so a window can check the
// texts without sending.
QString textProblem(const TicketOpening& opening) {
    CmdKR11::Trip trip;
    CmdKR11::ConsumerData passenger;
    return encodeOpening(opening, trip, passenger);
}

QString ticketDescriptionProblem(const QString& description) {
    std::vector<std::string> bytes;
    return encodeAll(
        {{description, CmdKR11::kTicketDescriptionLength, QStringLiteral("Descrição")}}, bytes);
}

StepResult openTicketStep(Link& link, const TicketOpening& opening, std::string& coo) {
    CmdKR11::Trip trip;
    CmdKR11::ConsumerData passenger;
    if (const QString problem = encodeOpening(opening, trip, passenger); !problem.isEmpty()) {
        link.messages().error(problem);
        return StepResult::NotSent;
    }
    // The turn is kept until the step returns, covering both the origin-state frame and the
    // opening.
    const std::optional<LinkTurn> turn = printerReady(link);
    if (!turn) {
        return StepResult::NotSent;
    }
    const PrinterInfo printer = link.printer().snapshot();
    if (takesOriginState(printer.model, printer.firmwareVersion) &&
        !CmdKR11::SetTicketOriginState(link, trip.originState)) {
        return StepResult::Refused;
    }
    return CmdKR11::OpenTicket(link, trip, passenger, coo) ? StepResult::Accepted
                                                           : StepResult::Refused;
}

StepResult sellTicketStep(Link& link, const std::string& taxCode, const std::string& price,
                          const Adjustment& adjustment, const QString& description) {
    std::vector<std::string> bytes;
    if (const QString problem = encodeAll(
            {{description, CmdKR11::kTicketDescriptionLength, QStringLiteral("Descrição")}}, bytes);
        !problem.isEmpty()) {
        link.messages().error(problem);
        return StepResult::NotSent;
    }
    const std::optional<LinkTurn> turn = printerReady(link);
    if (!turn) {
        return StepResult::NotSent;
    }
    // bytes[0] is the encoded description, present because encodeAll succeeded.
    return CmdKR11::SellTicketItem(link, taxCode, price, adjustment, bytes[0])
               ? StepResult::Accepted
               : StepResult::Refused;
}

}  // namespace toolkr
