/*
 * Runs a whole download: it opens the ReadoutFile, fills in the byte limit from register 104 when
 * the caller gave none, puts a stalling sink in front of the file when the environment asks for
 * one, and runs the read. It then either discards what was received or finishes it under the
 * chosen name. DownloadDetailTape and DownloadFiscalMemory differ only in the read they hand over:
 * a lambda that gets the sink and the control with its limit already set.
 */
#include "reports/ReadoutDownload.h"

#include "link/CmdKR11.h"
#include "platform/Messages.h"
#include "reports/DetailTapeText.h"
#include "reports/ReadoutFile.h"
#include "reports/WriterStall.h"

#include <charconv>
#include <functional>

namespace toolkr {

namespace {

constexpr std::uint64_t kUnknownSizeLimit = 4ULL << 30;  // 4 GiB
constexpr std::uint64_t kFramingMargin = 1ULL << 20;

using Read = std::function<ReadoutEnd(ReadoutSink&, const ReadoutControl&)>;

ReadoutEnd download(Link& link, const DownloadTarget& target, ReadoutControl control,
                    const Read& read) {
    ReadoutFile file(target.path, target.raw);
    if (!file.open()) {
        link.messages().error(QStringLiteral("Erro ao criar arquivo!"));
        return ReadoutEnd::WriteFailed;
    }
    // A zero limit from the caller is replaced here, so the read loop always runs with a limit,
    // either from register 104 or the 4 GiB fallback.
    if (control.byteLimit == 0) {
        control.byteLimit = readoutByteLimit(CmdKR11::ReadRegister(link, "104"));
    }
    const std::optional<WriterStall> stall = writerStallFromEnvironment();
    StallingSink stalling(file, stall.value_or(WriterStall{1, 0}), link.clock());
    // The stalling sink wraps the file only when the environment names a stall; otherwise the
    // bytes go straight to the file.
    const ReadoutEnd end = read(stall ? static_cast<ReadoutSink&>(stalling) : file, control);
    // Every end but Complete drops the temporary data, so the chosen file keeps what it held; the
    // read has already given its own message, and a stop gives none.
    if (end != ReadoutEnd::Complete) {
        file.discard();
        return end;
    }
    // A conversion or rename problem comes back as a message; empty means the chosen name now
    // holds the complete file.
    const QString problem = file.finish(escEHasParameter(link.printer().model()));
    if (!problem.isEmpty()) {
        link.messages().error(problem);
        return ReadoutEnd::WriteFailed;
    }
    link.messages().notice(QStringLiteral("Arquivo Recebido!"), QStringLiteral("Aviso"));
    return ReadoutEnd::Complete;
}

}  // namespace

// The first 8 characters of the register, read as hexadecimal, give the size. For example
// "00010000" is 65536, which gives 65536 + 16384 + 1048576 = 1130496 bytes. Short, unparsable or
// zero values fall back to 4 GiB.
std::uint64_t readoutByteLimit(std::optional<std::string_view> register104) {
    std::uint64_t size = 0;
    if (!register104 || register104->size() < 8) {
        return kUnknownSizeLimit;
    }
    const std::string_view digits = register104->substr(0, 8);
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + 8, size, 16);
    if (error != std::errc() || end != digits.data() + 8 || size == 0) {
        return kUnknownSizeLimit;
    }
    return size + size / 4 + kFramingMargin;
}

ReadoutEnd DownloadDetailTape(Link& link, const CmdKR11::DetailTapeRequest& request,
                              const DownloadTarget& target, ReadoutControl control) {
    // The lambda captures by reference and is only called inside download, while the arguments are
    // still alive.
    return download(link, target, std::move(control),
                    [&](ReadoutSink& sink, const ReadoutControl& withLimit) {
                        return CmdKR11::ReadDetailTape(link, request, sink, withLimit);
                    });
}

ReadoutEnd DownloadFiscalMemory(Link& link, char kind, std::string_view start, std::string_view end,
                                const DownloadTarget& target, ReadoutControl control) {
    return download(link, target, std::move(control),
                    [&](ReadoutSink& sink, const ReadoutControl& withLimit) {
                        return CmdKR11::ReadFiscalMemory(link, kind, start, end, &sink, withLimit);
                    });
}

}  // namespace toolkr
