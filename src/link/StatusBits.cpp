/*
 * Turns the ASCII status digits of GS 06 into values and names the set bits by walking the
 * kStatusBits table, so statusLabels lists the labels nibble by nibble.
 */
#include "link/StatusBits.h"

namespace toolkr {

std::uint8_t hexNibble(std::uint8_t character) {
    // Digits give c - '0' and letters c - 55, so 'A' (65) is 10 and 'F' is 15; lower-case 'a' (97)
    // gives 42, which the 0x0F mask turns into 10. The mask keeps every result in 0..15.
    const int value = character <= '9' ? character - '0' : character - 55;
    return static_cast<std::uint8_t>(value & 0x0F);
}

const std::array<StatusBit, 21> kStatusBits = {{
    {1, 8, "Em MIT"},
    {1, 2, "MF ausente"},
    {1, 1, "MFD ausente"},
    {2, 8, "MF esgotada / erro"},
    {2, 4, "MFD esgotada / erro"},
    {2, 1, "MFD não iniciada"},
    {3, 8, "Nenhum usuário prog."},
    {3, 2, "Documento emitido após RZ"},
    {3, 1, "Em jornada fiscal"},
    {4, 8, "Já emitiu RZ hoje"},
    {4, 4, "RZ pendente"},
    {7, 2, "Documento aberto"},
    {9, 8, "ECF bloqueado"},
    {9, 2, "Aguardando ajuste RTC"},
    {11, 1, "Gabinete violado"},
    {12, 8, "Superaquecimento cabeça"},
    {13, 4, "MFD desconexão"},
    {13, 2, "MF desconexão"},
    {13, 1, "MT inconsistente"},
    {14, 2, "Erro RTC"},
    {14, 1, "Clichê danificado"},
}};

QStringList statusLabels(const StatusNibbles& status) {
    QStringList labels;
    for (const auto& bit : kStatusBits) {
        if (statusBitSet(status, bit.nibble, bit.bit)) {
            // The labels hold accented UTF-8 text, hence fromUtf8 with the view's explicit size.
            labels << QString::fromUtf8(bit.label.data(), static_cast<qsizetype>(bit.label.size()));
        }
    }
    return labels;
}

}  // namespace toolkr
