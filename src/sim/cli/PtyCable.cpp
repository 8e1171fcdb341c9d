/*
 * Owns the pseudo-terminal server behind the simulated cable and the optional symbolic link to its
 * terminal. Every public method takes mutex_, so calls from different threads see server_ and
 * slavePath_ change together. plugIn() and replug() share plugInLocked(). pullOut() stops the
 * server and removes the link before destroying the server, so the tool's side sees the terminal
 * vanish.
 */
#include "sim/cli/PtyCable.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace toolkr::sim {

namespace {

// Points `link` at `target`, replacing an older symbolic link but never any other file.
bool makeLink(const std::string& link, const std::string& target, QString& problem) {
    struct stat existing {};
    if (::lstat(link.c_str(), &existing) == 0 && !S_ISLNK(existing.st_mode)) {
        problem = QStringLiteral("%1 já existe e não é um link simbólico; escolha outro caminho.")
                      .arg(QString::fromStdString(link));
        return false;
    }
    // The link is made under a name unique to this process and then renamed over `link`. The old
    // link is therefore replaced in one step and the path is never missing in between.
    const std::string temporary = link + ".toolkr-sim-" + std::to_string(::getpid());
    ::unlink(temporary.c_str());
    if (::symlink(target.c_str(), temporary.c_str()) != 0 ||
        ::rename(temporary.c_str(), link.c_str()) != 0) {
        problem =
            QStringLiteral("não foi possível criar o link %1: %2")
                .arg(QString::fromStdString(link), QString::fromLocal8Bit(std::strerror(errno)));
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

// Removes `link` only while it still points at our terminal.
void removeLink(const std::string& link, const std::string& target) {
    char buffer[4096];
    // readlink writes no terminator, so only `size` bytes are compared. A link that cannot be
    // read, or points at another terminal, is left in place.
    const ssize_t size = ::readlink(link.c_str(), buffer, sizeof buffer - 1);
    if (size > 0 && std::string(buffer, static_cast<std::size_t>(size)) == target) {
        ::unlink(link.c_str());
    }
}

}  // namespace

PtyCable::PtyCable(SimPrinter& printer, std::string linkPath, LineLog log)
    : printer_(printer), linkPath_(std::move(linkPath)), log_(std::move(log)) {}

PtyCable::~PtyCable() {
    pullOut();
}

bool PtyCable::plugIn(QString& problem) {
    std::lock_guard lock(mutex_);
    return plugInLocked(problem);
}

bool PtyCable::plugInLocked(QString& problem) {
    // A fresh server is built for each plugging, configured from the cable's settings before it
    // starts, so every replug gets a new terminal path.
    auto server = std::make_unique<PtyPrinterServer>(printer_);
    if (log_) {
        server->setLog(log_);
    }
    server->setPace(pace_);
    server->setDropUnread(dropUnreadMs_);
    std::string error;
    if (!server->start(error)) {
        problem = QString::fromStdString(error);
        return false;
    }
    // If the link fails, the started server is dropped with the local pointer and server_ stays
    // empty, so the cable counts as unplugged.
    if (!linkPath_.empty() && !makeLink(linkPath_, server->slavePath(), problem)) {
        return false;
    }
    slavePath_ = server->slavePath();
    server_ = std::move(server);
    return true;
}

void PtyCable::pullOut() {
    std::lock_guard lock(mutex_);
    if (!server_) {
        return;
    }
    server_->stop();
    if (!linkPath_.empty()) {
        // slavePath_ still names the old terminal here, so removeLink matches the link only if it
        // points at it.
        removeLink(linkPath_, slavePath_);
    }
    server_.reset();  // closes the terminal: the tool's side sees the line gone
}

QString PtyCable::heldRate() const {
    // Asked from the server's own log too: never wait for a cable being pulled out, which
    // waits for that server.
    std::unique_lock lock(mutex_, std::try_to_lock);
    if (!lock || !server_) {
        return QStringLiteral("toolkr-sim: sem ritmo medido (cabo desconectado)");
    }
    // The paced time's count is divided by 1e6 to give seconds. For example, 96000 bytes over 100
    // s report 960 bytes/s, and zero time reports 0.
    const double seconds = static_cast<double>(server_->pacedTime().count()) / 1e6;
    const double rate = seconds > 0 ? static_cast<double>(server_->pacedBytes()) / seconds : 0.0;
    return QStringLiteral("toolkr-sim: ritmo mantido %1 bytes/s (%2 bytes em %3 s)")
        .arg(rate, 0, 'f', 0)
        .arg(server_->pacedBytes())
        .arg(seconds, 0, 'f', 2);
}

std::uint64_t PtyCable::droppedBytes() const {
    std::lock_guard lock(mutex_);
    return server_ ? server_->droppedBytes() : 0;
}

std::string PtyCable::slavePath() const {
    std::lock_guard lock(mutex_);
    return slavePath_;
}

bool PtyCable::unplug(QString& problem) {
    {
        std::lock_guard lock(mutex_);
        // The lock is released before pullOut(), which takes the same non-recursive mutex itself.
        if (!server_) {
            problem = QStringLiteral("o cabo já está desconectado");
            return false;
        }
    }
    pullOut();
    return true;
}

bool PtyCable::replug(QString& problem) {
    std::lock_guard lock(mutex_);
    if (server_) {
        problem = QStringLiteral("o cabo já está conectado");
        return false;
    }
    // The lock stays held from the check through the new plugging, so the Locked variant is used
    // to avoid locking twice.
    return plugInLocked(problem);
}

}  // namespace toolkr::sim
