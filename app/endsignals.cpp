#include "endsignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int endingSignals[] = {SIGTERM, SIGHUP, SIGINT};

// A signal handler may do next to nothing: it writes one byte, which the event loop reads.
int noteEnds[2] = {-1, -1};

void noteSignal(int)
{
    // The signal may come between any call of the program and its look at errno, and a full pipe
    // sets errno here, so the handler gives it back as it found it.
    const int interrupted = errno;
    const char note = 1;
    (void)!::write(noteEnds[1], &note, 1);
    errno = interrupted;
}

void handleWith(void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : endingSignals)
        sigaction(signal, &action, nullptr);
}

}  // namespace

EndSignals::EndSignals(std::function<void()> end)
    : end(std::move(end))
    , notifier(nullptr)
{
    // Without a pipe the signals end the program at once, as they do by default.
    if (::pipe(noteEnds) != 0)
        return;
    for (const int fd : noteEnds)
        fcntl(fd, F_SETFD, FD_CLOEXEC);
    // Signals that come faster than the loop reads them are one request to end, not a blocked handler.
    fcntl(noteEnds[1], F_SETFL, O_NONBLOCK);
    notifier = new QSocketNotifier(noteEnds[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] {
        char notes[16];
        (void)!::read(noteEnds[0], notes, sizeof notes);
        this->end();
    });
    handleWith(noteSignal);
}

EndSignals::~EndSignals()
{
    handleWith(SIG_DFL);
    delete notifier;
    for (int& fd : noteEnds) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}
