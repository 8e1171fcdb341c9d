#pragma once

// A configuration file laid out by hand, for the codec, window and command-line tests.

#include "config/ConfigRecord.h"

#include <QByteArray>

#include <gtest/gtest.h>

namespace toolkr::testing {

inline void put(QByteArray& file, int offset, const QByteArray& text) {
    ASSERT_LE(offset + text.size(), file.size());
    file.replace(offset, text.size(), text);
}

// A file laid out by hand, field by field, as a KR-35 writes it: 18,00 % ICMS in slot 1,
// 05,00 % ISS in slot 2, PIX in FP07, the first linked method, the header and "001". `separator`
// and `reserved` replace the bytes the reader never looks at, which must still come back unchanged.
inline QByteArray fixtureFile(char separator = ':', char reserved = ' ') {
    QByteArray file(kConfigRecordSize, ' ');
    put(file, 0, "02.00");
    put(file, 5, "KR-35     ");
    for (const int colon : {15, 112, 453, 774, 1095, 1180, 1281, 1286, 1317, 1578}) {
        file[colon] = separator;
    }
    for (int k = 0; k < 16; ++k) {
        put(file, 16 + 6 * k, "N////;");
    }
    put(file, 16, "S1800;");
    put(file, 22, "S0500;");
    for (int k = 0; k < 20; ++k) {
        put(file, 113 + 17 * k, "N               ;");
        put(file, 454 + 16 * k, "               ;");
        put(file, 775 + 16 * k, "               ;");
    }
    put(file, 113, "NDinheiro       ;");
    for (int k = 6; k < 20; ++k) {
        put(file, 113 + 17 * k, "V");  // linked from FP07 on, as "1a. FP Vinc" 07 saves it
    }
    put(file, 215, "VPIX            ;");
    put(file, 454, "Gerencial X    ;");
    put(file, 470, "   Sangria RG  ;");
    put(file, 775, "Sangria        ;");
    put(file, 791, "Suprimento     ;");
    put(file, 1096, "Caixa Loja");
    put(file, 1138, QByteArray(42, reserved));
    put(file, 1181, "Real");
    put(file, 1206, "Reais");
    put(file, 1231, "Centavo");
    put(file, 1256, "Centavos");
    put(file, 1282, "L01 ");
    put(file, 1287, "10101");
    put(file, 1292, "03");
    put(file, 1294, "1");
    put(file, 1295, "07");
    put(file, 1297, "2");
    put(file, 1298, QByteArray(19, reserved == ' ' ? '0' : reserved));
    put(file, 1318, "PADARIA SOL LTDA");
    put(file, 1378, "P\xC3O DE OURO");  // "PÃO DE OURO" in Windows-1252
    put(file, 1438, "RUA A, 1\r\nCENTRO");
    put(file, 1579, "001");
    return file;
}

}  // namespace toolkr::testing
