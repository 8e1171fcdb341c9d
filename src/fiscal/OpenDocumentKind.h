#pragma once

namespace toolkr {

class Link;

// The kind of document the printer has open: '0' none, '1' a fiscal coupon, '2' a non-fiscal
// coupon (the steps then use their non-fiscal codes), '5' a passenger-ticket coupon, others
// for the remaining documents.
constexpr char kNoDocument = '0';
constexpr char kNonFiscalDocument = '2';

// The first character of register 056, or of register 046 before a cancellation ('\0' when
// the register is empty).
char OpenDocumentKind(Link& link, bool forCancellation = false);

}  // namespace toolkr
