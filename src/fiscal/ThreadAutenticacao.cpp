/*
 * Runs a printer authentication. authenticationTextProblem checks that the text encodes and fits.
 * Authenticate reads the emulation, sends the frame, then loops on short reads until an answer or
 * a cancel. ThreadAutenticacao runs Authenticate on its own std::thread under the link's turn. The
 * atomic cancel_, set by cancel(), is checked between reads, and running_ blocks a second start.
 */
#include "fiscal/ThreadAutenticacao.h"

#include "fiscal/CouponSteps.h"
#include "link/CmdKR11.h"
#include "link/FieldText.h"
#include "link/Link.h"
#include "platform/Messages.h"

namespace toolkr {

namespace {

const QString kTextField = QStringLiteral("Texto");

}  // namespace

QString authenticationTextProblem(const QString& text) {
    const FieldText encoded = encodeFieldText(text, kTextField);
    if (!encoded.ok()) {
        return encoded.problem;
    }
    // The limit is checked on the encoded bytes, not on QString characters.
    if (encoded.bytes.size() > CmdKR11::kAuthenticationTextLength) {
        return QStringLiteral("Texto com %1 caracteres: o máximo é %2.")
            .arg(encoded.bytes.size())
            .arg(CmdKR11::kAuthenticationTextLength);
    }
    return {};
}

AuthenticationOutcome Authenticate(Link& link, const AuthenticationRequest& request,
                                   const std::function<bool()>& cancelRequested) {
    Messages& messages = link.messages();
    // The text is checked before any traffic, so this NotSent means nothing reached the printer.
    if (const QString problem = authenticationTextProblem(request.text); !problem.isEmpty()) {
        messages.error(problem);
        return AuthenticationOutcome::NotSent;
    }
    QString problem;
    // The emulation decides how JudgeAuthentication reads the answer, so without it nothing is
    // sent.
    const std::optional<char> emulation = CmdKR11::ReadEmulation(link, problem);
    if (!emulation) {
        messages.error(problem);
        return AuthenticationOutcome::Refused;
    }
    const Frame frame =
        CmdKR11::AuthenticationFrame(request.side, encodeFieldText(request.text, kTextField).bytes);
    if (!link.loadRequest(frame)) {
        return AuthenticationOutcome::NotSent;
    }
    link.SendFrame(link.request().data(), frame.size());
    // Only an answer or a cancel leaves this loop; empty or failed reads just repeat it.
    for (;;) {
        const int count = link.ReadResponse(WaitShort);
        if (count > 0) {
            const CmdKR11::AuthenticationVerdict verdict = CmdKR11::JudgeAuthentication(
                *emulation, link.response().data(), static_cast<std::size_t>(count));
            if (!verdict.ok) {
                messages.error(verdict.message);
                return AuthenticationOutcome::Refused;
            }
            return AuthenticationOutcome::Authenticated;
        }
        if (cancelRequested() || link.terminating()) {
            const std::uint8_t cancel = CmdKR11::kCancel;
            // After CAN, one read takes the printer's reply; its content is not judged.
            link.SendFrame(&cancel, 1);
            link.ReadResponse(WaitDefault);
            return AuthenticationOutcome::Cancelled;
        }
    }
}

ThreadAutenticacao::~ThreadAutenticacao() {
    cancel();
    wait();
}

bool ThreadAutenticacao::start(const AuthenticationRequest& request,
                               std::function<void(AuthenticationOutcome)> finished) {
    if (running_) {
        return false;
    }
    std::optional<LinkTurn> turn = printerReady(link_);
    if (!turn) {
        return false;
    }
    // Assigning to a still-joinable std::thread would call std::terminate, so the old thread is
    // joined first.
    wait();  // the previous worker has ended: only its thread is left to join
    cancel_ = false;
    running_ = true;
    turn->handOver();
    thread_ = std::thread(
        [this, request, finished = std::move(finished), held = std::move(turn)]() mutable {
            // The turn handed over above is adopted here, on the worker, before any link traffic.
            held->adopt();
            const AuthenticationOutcome outcome =
                Authenticate(link_, request, [this] { return cancel_.load(); });
            // The turn is released before running_ drops and before finished runs, so the callback
            // finds the link free.
            held.reset();
            running_ = false;
            if (finished) {
                finished(outcome);
            }
        });
    return true;
}

void ThreadAutenticacao::wait() {
    if (thread_.joinable()) {
        thread_.join();
    }
}

}  // namespace toolkr
