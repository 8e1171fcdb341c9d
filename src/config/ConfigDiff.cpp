/*
 * Compares two configuration records field by field and collects one line for each difference.
 * Each record is first turned into the grid sheets and tab values that the window shows, so both
 * sides are compared in their on-screen form. Trailing padding is ignored. The lines follow the
 * window's order: the four tables, the first linked payment method, then Configurações 1,
 * Configurações 2 and the header.
 */
#include "config/ConfigDiff.h"

#include "config/ConfigSheets.h"
#include "config/ConfigValues.h"

namespace toolkr {

namespace {

QString trimmedEnd(const QString& text) {
    qsizetype end = text.size();
    // Every character at or below a space, not only the space itself, is cut from the end, so a
    // value padded with spaces or NULs equals its shorter form.
    while (end > 0 && text[end - 1] <= QLatin1Char(' ')) {
        --end;
    }
    return text.left(end);
}

void compare(QStringList& lines, const QString& where, const QString& printer,
             const QString& file) {
    // Printer separation "05" against file "5" gives the line `Configurações 2, Separação entre
    // documentos: impressora "05" | arquivo "5"`; "05  " against "05" gives no line.
    if (trimmedEnd(printer) != trimmedEnd(file)) {
        lines << QStringLiteral("%1: impressora \"%2\" | arquivo \"%3\"")
                     .arg(where, trimmedEnd(printer), trimmedEnd(file));
    }
}

QString yesNo(bool on) {
    return on ? QStringLiteral("sim") : QStringLiteral("não");
}

// Each sheet is cleared before fillSheets, so the printer's record and the file's record are laid
// out from the same starting state.
ConfigSheets sheetsOf(const ConfigRecord& record) {
    ConfigSheets sheets;
    clearSheet(sheets.taxRates);
    clearSheet(sheets.paymentMethods);
    clearSheet(sheets.reportNames);
    clearSheet(sheets.totalizerNames);
    fillSheets(record, sheets);
    return sheets;
}

void compareSheet(QStringList& lines, const char* title, const TableSheet& printer,
                  const TableSheet& file) {
    // Row numbers come from the printer's sheet and are looked up in the file's sheet. Column 0 is
    // skipped, and only the columns present in both rows are compared.
    for (int row = 1; row <= printer.entries(); ++row) {
        const QString label = rowLabel(printer.kind, row).trimmed();
        const QStringList& p = printer.rows.at(static_cast<std::size_t>(row - 1));
        const QStringList& f = file.rows.at(static_cast<std::size_t>(row - 1));
        for (qsizetype column = 1; column < p.size() && column < f.size(); ++column) {
            compare(lines, QString::fromUtf8(title) + QLatin1Char(' ') + label, p[column],
                    f[column]);
        }
    }
}

}  // namespace

QStringList diffConfigRecords(const ConfigRecord& printer, const ConfigRecord& file, int model) {
    QStringList lines;
    const ConfigSheets p = sheetsOf(printer);
    const ConfigSheets f = sheetsOf(file);
    compareSheet(lines, "Alíquotas", p.taxRates, f.taxRates);
    compareSheet(lines, "Formas de Pagamento", p.paymentMethods, f.paymentMethods);
    compare(lines, QStringLiteral("Formas de Pagamento 1a. FP Vinc"), p.paymentMethods.firstLinked,
            f.paymentMethods.firstLinked);
    compareSheet(lines, "Relatório Gerencial", p.reportNames, f.reportNames);
    compareSheet(lines, "C N F N V", p.totalizerNames, f.totalizerNames);

    ConfigTabValues pv;
    ConfigTabValues fv;
    fillTabValues(printer, model, pv);
    fillTabValues(file, model, fv);
    const QString c1 = QStringLiteral("Configurações 1, ");
    const QString c2 = QStringLiteral("Configurações 2, ");
    compare(lines, c1 + QStringLiteral("Nome do Programa Aplicativo"), pv.config1.applicationName,
            fv.config1.applicationName);
    // The index order 0 to 3 pairs each caption with currencyNames in the same order that the
    // window's tab uses.
    const char* currency[] = {"Nome singular", "Nome plural", "Fração singular", "Fração plural"};
    for (std::size_t i = 0; i < 4; ++i) {
        compare(lines, c1 + QString::fromUtf8(currency[i]), pv.config1.currencyNames[i],
                fv.config1.currencyNames[i]);
    }
    compare(lines, c1 + QStringLiteral("Identificação da Loja"), pv.config1.storeId,
            fv.config1.storeId);
    // Pointers to members let one loop cover every boolean option; each value is turned into "sim"
    // or "não" so that it fits the same text comparison.
    const std::pair<const char*, bool Config2Values::*> flags[] = {
        {"Desconto em ISSQN", &Config2Values::issqnDiscount},
        {"Descrição em 1 linha", &Config2Values::oneLineDescription},
        {"Imprime zeros não signif. na Qtde", &Config2Values::quantityZeros},
        {"Imprime 3º zero não signif. no Valor", &Config2Values::valueZero},
        {"Impressão antecipada do clichê", &Config2Values::earlyHeader},
        {"Guilhotina habilitada", &Config2Values::guillotine},
        {"Corte Parcial", &Config2Values::partialCut},
    };
    for (const auto& [caption, field] : flags) {
        compare(lines, c2 + QString::fromUtf8(caption), yesNo(pv.config2.*field),
                yesNo(fv.config2.*field));
    }
    compare(lines, c2 + QStringLiteral("Separação entre documentos"), pv.config2.separation,
            fv.config2.separation);
    compare(lines, c2 + QStringLiteral("Linhas acionamento guilhotina"), pv.config2.cutLines,
            fv.config2.cutLines);
    const QString h = QStringLiteral("Editor de Clichê, ");
    compare(lines, h + QStringLiteral("Razão Social"), pv.header.company, fv.header.company);
    compare(lines, h + QStringLiteral("Nome Fantasia"), pv.header.trade, fv.header.trade);
    compare(lines, h + QStringLiteral("Endereço/Tel"), pv.header.address, fv.header.address);
    return lines;
}

}  // namespace toolkr
