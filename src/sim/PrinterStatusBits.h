#pragma once

// The printer's status as GS 06 reports it: fourteen digits, each a nibble of four bits,
// digit 1 first. Below, every bit the printer reports, with its meaning in the printer's own
// words where it has them.

#include <array>
#include <cstdint>
#include <string_view>

namespace toolkr::sim {

// The fourteen status digits as values 0..15, digit 1 first.
using PrinterStatus = std::array<std::uint8_t, 14>;

struct PrinterStatusBit {
    int nibble;  // 1..14
    int bit;     // 8, 4, 2 or 1
    std::string_view meaning;
};

inline constexpr PrinterStatusBit kStatusMit{1, 8, "Em MIT"};
inline constexpr PrinterStatusBit kStatusNoMf{1, 2, "MF ausente"};
inline constexpr PrinterStatusBit kStatusNoMfd{1, 1, "MFD ausente"};
inline constexpr PrinterStatusBit kStatusMfFull{2, 8, "MF esgotada / erro"};
inline constexpr PrinterStatusBit kStatusMfdFull{2, 4, "MFD esgotada / erro"};
inline constexpr PrinterStatusBit kStatusMfdNotStarted{2, 1, "MFD não iniciada"};
inline constexpr PrinterStatusBit kStatusNoUser{3, 8, "Nenhum usuário prog."};
inline constexpr PrinterStatusBit kStatusAfterReduction{3, 2, "Documento emitido após RZ"};
inline constexpr PrinterStatusBit kStatusFiscalDay{3, 1, "Em jornada fiscal"};
inline constexpr PrinterStatusBit kStatusReducedToday{4, 8, "Já emitiu RZ hoje"};
inline constexpr PrinterStatusBit kStatusReductionPending{4, 4, "RZ pendente"};
// A warning of the printer's own that has no text; the tool shows it as its yellow lamp.
inline constexpr PrinterStatusBit kStatusWarning{6, 2, {}};
inline constexpr PrinterStatusBit kStatusPrinting{6, 1, {}};
// The cash drawer's sensor, set while the drawer stands open.
inline constexpr PrinterStatusBit kStatusDrawerOpen{5, 8, {}};
// The document station's sensors (KR-2400, ORBE 3): both set while no document is in.
inline constexpr PrinterStatusBit kStatusStationEmpty{5, 2, {}};
inline constexpr PrinterStatusBit kStatusSlipEmpty{5, 1, {}};
// A check taken out after its back was printed, until the next one goes in (the drawer's bit).
inline constexpr PrinterStatusBit kStatusChequeBackOut{5, 8, {}};
inline constexpr PrinterStatusBit kStatusDocumentOpen{7, 2, "Documento aberto"};
inline constexpr PrinterStatusBit kStatusBlocked{9, 8, "ECF bloqueado"};
inline constexpr PrinterStatusBit kStatusRtcAdjust{9, 2, "Aguardando ajuste RTC"};
inline constexpr PrinterStatusBit kStatusCabinetOpen{11, 1, "Gabinete violado"};
inline constexpr PrinterStatusBit kStatusHeadHot{12, 8, "Superaquecimento cabeça"};
inline constexpr PrinterStatusBit kStatusMfdUnplugged{13, 4, "MFD desconexão"};
inline constexpr PrinterStatusBit kStatusMfUnplugged{13, 2, "MF desconexão"};
inline constexpr PrinterStatusBit kStatusWorkMemory{13, 1, "MT inconsistente"};
inline constexpr PrinterStatusBit kStatusRtcError{14, 2, "Erro RTC"};
inline constexpr PrinterStatusBit kStatusHeaderDamaged{14, 1, "Clichê danificado"};

// Every bit above, in digit order.
inline constexpr std::array kPrinterStatusBits = {
    kStatusMit,
    kStatusNoMf,
    kStatusNoMfd,
    kStatusMfFull,
    kStatusMfdFull,
    kStatusMfdNotStarted,
    kStatusNoUser,
    kStatusAfterReduction,
    kStatusFiscalDay,
    kStatusReducedToday,
    kStatusReductionPending,
    kStatusWarning,
    kStatusPrinting,
    kStatusDocumentOpen,
    kStatusBlocked,
    kStatusRtcAdjust,
    kStatusCabinetOpen,
    kStatusHeadHot,
    kStatusMfdUnplugged,
    kStatusMfUnplugged,
    kStatusWorkMemory,
    kStatusRtcError,
    kStatusHeaderDamaged,
};

}  // namespace toolkr::sim
