#pragma once

// "Enviar Dados" without its window: a whole configuration sent to a printer in technical
// intervention mode, in a fixed order of 17 steps, with progress, a stop between commands
// and a summary of what went in, what was refused and what was skipped.

#include "config/ConfigRecord.h"

#include <QString>

#include <atomic>
#include <functional>
#include <vector>

namespace toolkr {

class Session;

inline constexpr int kSendSteps = 17;
inline constexpr int kSendStepSize = 10;  // the progress bar runs 0 to 170

// The step's caption for progress lines ("Formas de pagamento"); `step` counts from 1.
QString sendStepName(int step);

struct SendOptions {
    QString ecfNumber = QStringLiteral("001");  // three digits
    bool increment = false;                     // "Incremento Automático"
    bool sendHeader = true;                     // "Enviar Clichê"
    bool daylightSavingInForce = false;         // the main window's "Horário de Verão vigente"
    bool programDaylightSaving = false;         // "Programar Horário de Verão"
    bool sendLogo = false;
    QString logoFile;
    bool sendBankTable = false;
    QString bankFile;
    QString copyFolder;  // "Gerar Arquivo .C2K com Núm. de Série": the folder, empty for none
};

enum class ItemOutcome { Sent, Refused, Skipped, NotSent };

struct SendItem {
    QString item;  // "FP07", "Clichê"
    ItemOutcome outcome = ItemOutcome::NotSent;
    QString detail;  // the printer's code and message, or why it was skipped
};

enum class SendEnd {
    Completed,   // every step ran; refusals of steps that do not stop may be listed
    NotStarted,  // refused before the printer was touched (the message was shown)
    Failed,      // a command was refused or not answered: the run ended there
    Stopped,     // the stop flag: the command in flight finished, nothing more went
};

struct SendReport {
    SendEnd end = SendEnd::NotStarted;
    int step = 0;      // the step reached (1..17), 0 before the first
    int progress = 0;  // 0..170
    QString item;      // the item of the last command of this step, empty at its start
    std::vector<SendItem> items;
    QString ecfNumber;      // programmed, when step 16 succeeded
    QString nextEcfNumber;  // with the increment, after a completed run
    QString statusText;     // " Núm. Série: ...       SB: V....       Núm. ECF: ..."
    QString copyFile;       // the copy written, empty for none
    QString copyProblem;    // why the copy was not written
    QString familyNotice;   // the file's model family differs from the printer's

    int count(ItemOutcome outcome) const;
};

struct SendHooks {
    // After each command: the step, the progress (0..170) and the item.
    std::function<void(int step, int progress, const QString& item)> progress = {};
    const std::atomic<bool>* stop = nullptr;
    // No taxpayer recorded: the taxpayer window, modal; true when it closed with OK.
    std::function<bool()> recordTaxpayer = {};
};

// Runs the whole sending on the session's link, which the caller holds the turn of.
SendReport SendConfiguration(Session& session, const ConfigRecord& record,
                             const SendOptions& options, const SendHooks& hooks);

}  // namespace toolkr
