#pragma once

// Every file the tool writes goes through here, so that a full disk, an unwritable or vanished
// folder gives one message naming the file and the system's reason, and a good file is never
// replaced by a partial one.

#include <QByteArray>
#include <QFileDevice>
#include <QString>

namespace toolkr {

// "Não foi possível gravar o arquivo", the file and the reason as the system gave it, one a
// line.
QString fileWriteProblem(const QString& path, const QString& reason);
QString fileWriteProblem(const QFileDevice& file);

// Writes `bytes` as the whole content of `path`: into a temporary file in the same folder,
// renamed over `path` only once all of it is on disk. Empty on success, else the message.
QString saveFileAtomically(const QString& path, const QByteArray& bytes);

class Messages;

// Before writing `path` over a file the user did not just choose in a save dialog (a name on
// the command line, a default name): true when no file is there, or when the user agrees to
// replace it. The windows ask the question; the command line answers it with --yes, so a
// script never destroys a file it was not told to.
bool mayReplaceFile(Messages& messages, const QString& path);

}  // namespace toolkr
