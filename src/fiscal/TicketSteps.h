#pragma once

// The passenger-ticket coupon's own steps, as its windows and toolkr-cli run them. Its
// totalization, payment, cancellation and closing are the coupon steps.

#include "fiscal/CouponSteps.h"
#include "fiscal/TicketCommands.h"

#include <QString>

#include <optional>
#include <string>

namespace toolkr {

struct TicketOpening {
    QString origin;
    QString originState;
    QString destination;
    QString destinationState;
    QString route;
    QString platform;
    QString seat;
    char mode = '1';
    char category = '1';
    std::string boarding;  // 14 digits
    // Identity (in the consumer's CPF/CNPJ place), name and address; none: three empty texts.
    std::optional<ConsumerFields> passenger;
};

// The KR-11, and the KR-2400 below firmware 10300, take no origin state: theirs is the
// printer's own.
bool takesOriginState(int model, int firmwareVersion);

// The first text that cannot go into its field (a character the frames cannot carry, or more
// characters than the field holds), with the reason; empty when all can.
QString textProblem(const TicketOpening& opening);
QString ticketDescriptionProblem(const QString& description);

// The origin state first where the printer takes it (a refusal stops there), then the opening;
// on acceptance `coo` holds the coupon's COO.
StepResult openTicketStep(Link& link, const TicketOpening& opening, std::string& coo);

StepResult sellTicketStep(Link& link, const std::string& taxCode, const std::string& price,
                          const Adjustment& adjustment, const QString& description);

}  // namespace toolkr
