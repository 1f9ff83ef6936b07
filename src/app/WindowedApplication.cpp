#include "app/WindowedApplication.h"

#include "app/ApplicationDelegate.h"
#include "app/InstanceLock.h"
#include "app/InstanceServer.h"
#include "app/QuitOnSignals.h"
#include "platform/Subprocess.h"
#include "store/CommandBus.h"
#include "ui/design/DesignSystem.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <optional>
#include <sys/prctl.h>

namespace velmo {
namespace {

using namespace std::chrono_literals;

// How long a second start waits for the running instance, which may itself
// still be starting.
constexpr auto holderPatience = 20s;
// How often the orphans that came to us and have ended since are reaped;
// those of a check or a session are reaped as it ends.
constexpr auto orphanReaping = 10s;

int forwardToRunningInstance(const InstanceLock& lock) {
    if (lock.askHolderToComeForward(holderPatience)) return 0;
    std::fputs("Velmo: Velmo is already running but did not answer.\n", stderr);
    return 1;
}

} // namespace

int runWindowedApplication(int& argc, char** argv) {
    std::optional<InstanceLock> lock;
    if (const auto folder = InstanceLock::folder(Subprocess::currentEnvironment())) lock.emplace(*folder);
    if (lock && lock->isHeldElsewhere()) return forwardToRunningInstance(*lock);
    if (!lock || !lock->isHeld()) std::fputs(InstanceLock::runningAloneNote.data(), stderr);
    // What a check or a session leaves running when its server exits, a
    // daemon it started included, comes to us rather than to init, so that
    // stopping that check or session finds it.
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmo"));
    // The installed desktop entry is com.marrowfield.velmo.desktop.
    QApplication::setDesktopFileName(QStringLiteral("com.marrowfield.velmo"));
    DesignSystem::prepareApplication();
    QuitOnSignals quitOnSignals;
    QTimer orphanReaper;
    QObject::connect(&orphanReaper, &QTimer::timeout, [] { Subprocess::reapAdoptedOrphans(); });
    orphanReaper.start(orphanReaping);

    ApplicationDelegate delegate;
    QObject::connect(&application, &QGuiApplication::applicationStateChanged, &delegate,
                     [&delegate](Qt::ApplicationState state) {
                         if (state == Qt::ApplicationActive) delegate.applicationDidBecomeActive();
                     });
    std::optional<InstanceServer> instanceServer;
    if (lock && lock->isHeld())
        instanceServer.emplace(lock->socketPath(),
                               [&delegate] { delegate.commands().post(StoreCommand::openVelmoGlobally); });
    delegate.applicationDidFinishLaunching();
    delegate.openMainWindow();
    return QApplication::exec();
}

} // namespace velmo
