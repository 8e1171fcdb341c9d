/*
 * Turns a SendReport into the lines of text that summarise a configuration run. outcomeText and
 * endText give the word for each item outcome and each way a run ends; itemLines folds
 * neighbouring items that share an outcome and a detail into one line; sendSummaryText stacks the
 * result line, the counts, the family notice, every item, where an unfinished run stopped and the
 * ECF number and copy lines, joined by newlines.
 */
#include "config/SendSummary.h"

#include <algorithm>

namespace toolkr {

QString outcomeText(ItemOutcome outcome) {
    switch (outcome) {
        case ItemOutcome::Sent:
            return QStringLiteral("enviado");
        case ItemOutcome::Refused:
            return QStringLiteral("recusado");
        case ItemOutcome::Skipped:
            return QStringLiteral("ignorado");
        case ItemOutcome::NotSent:
            break;
    }
    // NotSent breaks out of the switch to this return, so any value the switch does not list also
    // reads as "não enviado".
    return QStringLiteral("não enviado");
}

QString endText(SendEnd end) {
    switch (end) {
        case SendEnd::Completed:
            return QStringLiteral("ok");
        case SendEnd::Stopped:
            return QStringLiteral("interrompido");
        case SendEnd::NotStarted:
            return QStringLiteral("não enviado");
        case SendEnd::Failed:
            break;
    }
    // Failed breaks out to here, and so does any unlisted value.
    return QStringLiteral("recusado");
}

QStringList itemLines(const std::vector<SendItem>& items, bool withSent) {
    QStringList lines;
    std::size_t i = 0;
    while (i < items.size()) {
        const SendItem& first = items[i];
        std::size_t end = i + 1;
        // Only outcome and detail are compared, not item names: FP08 to FP20, all Skipped with "em
        // branco", give end - i = 13 and the single line "FP08 a FP20: ignorado (em branco)".
        while (end < items.size() && items[end].outcome == first.outcome &&
               items[end].detail == first.detail) {
            ++end;
        }
        // Runs of sent items are grouped first and only then dropped, so i still moves past them.
        if (withSent || first.outcome != ItemOutcome::Sent) {
            QString line = first.item;
            if (end - i > 1) {
                line += QStringLiteral(" a ") + items[end - 1].item;
            }
            line += QStringLiteral(": ") + outcomeText(first.outcome);
            if (!first.detail.isEmpty()) {
                line += QStringLiteral(" (") + first.detail + QLatin1Char(')');
            }
            lines << line;
        }
        i = end;
    }
    return lines;
}

QString sendSummaryText(const SendReport& report) {
    QStringList lines;
    lines << QStringLiteral("Resultado: %1, passo %2 de %3")
                 .arg(endText(report.end))
                 .arg(report.step)
                 .arg(kSendSteps);
    lines << QStringLiteral("Enviados: %1   Recusados: %2   Ignorados: %3")
                 .arg(report.count(ItemOutcome::Sent))
                 .arg(report.count(ItemOutcome::Refused))
                 .arg(report.count(ItemOutcome::Skipped));
    if (!report.familyNotice.isEmpty()) {
        lines << report.familyNotice;
    }
    // The summary always lists sent items too.
    lines << itemLines(report.items, true);
    // Where an unfinished run ended: that step's item list may be partial, the later steps
    // sent nothing.
    if (report.end == SendEnd::Stopped || report.end == SendEnd::Failed) {
        const QString how = report.end == SendEnd::Stopped ? QStringLiteral("Interrompido")
                                                           : QStringLiteral("Encerrado");
        // Step 0 means the run ended before step 1, so sendStepName is only asked for steps from 1
        // up.
        lines << (report.step == 0
                      ? QStringLiteral("%1 antes do passo 1: o restante não foi enviado").arg(how)
                      : QStringLiteral("%1 no passo %2 (%3): o restante não foi enviado")
                            .arg(how)
                            .arg(report.step)
                            .arg(sendStepName(report.step)));
    }
    if (!report.ecfNumber.isEmpty()) {
        lines << QStringLiteral("Número do ECF: %1").arg(report.ecfNumber);
    }
    if (!report.copyFile.isEmpty()) {
        lines << QStringLiteral("Cópia: %1").arg(report.copyFile);
    }
    if (!report.copyProblem.isEmpty()) {
        lines << QStringLiteral("Cópia não gravada: %1").arg(report.copyProblem);
    }
    return lines.join(QLatin1Char('\n'));
}

}  // namespace toolkr
