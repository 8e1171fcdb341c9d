#pragma once

// The bank table upload: a file prepared outside the tool, already in the printer's own
// format, sent unchanged. The configuration sending and the checks window use it.

#include <QString>

namespace toolkr {

class Link;

enum class BankTableResult {
    FileMissing,  // "Arquivo de Cheques Inexistente": nothing sent
    Accepted,
    Refused,   // the printer's two-character code was shown
    NoAnswer,  // the communication error was shown
};

struct BankTableOutcome {
    BankTableResult result = BankTableResult::FileMissing;
    QString code;  // the refusal's two characters
};

// Pieces of at most this many bytes, written back to back.
inline constexpr int kBankTablePiece = 500;

// Sends the file at `path` and reads the one answer. Each outcome but Accepted has told the
// user; a refusal does not stop a sending that goes on ("Erro ao carregar tabela de
// bancos!\r\nCódigo de Erro (Modo 2): XX").
BankTableOutcome UploadBankTable(Link& link, const QString& path);

}  // namespace toolkr
