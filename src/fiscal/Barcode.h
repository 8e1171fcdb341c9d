#pragma once

#include "link/Frame.h"

#include <QString>

#include <array>
#include <optional>

namespace toolkr {

class Link;

// One symbology of the barcode window, in the order of its radio group.
struct BarcodeSymbology {
    const char* name;        // "EAN-13", as the window shows it
    const char* cliName;     // "ean13"
    const char* code;        // two digits sent in the frame
    int exactLength;         // data length the symbology takes, 0 when free
    bool evenLength;         // interleaved 2 of 5 pairs its digits
    int maxLength;           // what the window's field holds
    bool digitsOnly;         // else letters and digits
    const char* sample;      // the text set when the symbology is chosen
    bool printerCheckDigit;  // EAN-13, EAN-8 and UPC-A: the printer adds the check digit
};

inline constexpr std::array<BarcodeSymbology, 11> kBarcodeSymbologies = {{
    {"EAN-13", "ean13", "01", 12, false, 12, true, "789000000001", true},
    {"EAN-8", "ean8", "02", 7, false, 7, true, "0000000", true},
    {"UPC-A", "upca", "08", 11, false, 11, true, "00000000000", true},
    {"CODE 11", "code11", "11", 0, false, 30, true, "123456", false},
    {"CODE 39", "code39", "06", 0, false, 30, false, "ABC123", false},
    {"CODE 93", "code93", "07", 0, false, 30, false, "ABC123", false},
    {"CODE 128", "code128", "05", 0, false, 44, false, "abcABC123", false},
    {"CODABAR", "codabar", "09", 0, false, 30, false, "123456", false},
    {"MSI", "msi", "10", 0, false, 30, true, "123456", false},
    {"INTERLEAVED 2 OF 5", "interleaved2of5", "04", 0, true, 44, true, "123456", false},
    {"STANDARD 2 OF 5", "standard2of5", "03", 0, false, 30, true, "123456", false},
}};

inline constexpr int kBarcodeMinWidth = 2, kBarcodeMaxWidth = 5;
inline constexpr int kBarcodeMinHeight = 50, kBarcodeMaxHeight = 200,
                     kBarcodeMaxVerticalHeight = 80;

// What goes into one barcode of a management report.
struct BarcodeRequest {
    int symbology = 0;  // index into kBarcodeSymbologies
    QString data;
    int width = 3;
    int height = 80;
    bool text = true;  // the digits printed below the bars
    bool vertical = false;
    QString sideText;  // beside a vertical barcode, lines joined by CR LF
};

// The window's refusal of the data ("Tamanho deve ser de 12 caracteres!", "Tamanho deve ser
// par!", "String inválida!"), or empty when it may go out. Characters outside the field's mask
// and data longer than it holds are "String inválida!" too.
QString barcodeDataProblem(const BarcodeSymbology& symbology, const QString& data);

// Width and height brought into their ranges (the vertical height tops at 80): the frame
// carries them as they are, so nothing wraps.
int clampBarcodeWidth(int width);
int clampBarcodeHeight(int height, bool vertical);

// The KR-11 and KR-2400 print vertical barcodes from firmware 01.04.00 on; the others always.
bool verticalBarcodeAvailable(int model, int firmwareVersion);

// The check digit of EAN-13, EAN-8 and UPC-A data given without it.
int gtinCheckDigit(const QString& digits);

}  // namespace toolkr

namespace CmdKR11 {

// FS 'F' 231 carrying ESC "b" (horizontal) or ESC "a" (vertical): code, width, height, the
// text flag, the data and a zero byte, the side text between SYN DC2 and SYN DC3 when
// vertical (`sideText`: its Windows-1252 bytes), then LF and 255. Width and height are
// clamped first.
toolkr::Frame BarcodeFrame(const toolkr::BarcodeRequest& request, std::string_view sideText = {});

// Sends the frame, reads in WaitDefault and checks the answer; false after a message (a side
// text the frame cannot carry is refused before anything is sent).
bool PrintBarcode(toolkr::Link& link, const toolkr::BarcodeRequest& request);

}  // namespace CmdKR11
