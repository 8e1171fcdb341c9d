#pragma once

// The check worker: sends the check's settings, then guides the user through inserting the
// check, printing its front, taking it out and, with a back text, inserting it again for the
// back, following the paper by the status (nibble 5). It holds the link's turn from its start
// to its end and waits on the link's clock.

#include "fiscal/ChequeCommands.h"
#include "link/LinkTurn.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace toolkr {

class Link;

// How a check run ended.
enum class ChequeOutcome {
    Printed,     // printed and taken out (both sides when there was a back text)
    Cancelled,   // "Cancelar" while waiting for the check, or the program closing
    Unanswered,  // the front print got no answer: "Erro ao imprimir cheque"
    Refused,     // the front print was refused with an error code: the printer's message
    NotRemoved,  // not taken out within 8 s: "Cancelando...", CAN
};

// The texts of `lbMSG` as the run goes.
inline const QString kChequePlace = QStringLiteral("Posicione Cheque");
inline const QString kChequePlaceBack = QStringLiteral("Posicione Cheque (Verso)");
inline const QString kChequeDetected = QStringLiteral("Cheque Detectado");
inline const QString kChequePrinting = QStringLiteral("Imprimindo Cheque");
inline const QString kChequeRemove = QStringLiteral("Retire o Cheque");
inline const QString kChequeCancelling = QStringLiteral("Cancelando...");

// The pace of a run, in milliseconds of the link's clock.
struct ChequeTiming {
    int detectedMs = 1500;     // "Cheque Detectado" before a print
    int frontPrintMs = 3000;   // "Imprimindo Cheque" of the front
    int backPrintMs = 2000;    // "Imprimindo Cheque" of the back
    int removalMs = 8000;      // the wait for the check to leave
    int afterCancelMs = 5000;  // after CAN
    int pollPauseMs = 250;     // between two status polls
};

// Runs one check on the thread holding the link's turn: the settings (each answer read, not
// judged), then every step of the run, telling each `lbMSG` text through `show`.
// `cancelRequested` is honoured while waiting for the check to be inserted; `pause(ms)` waits
// and returns false when the run must end at once (the program closing).
struct ChequeRunHooks {
    std::function<void(const QString&)> show;
    std::function<bool()> cancelRequested;
    std::function<bool(int ms)> pause;
};
ChequeOutcome PrintCheque(Link& link, const ChequeFrames& frames, const ChequeRunHooks& hooks,
                          const ChequeTiming& timing = {});

class ThreadCheque {
  public:
    explicit ThreadCheque(Link& link) : link_(link) {}
    // Cancels a run still waiting for the check and waits for its end.
    ~ThreadCheque();
    ThreadCheque(const ThreadCheque&) = delete;
    ThreadCheque& operator=(const ThreadCheque&) = delete;

    // Starts the run under `turn`, which moves to the worker. `show` gets each `lbMSG` text and
    // `finished` the outcome, both on the worker; `finished` runs once the turn is given back.
    void start(LinkTurn turn, ChequeFrames frames, std::function<void(const QString&)> show,
               std::function<void(ChequeOutcome)> finished, ChequeTiming timing = {});
    // "Cancelar": ends the run while it waits for the check to be inserted.
    void cancel();
    // The owner goes: the run ends at its next wait, whatever it waits for.
    void close();
    bool running() const { return running_; }
    // Until the worker has ended.
    void wait();

  private:
    bool pause(int ms);  // false when the run must end: its owner or the program closing

    Link& link_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool closing_ = false;  // guarded by mutex_
    std::atomic<bool> cancel_{false};
    std::atomic<bool> running_{false};
    std::thread thread_;
};

}  // namespace toolkr
