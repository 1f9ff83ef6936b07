/*
 * Signs the user into a remote server over OAuth in two background steps: the first looks the
 * server up in the stored workspace, the second runs the coordinator's sign-in. finishSignIn then
 * turns the outcome into a notice, an error or a marked definition. signingInServerIDs_ and
 * serverSignInTasks_ gain their entry for a server together in signIntoServer and lose it together
 * in endSignIn. While that entry exists, a second request for the same server cancels the running
 * attempt instead of starting another.
 */
#include "store/AppStore.h"

#include "mcp/OAuthCoordinator.h"
#include "mcp/OAuthError.h"
#include "platform/PlatformTerms.h"
#include "store/AppStoreContinuation.h"
#include "store/AppStoreOperation.h"
#include "workspace/CanonicalWorkspaceService.h"

#include <algorithm>

namespace velmo {

// How the coordinator's sign-in ended, told apart in the background where
// the error's type is still known.
struct AppStore::SignInOutcome {
    enum class Kind { signedIn, cancelled, silent, failed };
    Kind kind = Kind::signedIn;
    // Shown for failed alone; silent carries a text too, but finishSignIn drops it.
    std::string message;
};

namespace {

// A workspace that cannot be read gives the same empty result as an unknown id, so the caller
// reports both alike.
std::optional<CanonicalMCPServer> storedServer(const CanonicalWorkspaceService& workspace, const UUID& id)
{
    CanonicalWorkspaceService::ServerList servers;
    try {
        servers = workspace.loadServers();
    } catch (const std::exception&) {
        return std::nullopt;
    }
    const auto found = std::find_if(servers.begin(), servers.end(),
                                    [&id](const CanonicalMCPServer& server) { return server.id == id; });
    if (found == servers.end())
        return std::nullopt;
    return *found;
}

} // namespace

void AppStore::signIntoServer(const UUID& id)
{
    // Asked before the busy check, so that a running sign-in can still be cancelled when a new one
    // would be refused.
    if (signingInServerIDs_.contains(id)) {
        cancelServerSignIn(id);
        return;
    }
    if (refusedWhileBusy())
        return;
    auto signingIn = signingInServerIDs_;
    signingIn.insert(id);
    setSigningInServerIDs(std::move(signingIn));
    // The map keeps one copy for cancelServerSignIn and the background work polls another, so
    // copies must share their cancelled state.
    const CancellationToken task;
    serverSignInTasks_[id] = task;

    const auto workspace = workspaceService();
    continueInBackground(
        TaskPriority::userInitiated, [workspace, id] { return storedServer(workspace, id); },
        [this, id, task](WorkspaceOperationResult<std::optional<CanonicalMCPServer>> loaded) {
            // A failed lookup, an unknown id and a server without a URL end alike. Without
            // endSignIn here the id would stay in the set, and the next request would cancel
            // instead of trying again.
            if (!loaded.isSuccess() || !loaded.value() || loaded.value()->url.empty()) {
                setWorkspaceError("Only remote servers can be signed into.");
                endSignIn(id);
                return;
            }
            const CanonicalMCPServer server = *loaded.value();
            // Captured by reference below, so an injected coordinator must outlive the sign-in.
            OAuthCoordinator& coordinator = environment_.oauth ? *environment_.oauth : OAuthCoordinator::shared();
            continueInBackground(
                TaskPriority::userInitiated,
                [&coordinator, server, task] {
                    using Kind = SignInOutcome::Kind;
                    try {
                        coordinator.signIn(server, [task] { return task.isCancelled(); });
                        return SignInOutcome{Kind::signedIn, {}};
                    } catch (const OAuthSignInCancelled&) {
                        return SignInOutcome{Kind::cancelled, {}};
                    } catch (const OAuthError& error) {
                        // An authorizationFailed error with the payload "cancelled" ends without a
                        // message; with another payload it is shown as a failure.
                        const bool userClosed =
                            error.kind() == OAuthError::Kind::authorizationFailed && error.payload() == "cancelled";
                        return SignInOutcome{userClosed ? Kind::silent : Kind::failed, error.what()};
                    } catch (const std::exception& error) {
                        return SignInOutcome{Kind::failed, error.what()};
                    }
                },
                [this, id, server](WorkspaceOperationResult<SignInOutcome> outcome) {
                    // A background step that failed as a whole becomes a failed outcome, so
                    // finishSignIn still runs and clears the entries.
                    finishSignIn(id, server, outcome.isSuccess()
                                                 ? outcome.value()
                                                 : SignInOutcome{SignInOutcome::Kind::failed, outcome.failureMessage()});
                });
        });
}

void AppStore::finishSignIn(const UUID& id, const CanonicalMCPServer& server, const SignInOutcome& outcome)
{
    // Comes first, so that the early returns below also leave the server free for another sign-in.
    endSignIn(id);
    switch (outcome.kind) {
    case SignInOutcome::Kind::cancelled:
        setWorkspaceNotice("Sign-in cancelled.");
        return;
    case SignInOutcome::Kind::silent:
        return;
    case SignInOutcome::Kind::failed:
        setWorkspaceError(outcome.message);
        return;
    case SignInOutcome::Kind::signedIn:
        break;
    }
    try {
        // Only the definition that was signed in is marked: a server
        // removed or pointed elsewhere meanwhile keeps its flag.
        workspaceService().updateServers([&server](CanonicalWorkspaceService::ServerList servers) {
            for (auto& stored : servers) {
                if (stored.id == server.id && stored.url == server.url)
                    stored.usesOAuth = true;
            }
            return servers;
        });
    } catch (const std::exception& error) {
        // With the flag not stored, neither the success notice nor the server check follows.
        setWorkspaceError(std::string(error.what()));
        return;
    }
    setWorkspaceNotice("Signed in to " + server.name + ". Sync selected clients to use this sign-in.");
    recordActivity(server.name + " signed in", PlatformTerms::localize("OAuth token stored in your Keychain"), "person.badge.key.fill");
    startServerCheck(id, true);
}

void AppStore::endSignIn(const UUID& id)
{
    auto signingIn = signingInServerIDs_;
    signingIn.erase(id);
    setSigningInServerIDs(std::move(signingIn));
    serverSignInTasks_.erase(id);
}

// Only asks for the end: the entries stay until finishSignIn runs. A cancel during the lookup is
// not lost, because the sign-in step that follows polls the same token.
void AppStore::cancelServerSignIn(const UUID& id)
{
    const auto task = serverSignInTasks_.find(id);
    if (task != serverSignInTasks_.end())
        task->second.cancel();
}

} // namespace velmo
