/*
 * MfdContents models the detail-tape memory as days_ generated days followed by the documents
 * appended through the simulator. COOs run from 1, with 17 per generated day in kDayOrder. A
 * generated document's kind and day come from its COO alone, and its print text is derived from
 * the COO's arithmetic. Appended documents keep their kind, their day and their text. The CRZ
 * count is one per generated day plus each appended reduction, and CRZ n is dated firstDay_ plus
 * n−1. The day and range lookups scan COOs or CRZs linearly.
 */
#include "sim/MfdContents.h"

#include <array>
#include <cstdio>

namespace toolkr::sim {

namespace {

constexpr std::uint8_t kEsc = 0x1B;
constexpr std::uint8_t kLf = 0x0A;

// Indexed by kind position. Index 0 and the unused position 9 have empty names.
const std::array<const char*, kMfdKindPositions + 1> kKindNames = {"",
                                                                   "REDUCAO Z",
                                                                   "LEITURA X",
                                                                   "CUPOM FISCAL",
                                                                   "CF BILHETE PASSAGEM",
                                                                   "CUPOM ADICIONAL",
                                                                   "CF CANCELAMENTO",
                                                                   "COMPROVANTE CREDITO/DEBITO",
                                                                   "VIA ADICIONAL CCD",
                                                                   "",
                                                                   "REIMPRESSAO CCD",
                                                                   "ESTORNO CCD",
                                                                   "CUPOM NAO FISCAL",
                                                                   "CNF CANCELAMENTO",
                                                                   "SANGRIA",
                                                                   "SUPRIMENTO",
                                                                   "ESTORNO PAGAMENTO",
                                                                   "RELATORIO GERENCIAL",
                                                                   "LEITURA MEMORIA FISCAL"};

// The order of one day's documents: every kind but the unused position, the reduction last.
constexpr std::array<int, kMfdKindPositions - 1> kDayOrder = {2,  3,  4,  5,  6,  7,  8,  10, 11,
                                                              12, 13, 14, 15, 16, 17, 18, 1};

// Maps slot 0–16 of a day to its kind: slot 0 is kind 2 and slot 16 is the reduction, kind 1. at()
// throws outside that range.
int kindOfDaySlot(long slot) {
    return kDayOrder.at(static_cast<std::size_t>(slot));
}

void add(MfdBytes& out, std::string_view text) {
    out.insert(out.end(), text.begin(), text.end());
}

void line(MfdBytes& out, std::string_view text) {
    add(out, text);
    out.push_back(kLf);
}

}  // namespace

MfdContents::MfdContents(int days, QDate firstDay) : days_(days), firstDay_(firstDay) {}

// Each generated day holds one document of every kind, so perKind documents per kind need perKind
// days. Appended documents are dropped.
void MfdContents::prefill(int perKind) {
    days_ = perKind;
    issued_.clear();
}

long MfdContents::lastCoo() const {
    // For example, 3 days give 51 generated COOs, plus one for each appended document.
    return static_cast<long>(days_) * kKindsPerDay + static_cast<long>(issued_.size());
}

QDate MfdContents::lastDay() const {
    // With the defaults, 13/01/2025 plus 3 days gives 16/01/2025.
    return firstDay_.addDays(days_);
}

int MfdContents::reductions() const {
    int count = days_;
    for (const Issued& document : issued_) {
        count += document.kind == kMfdKindReduction ? 1 : 0;
    }
    return count;
}

void MfdContents::append(int kind, const std::string& text) {
    // The day is taken before the push, so an appended reduction keeps the current day. Documents
    // appended after it fall one day later.
    const int reductionsSoFar = reductions();
    issued_.push_back({kind, firstDay_.addDays(reductionsSoFar), text});
}

MfdDocument MfdContents::document(long coo) const {
    // Generated COOs are split by (coo − 1) into day and slot. COO 17 is the day-0 reduction. COO
    // 18 is slot 0 of day 1, kind 2, dated 14/01/2025 with the defaults.
    const long prefilled = static_cast<long>(days_) * kKindsPerDay;
    if (coo <= prefilled) {
        const long index = coo - 1;
        return {coo, kindOfDaySlot(index % kKindsPerDay), firstDay_.addDays(index / kKindsPerDay)};
    }
    const Issued& issued = issued_.at(static_cast<std::size_t>(coo - prefilled - 1));
    return {coo, issued.kind, issued.day};
}

MfdBytes MfdContents::printStream(long coo) const {
    const MfdDocument doc = document(coo);
    MfdBytes out;
    // snprintf truncates at 96 bytes, so longer lines are cut rather than overflowing.
    char text[96];
    out.push_back(kEsc);
    out.push_back('@');
    line(out, "KORVEN SIMULADOR LTDA");
    line(out, "CNPJ 00.000.000/0001-91  IE 123.456.789.110");
    std::snprintf(text, sizeof text, "%s          COO:%06ld",
                  doc.day.toString(QStringLiteral("dd/MM/yyyy")).toLatin1().constData(), coo);
    line(out, text);
    out.push_back(0x0E);  // expanded title
    add(out, kKindNames.at(static_cast<std::size_t>(doc.kind)));
    out.push_back(0x14);
    out.push_back(kLf);
    const long prefilled = static_cast<long>(days_) * kKindsPerDay;
    // Appended documents print their stored text as given. Generated ones get the item, total and
    // separator lines below.
    if (coo > prefilled) {
        add(out, issued_.at(static_cast<std::size_t>(coo - prefilled - 1)).text);
        out.push_back(kLf);
    } else {
        // Item lines whose number and width follow the COO, with a delete and a '+' glyph.
        for (long item = 1; item <= 1 + coo % 4; ++item) {
            std::snprintf(text, sizeof text, "%03ld PRODUTO %06ld", item, coo * 7 + item);
            add(out, text);
            out.push_back(0x7F);
            std::snprintf(text, sizeof text, "1 UN x %ld,%02ld", 1 + coo % 97, coo % 100);
            line(out, text);
        }
        out.push_back(kEsc);
        out.push_back('W');
        out.push_back(1);
        std::snprintf(text, sizeof text, "TOTAL R$ %ld,%02ld", 1 + coo % 500, coo % 100);
        line(out, text);
        out.push_back(kEsc);
        out.push_back('W');
        out.push_back(0);
        out.push_back(0x80);
        line(out, "----------------------------------------");
        // Every fifth COO adds ESC 'a' and the COO in seven digits.
        if (coo % 5 == 0) {
            out.push_back(kEsc);
            out.push_back('a');
            std::snprintf(text, sizeof text, "%07ld", coo % 10000000);
            add(out, text);
            out.push_back(kLf);
        }
    }
    line(out, "BR  MD5: 0123456789ABCDEF0123456789ABCDEF");
    return out;
}

std::uint64_t MfdContents::storedBytes() const {
    std::uint64_t bytes = 0;
    // Every print stream is rebuilt just to measure it, so the cost grows with the number of COOs.
    for (long coo = firstCoo(); coo <= lastCoo(); ++coo) {
        bytes += printStream(coo).size();
    }
    return bytes;
}

std::pair<long, long> MfdContents::cooRangeOnDays(QDate from, QDate to) const {
    // A first of 0 means nothing found yet, since COOs start at 1. When nothing matches, {1, 0} is
    // returned.
    long first = 0;
    long last = -1;
    for (long coo = firstCoo(); coo <= lastCoo(); ++coo) {
        const QDate day = document(coo).day;
        if (day >= from && day <= to) {
            first = first == 0 ? coo : first;
            last = coo;
        }
    }
    return {first == 0 ? 1 : first, first == 0 ? 0 : last};
}

MfdBytes MfdContents::fiscalMemoryText(int first, int last, bool simplified) const {
    MfdBytes out;
    char text[96];
    line(out, "KORVEN SIMULADOR LTDA");
    out.push_back(0x0E);
    add(out, simplified ? "LEITURA DA MEMORIA FISCAL SIMPLIFICADA" : "LEITURA DA MEMORIA FISCAL");
    out.push_back(kLf);
    for (int crz = first; crz <= last; ++crz) {
        // The figures derive from the CRZ. CRZ 3 gives "VENDA BRUTA: 139,03" and, in the full
        // reading, "21,03" and "9,21".
        const QDate day = firstDay_.addDays(crz - 1);
        std::snprintf(text, sizeof text, "CRZ:%04d  %s  VENDA BRUTA: %d,%02d", crz,
                      day.toString(QStringLiteral("dd/MM/yyyy")).toLatin1().constData(),
                      100 + crz * 13, crz % 100);
        line(out, text);
        if (!simplified) {
            // The doubled %% prints a literal percent sign.
            std::snprintf(text, sizeof text, "  T01 18,00%%  %d,%02d   T02 12,00%%  %d,%02d",
                          crz * 7, crz % 100, crz * 3, (crz * 7) % 100);
            line(out, text);
        }
    }
    line(out, "FIM DA LEITURA");
    return out;
}

std::pair<int, int> MfdContents::reductionsOnDays(QDate from, QDate to) const {
    const int total = reductions();
    int first = 0;
    int last = -1;
    // The same found-nothing scheme as cooRangeOnDays, over CRZs 1 to reductions().
    for (int crz = 1; crz <= total; ++crz) {
        const QDate day = firstDay_.addDays(crz - 1);
        if (day >= from && day <= to) {
            first = first == 0 ? crz : first;
            last = crz;
        }
    }
    return {first == 0 ? 1 : first, first == 0 ? 0 : last};
}

}  // namespace toolkr::sim
