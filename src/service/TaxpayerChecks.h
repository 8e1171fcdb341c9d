#pragma once

// The checks "Salvar Dados" makes before a taxpayer data file is written, in their order.

#include "service/UsrFile.h"

#include <QString>

#include <vector>

namespace toolkr {

struct DataCheckFailure {
    QString message;  // as the window shows it
    QString title;
    int step = 1;     // the form's step that holds the field
    std::string key;  // the field to go back to
};

// Every failed check, in the window's order: the three CNPJs, the invoice value (unless
// `relaxed`), the CPF, IE and IM both blank, and in manual entry the serial numbers, the
// model and the software version. `relaxed` ("-CNPJ0") accepts the placeholder numbers.
std::vector<DataCheckFailure> taxpayerDataFailures(const UsrContents& contents, bool relaxed,
                                                   bool manualEntry);

// The MFD registration file's checks: the CNPJ of the service company.
std::vector<DataCheckFailure> mfdDataFailures(const UsrContents& contents);

}  // namespace toolkr
