#pragma once

// The detail-tape (MFD) and fiscal memory (MF) readout commands: on paper, or into a raw
// file through the read loop.

#include "link/Link.h"
#include "reports/ReadoutLoop.h"

#include <QString>

#include <string>
#include <string_view>

namespace toolkr {
class Frame;
}

namespace CmdKR11 {

using toolkr::Link;
using toolkr::ReadoutControl;
using toolkr::ReadoutEnd;
using toolkr::ReadoutSink;

// Range kind characters: by COO (or CRZ) and by date ("ddmmyy").
inline constexpr char kRangeByCoo = '2';
inline constexpr char kRangeByDate = '1';

// The document filter: one '0'/'1' a document kind, positions 1 to 31.
inline constexpr std::size_t kDocumentFilterSize = 31;

// The frames, as sent.
toolkr::Frame PrintDetailTapeFrame(char kind, std::string_view start, std::string_view end);
toolkr::Frame ReadDetailTapeByCooFrame(long coo);
toolkr::Frame ReadDetailTapeRangeFrame(std::string_view start, std::string_view end);
toolkr::Frame ReadDetailTapeFilteredFrame(char kind, std::string_view start, std::string_view end,
                                          std::string_view filter);
toolkr::Frame ReadFiscalMemoryFrame(char kind, std::string_view start, std::string_view end);

// FS 'M' 210: prints the detail tape of the range. The printer answers once the print is
// done, so the tool keeps asking for about a minute (less when the program is closing). True
// when the printer accepted; false with its message shown otherwise.
bool PrintDetailTape(Link& link, char kind, std::string_view start, std::string_view end);

// "022", one frame per COO from `start` to `end` (6 digits each); a reversed range sends
// nothing and succeeds with nothing written.
ReadoutEnd ReadDetailTapeByCoo(Link& link, std::string_view start, std::string_view end,
                               ReadoutSink& sink, const ReadoutControl& control);
// "023": the COO range in one answer.
ReadoutEnd ReadDetailTapeRange(Link& link, std::string_view start, std::string_view end,
                               ReadoutSink& sink, const ReadoutControl& control);
// "024": the COO or date range, only the document kinds the filter marks.
ReadoutEnd ReadDetailTapeFiltered(Link& link, char kind, std::string_view start,
                                  std::string_view end, std::string_view filter, ReadoutSink& sink,
                                  const ReadoutControl& control);

// The document kinds by filter position (1 to 18; position 9 is unused), as the filter
// window names them, and the filter a readout starts with.
inline constexpr int kUnusedFilterPosition = 9;
QString DocumentKindName(int position);
std::string InitialDocumentFilter();

// Which read command a printer understands.
enum class DetailTapeCommand { ByCoo, Range, Filtered };
DetailTapeCommand ChooseDetailTapeCommand(int model, int firmwareVersion);
// True when the printer reads by date and by document kind (the filter window is offered).
bool DetailTapeFilterOffered(int model, int firmwareVersion);

// A download as the detail-tape window or the command line asks for it.
struct DetailTapeRequest {
    char kind = kRangeByCoo;
    std::string start;  // 6 characters: COO, or date as "ddmmyy"
    std::string end;
    std::string filter;  // 31 characters; used by "024" only
};

// Reads with the command the detected model and firmware call for. Every end but Complete
// and Stopped has been told to the user once.
ReadoutEnd ReadDetailTape(Link& link, const DetailTapeRequest& request, ReadoutSink& sink,
                          const ReadoutControl& control);

// FS 'F' 233. Kinds: paper '2' simplified / '3' complete; file '0' simplified / '1' complete.
// Start and end: "00" and a CRZ of 4 digits, or a date "ddmmyy".
inline constexpr char kFiscalMemoryPaperSimplified = '2';
inline constexpr char kFiscalMemoryPaperComplete = '3';
inline constexpr char kFiscalMemoryFileSimplified = '0';
inline constexpr char kFiscalMemoryFileComplete = '1';
char FiscalMemoryKind(bool toFile, bool simplified);
std::string FiscalMemoryCrz(int crz);

// On paper (`sink` null): Complete when the printer accepted, Refused with its message shown.
// Into a file: the reading through the read loop, ends told as ReadDetailTape does.
ReadoutEnd ReadFiscalMemory(Link& link, char kind, std::string_view start, std::string_view end,
                            ReadoutSink* sink, const ReadoutControl& control);

}  // namespace CmdKR11
