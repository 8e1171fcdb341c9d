#pragma once

// A whole download of the detail tape or the fiscal memory into a file chosen by the user:
// the temporary file, the read, the conversion, the rename, and the one message that tells
// how it ended. Shared by the readout windows' workers and the command line. Runs on the
// thread that holds the link's turn.

#include "reports/ReadoutCommands.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string_view>

namespace toolkr {

struct DownloadTarget {
    QString path;
    bool raw = false;  // keep the bytes as received, without converting them to text
};

// Raw bytes beyond which a readout is taken for a runaway answer: the memory's size
// (register 104, hexadecimal) and a margin for the printer's own framing; a generous
// fixed size when the size is not known.
std::uint64_t readoutByteLimit(std::optional<std::string_view> register104);

// Reads register 104 and runs the detail-tape download. Tells "Arquivo Recebido!" on
// success, "Erro ao criar arquivo!" when the temporary file cannot be made, or the read's
// own message; a stop ends silently. The chosen file changes only on success.
ReadoutEnd DownloadDetailTape(Link& link, const CmdKR11::DetailTapeRequest& request,
                              const DownloadTarget& target, ReadoutControl control);

// The fiscal memory reading into a file, told as DownloadDetailTape tells it.
ReadoutEnd DownloadFiscalMemory(Link& link, char kind, std::string_view start, std::string_view end,
                                const DownloadTarget& target, ReadoutControl control);

}  // namespace toolkr
