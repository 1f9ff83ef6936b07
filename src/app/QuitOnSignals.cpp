#include "app/QuitOnSignals.h"

#include "mcp/MCPChildProcess.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace velmo {
namespace {

constexpr int quitSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The write end for the handler; a process has one application.
int signalWriteEnd = -1;

void noteQuitSignal(int number) {
    const int saved = errno;
    const char byte = 1;
    (void)!::write(signalWriteEnd, &byte, 1);
    // The quit is under way; one more such signal is not asked twice.
    ::signal(number, SIG_DFL);
    errno = saved;
}

} // namespace

QuitOnSignals::QuitOnSignals(QObject* parent) : QObject(parent) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;
    signalWriteEnd = ends[1];
    notifier_ = new QSocketNotifier(ends[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        char bytes[16];
        while (::read(static_cast<int>(notifier_->socket()), bytes, sizeof bytes) > 0) {
        }
        QCoreApplication::quit();
    });
    // Whatever ends the event loop, a signal or the Quit command, ends the
    // checks and sessions too; the background work waiting on them then
    // finishes at once.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [] { MCPChildProcess::stopEveryTree(); });
    struct sigaction action {};
    action.sa_handler = noteQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : quitSignals) ::sigaction(number, &action, nullptr);
}

QuitOnSignals::~QuitOnSignals() {
    for (int number : quitSignals) ::signal(number, SIG_DFL);
    if (!notifier_) return;
    ::close(static_cast<int>(notifier_->socket()));
    ::close(signalWriteEnd);
    signalWriteEnd = -1;
}

} // namespace velmo
