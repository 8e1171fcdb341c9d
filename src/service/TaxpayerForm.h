#pragma once

// The taxpayer and MFD registration data as a text form for scripts: UTF-8 "Chave=valor"
// lines, '#' comments, the key being the window control's name without its prefix (CNPJ,
// RazaoSocialAut, Criterio=Arredondamento|Truncamento, ModeloImpr). Missing keys take the
// window's initial values; CodGT, when missing, is derived from the CNPJ.

#include "service/UsrFile.h"

#include <QString>

#include <optional>

namespace toolkr {

using FormKind = DataFile;

// The form's contents, or nothing with "linha N: Chave: why" in `problem`: an unknown or
// repeated key, a line without '=', a value wider than its field, off its mask or outside
// Windows-1252.
std::optional<UsrContents> parseTaxpayerForm(const QString& text, FormKind kind, QString& problem);

// The form `parseTaxpayerForm` reads back to the same contents.
QString taxpayerFormText(const UsrContents& contents, FormKind kind);

// A field's initial value in the window ("00.000.000/0000-00", "ABCDEFGHIJ", "2", ...).
QString initialFieldValue(const std::string& key);

// The invoice value from the digits of `text`, right-aligned into eight digits and shown
// through the value mask: "1.234,56" → "001.234,56".
QString invoiceValue(const QString& text);

}  // namespace toolkr
