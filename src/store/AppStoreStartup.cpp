#include "store/AppStore.h"

#include "secrets/KeychainSecretStore.h"
#include "store/AppStoreContinuation.h"
#include "store/GlobalShortcuts.h"
#include "store/LaunchPreparation.h"
#include "store/Notifications.h"
#include "store/Preferences.h"
#include "workspace/CanonicalWorkspaceService.h"

#include <future>
#include <memory>

namespace velmo {

void AppStore::start()
{
    if (hasStarted_)
        return;
    hasStarted_ = true;
    auto& preferences = environment_.preferences;

    // A stored id the table does not know is kept as it is until the user
    // chooses again; the option-space shortcut stands in for it meanwhile.
    const auto storedID = preferences.stringValue(PreferenceKeys::globalShortcut);
    setGlobalShortcutID(storedID.value_or(std::string(GlobalShortcutOption::defaultID)));
    const auto& option = GlobalShortcutOption::option(globalShortcutID_);
    setGlobalShortcutStatus(environment_.globalShortcuts.registerShortcut(option));

    refreshSecretNotificationPermission();
    auto& preparation = environment_.launchPreparation;
    environment_.runtime.runInBackground(TaskPriority::utility, [&preparation] { preparation.refreshWorker(); });
    preparation.warmLoginShellPATH();

    if (preferences.boolValue(PreferenceKeys::onboardingCompleted).value_or(false)) {
        // The refreshes begun here share one look at servers/.
        startupFolderLook_ = std::make_shared<ServerFolderLook>(workspaceService().serversDirectory());
        startupKeyringNames_ =
            std::async(std::launch::async, [] { return KeychainSecretStore().secretNames(); }).share();
        for (const auto& refresh : startupRefreshes())
            refresh.run(*this);
        startupFolderLook_.reset();
        startupKeyringNames_.reset();
    }
    // The scan of the clients' files comes after start(): its results
    // arrive as a later update of what the refreshes show.
    environment_.runtime.postToMain([this, lifetime = std::weak_ptr<char>(lifetime_)] {
        if (!lifetime.expired())
            refreshDiscovery();
    });

    startDriftMonitoring();
    observeMenuCommands();
    // Reminders that came due while the application was closed show now.
    deliverDueReminders();
    repeatEvery(reminderDeliveryInterval, reminderDeliveryTask_, [this] { deliverDueReminders(); });
}

const std::vector<AppStore::StartupRefresh>& AppStore::startupRefreshes()
{
    static const std::vector<StartupRefresh> refreshes{
        {"refreshWorkspaceStatus", [](AppStore& store) { store.refreshWorkspaceStatus(); }},
        {"refreshSkillLibrary", [](AppStore& store) { store.refreshSkillLibrary(); }},
        // The inventory gives the key usage too, from the same look.
        {"refreshServerInventory", [](AppStore& store) { store.refreshServerInventory(); }},
        {"refreshManagedProjects", [](AppStore& store) { store.refreshManagedProjects(); }},
        {"refreshSkillMarketplace", [](AppStore& store) { store.refreshSkillMarketplace(false, false); }},
        {"refreshPromptLibrary", [](AppStore& store) { store.refreshPromptLibrary(); }},
        {"refreshClientSyncMetadata", [](AppStore& store) { store.refreshClientSyncMetadata(); }},
        {"refreshInstructions", [](AppStore& store) { store.refreshInstructions(); }},
        {"refreshProfiles", [](AppStore& store) { store.refreshProfiles(); }},
        {"refreshClientRoutingModes", [](AppStore& store) { store.refreshClientRoutingModes(); }},
        {"refreshContextSavings", [](AppStore& store) { store.refreshContextSavings(); }},
        // Last, so that the keyring listing start() began runs while the
        // others read.
        {"refreshSecretNames", [](AppStore& store) { store.loadSecretNames(false); }},
    };
    return refreshes;
}

void AppStore::startDriftMonitoring()
{
    driftMonitoringTask_.cancel();
    driftMonitoringTask_ = CancellationToken();
    repeatEvery(driftInterval, driftMonitoringTask_, [this] { auditClientConfigurationChanges(); });
}

void AppStore::repeatEvery(std::chrono::milliseconds interval, CancellationToken token, std::function<void()> tick)
{
    // Each wait is one timer that re-arms the next, so the loop ends of
    // itself when its token is cancelled or the store is gone.
    environment_.runtime.runOnMainAfter(
        interval, [this, lifetime = std::weak_ptr<char>(lifetime_), interval, token, tick = std::move(tick)] {
            if (lifetime.expired() || token.isCancelled())
                return;
            tick();
            repeatEvery(interval, token, tick);
        });
}

void AppStore::deliverDueReminders()
{
    auto& notifications = environment_.notifications;
    environment_.runtime.runInBackground(TaskPriority::utility, [&notifications, now = environment_.runtime.wallNow()] {
        try {
            notifications.deliverDue(now);
        } catch (const std::exception&) {
            // A reminders file that cannot be read now is read again at
            // the next delivery; nothing is lost by waiting.
        }
    });
}

} // namespace velmo
