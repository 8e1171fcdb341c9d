// The tool's barcode rules against the printer's: whatever data the window's and command
// line's checks let through, for any symbology, width, height and orientation, builds a frame
// the simulated printer takes. The masks of CODE 39, CODE 93 and CODABAR let any letter through
// where the printer encodes fewer (it answers 180, as it does for lower case in CODE 39); no
// other refusal — length, symbology, width or height — may reach the printer, and the width
// and height it prints are the clamped ones.

#include "FuzzSupport.h"
#include "fiscal/Barcode.h"
#include "link/PrinterState.h"
#include "sim/BarcodeText.h"

#include <QString>

#include <algorithm>
#include <span>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace toolkr;
    if (size < 4) {
        return 0;
    }
    BarcodeRequest request;
    request.symbology = data[0] % static_cast<int>(kBarcodeSymbologies.size());
    request.width = static_cast<std::int8_t>(data[1]);
    request.height = data[2] * 2 - 20;
    request.vertical = (data[3] & 1) != 0;
    request.text = (data[3] & 2) != 0;
    request.data = QString::fromLatin1(reinterpret_cast<const char*>(data + 4),
                                       static_cast<qsizetype>(size - 4));
    const BarcodeSymbology& symbology =
        kBarcodeSymbologies[static_cast<std::size_t>(request.symbology)];
    if (!barcodeDataProblem(symbology, request.data).isEmpty()) {
        return 0;
    }
    const Frame frame = CmdKR11::BarcodeFrame(request);
    if (!frame.ok()) {
        return 0;  // refused with a message before anything goes out
    }
    // The parameters are what lies between FS, the letter and the code, and the checksum.
    const std::vector<std::uint8_t>& bytes = frame.bytes();
    fuzz::require(bytes.size() > 4, "a whole frame");
    const std::span<const std::uint8_t> params(bytes.data() + 3, bytes.size() - 4);
    fuzz::require(sim::isBarcodeBlock(params), "the frame carries a barcode block");
    sim::PrintedBarcode printed;
    const int error = sim::parseBarcode(params, ModelKR35H, 10400, printed);
    const std::string_view name = symbology.name;
    const bool narrowerThanItsMask = name == "CODE 39" || name == "CODE 93" || name == "CODABAR";
    const bool upperCaseAndDigits =
        std::all_of(request.data.cbegin(), request.data.cend(),
                    [](QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'); });
    fuzz::require(error == 0 || (error == 180 && narrowerThanItsMask),
                  "the printer refuses only characters a looser mask let through");
    fuzz::require(error == 0 || name == "CODABAR" || !upperCaseAndDigits,
                  "upper-case letters and digits print in CODE 39 and CODE 93");
    if (error != 0) {
        return 0;
    }
    fuzz::require(printed.width == clampBarcodeWidth(request.width), "the clamped width");
    fuzz::require(printed.height == clampBarcodeHeight(request.height, request.vertical),
                  "the clamped height");
    return 0;
}
