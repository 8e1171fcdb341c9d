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

// The bank table's file in the configuration work folder.
inline constexpr char kBankTableFileName[] = "bancos.txt";

// The file `name` stands for: an absolute path as it is, a bare name in `folder`; when no
// file has that exact name, one in the same folder whose name differs only in case (a table
// kept as "Bancos.txt" opens as "bancos.txt"). The exact path when none matches.
QString findBankTableFile(const QString& name, const QString& folder);

// Pieces of at most this many bytes, written back to back.
inline constexpr int kBankTablePiece = 500;

// Sends the file at `path` and reads the one answer. Each outcome but Accepted has told the
// user; a refusal does not stop a sending that goes on ("Erro ao carregar tabela de
// bancos!\r\nCódigo de Erro (Modo 2): XX").
BankTableOutcome UploadBankTable(Link& link, const QString& path);

}  // namespace toolkr
