#pragma once

// What the simulated printer's detail-tape memory (MFD) holds: documents numbered by COO,
// each with its kind, day and print stream. Pre-filled documents are generated from their
// number when read, so a large memory costs no memory in the simulator.

#include <QDate>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace toolkr::sim {

using MfdBytes = std::vector<std::uint8_t>;

// The document kinds by their position in the readout filter (1 to 18; 9 is unused).
inline constexpr int kMfdKindReduction = 1;
inline constexpr int kMfdKindFiscalCoupon = 3;
inline constexpr int kMfdKindTicketCoupon = 4;
inline constexpr int kMfdKindCardReceipt = 7;
inline constexpr int kMfdKindNonFiscalCoupon = 12;
inline constexpr int kMfdKindWithdrawal = 14;
inline constexpr int kMfdKindSupply = 15;
inline constexpr int kMfdKindManagementReport = 17;
inline constexpr int kMfdKindPositions = 18;
inline constexpr int kMfdUnusedPosition = 9;

struct MfdDocument {
    long coo = 0;
    int kind = 0;  // filter position
    QDate day;
};

// How a readout's answer goes down the line: a pause after every `gapBytes` bytes (0: no
// pauses), and the end marker's 0xFF and CR in separate bursts.
struct ReadoutShape {
    std::size_t gapBytes = 0;
    std::chrono::milliseconds gap{0};
    bool splitMarker = false;
};

class MfdContents {
  public:
    // `days` days of documents from `firstDay`: each day one document of every kind, the
    // reduction last.
    MfdContents(int days = 3, QDate firstDay = QDate(2025, 1, 13));

    // Refills with `perKind` documents of each kind over as many consecutive days.
    void prefill(int perKind);

    long firstCoo() const { return 1; }
    long lastCoo() const;
    // The day that follows the last reduction (the day of the documents issued next).
    QDate lastDay() const;
    // Z reductions recorded: the fiscal memory's CRZ count.
    int reductions() const;

    // Documents after the pre-filled ones: issued through the simulator.
    void append(int kind, const std::string& text);

    MfdDocument document(long coo) const;
    // The document's print stream: LF lines with the printer's control sequences, no 0xFF.
    MfdBytes printStream(long coo) const;
    // The first and last COO on days `from` to `to` (first > last: none). Documents follow
    // their days, so those of a span of days are one run of COOs.
    std::pair<long, long> cooRangeOnDays(QDate from, QDate to) const;

    ReadoutShape& shape() { return shape_; }
    const ReadoutShape& shape() const { return shape_; }

    // The bytes the documents' print streams take.
    std::uint64_t storedBytes() const;

    // Fiscal memory text of reductions `first` to `last` (1-based), complete or simplified.
    MfdBytes fiscalMemoryText(int first, int last, bool simplified) const;
    // The reductions made on days `from` to `to`, as first and last CRZ (first > last: none).
    std::pair<int, int> reductionsOnDays(QDate from, QDate to) const;

  private:
    static constexpr int kKindsPerDay = kMfdKindPositions - 1;

    struct Issued {
        int kind;
        QDate day;
        std::string text;
    };

    int days_;
    QDate firstDay_;
    std::vector<Issued> issued_;
    ReadoutShape shape_;
};

}  // namespace toolkr::sim
