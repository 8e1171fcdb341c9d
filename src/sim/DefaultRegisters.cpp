#include "sim/DefaultRegisters.h"

#include "platform/Cp1252.h"
#include "sim/PrinterModels.h"

#include <QString>

#include <initializer_list>
#include <string_view>

namespace toolkr::sim {

namespace {

constexpr char kUnset = '\xFF';  // first byte of a table entry that was never programmed

std::string cp1252(const char* utf8) {
    return toCp1252(QString::fromUtf8(utf8)).value_or(std::string());
}

std::string padded(std::string text, std::size_t width, char fill = ' ') {
    text.resize(width, fill);
    return text;
}

// A table of `entries` names of `width` bytes; entries beyond `names` are unprogrammed.
std::string nameTable(std::initializer_list<const char*> names, int entries, std::size_t width) {
    std::string table;
    int used = 0;
    for (const char* name : names) {
        table += padded(cp1252(name), width);
        ++used;
    }
    for (; used < entries; ++used) {
        table += std::string(width, kUnset);
    }
    return table;
}

// The header as the printer stores it: company name, trade name, address, each ended by 0xFF.
std::string header() {
    return cp1252("KORVEN SIMULADOR LTDA\n") + kUnset + cp1252("LOJA DE DEMONSTRAÇÃO\n") + kUnset +
           cp1252("RUA DAS IMPRESSORAS, 100\r\nSÃO PAULO - SP") + kUnset;
}

}  // namespace

std::map<int, std::string> defaultRegisters(int modelNumber) {
    const PrinterModel& model = printerModel(modelNumber);

    std::map<int, std::string> r;
    r[46] = "0";  // no document in progress
    r[56] = "0";
    r[75] = "15012025083000";  // last fiscal-memory record: 15/01/2025 08:30:00
    r[78] = simSerialNumber(modelNumber);
    r[82] = std::string(model.code);
    r[83] = std::string(model.firmware);
    r[90] = "11.222.333/0001-81";
    r[91] = padded("110042490114", 20);
    r[92] = padded("12345678", 20);
    r[95] = "R$";
    r[101] =
        padded("Real", 25) + padded("Reais", 25) + padded("Centavo", 25) + padded("Centavos", 25);
    r[103] = "09950";     // 99.50 % of the MFD free
    r[104] = "00800000";  // 8 MB
    r[105] = "00000000";
    r[106] = "0000A3D7";  // the 0.50 % in use
    r[107] = "001";
    for (int flag = 108; flag <= 119; ++flag) {
        r[flag] = "0";
    }
    r[113] = "1";  // electric cutter present
    r[119] = "1";  // header not printed in advance
    r[122] = "02";
    r[123] = "05";
    r[125] =
        std::string("01800") + "01200" + "00700" + "02500" + "10500" + std::string(11 * 5, kUnset);
    r[126] = nameTable({"Dinheiro", "Cheque", "Cartão Crédito", "Cartão Débito"}, 20, 15);
    // Totalizers 01 and 02 and report 01 are the printer's own.
    r[127] = nameTable({"Sangria", "Suprimento", "Recebimento", "Pagamento"}, 20, 15);
    r[128] = nameTable({"Gerencial X", "Relatório Geral"}, 20, 15);
    r[129] = "0001";
    r[130] = padded("OPERADOR 01", 20);
    r[131] = padded("TOOLKR SIMULADOR", 42) + padded("VERSAO 1.0", 42);
    r[132] = header();
    r[133] = "02";  // Dinheiro and Cheque are not linked
    r[135] = "0000";
    r[138] = "    KR-070";
    r[139] = "32";
    r[141] = "0";
    r[142] = "0";
    r[143] = "SP";
    r[144] = std::string(1, model.ports.front().registerValue);  // wired to its fiscal port
    r[146] = "0";
    r[165] = "1";  // truncation
    r[998] = "10/03/2023 14:00:00";
    return r;
}

}  // namespace toolkr::sim
