/*
 * Builds the failure kinds a server check can end in and turns each into a one-line headline and a
 * longer remedy. The named factories fix the kind and store a payload where the texts have an
 * endpoint, command or runtime to mention. summary and direction then switch on the stored kind
 * and glue fixed wording, payload and the caller's server name together. The object does not know
 * its server, so the name is passed on each call.
 */
#include "mcp/ServerFailureKind.h"

#include "platform/PlatformTerms.h"

#include <utility>

namespace velmo {

namespace {

// The fixed sentences name macOS things ("Keychain", "this Mac", "Finder");
// they go through the platform word table, the names and paths around them
// never do.
std::string localized(std::string_view text) { return PlatformTerms::localize(text); }

// Puts nothing between the pieces, so the fixed ones have to bring their own spaces and
// punctuation. The views are read before the call returns, which lets callers pass the temporary
// string from localized: it lives until the end of the full expression.
std::string joined(std::initializer_list<std::string_view> pieces) {
    std::string text;
    for (std::string_view piece : pieces) text += piece;
    return text;
}

} // namespace

// Private, so a kind and its payload are paired by the factories below, which leave the payload
// empty for kinds that have none. Equality compares both: two unresolvablePath values with
// different commands differ.
ServerFailureKind::ServerFailureKind(Kind kind, std::string payload)
    : kind_(kind), payload_(std::move(payload)) {}

ServerFailureKind ServerFailureKind::dependencyNotRunning(std::string endpoint) {
    return {Kind::dependencyNotRunning, std::move(endpoint)};
}

ServerFailureKind ServerFailureKind::unresolvablePath(std::string command) {
    return {Kind::unresolvablePath, std::move(command)};
}

ServerFailureKind ServerFailureKind::runtimeNotInstalled(std::string runtime) {
    return {Kind::runtimeNotInstalled, std::move(runtime)};
}

ServerFailureKind ServerFailureKind::missingCredential() { return {Kind::missingCredential, {}}; }
ServerFailureKind ServerFailureKind::needsAuthorization() { return {Kind::needsAuthorization, {}}; }
ServerFailureKind ServerFailureKind::keychainNotAuthorised() {
    return {Kind::keychainNotAuthorised, {}};
}
ServerFailureKind ServerFailureKind::crashed() { return {Kind::crashed, {}}; }

// With the payload ":8080", dependencyNotRunning gives "Waiting for your server on :8080". That
// kind and runtimeNotInstalled ignore serverName, because the endpoint or the runtime is what
// their headline is about.
std::string ServerFailureKind::summary(std::string_view serverName) const {
    switch (kind_) {
    case Kind::dependencyNotRunning:
        return joined({"Waiting for your server on ", payload_});
    case Kind::unresolvablePath:
        return joined({serverName, "'s command was not found"});
    case Kind::runtimeNotInstalled:
        return joined({payload_, " is not installed"});
    case Kind::missingCredential:
        return joined({serverName, " needs an API key"});
    case Kind::needsAuthorization:
        return joined({serverName, " needs you to sign in"});
    case Kind::keychainNotAuthorised:
        return joined({serverName, localized(" needs Keychain access")});
    case Kind::crashed:
        return joined({serverName, " is offline"});
    }
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // that warns about unhandled enumerators can point here when a kind is added.
    return {};
}

std::string ServerFailureKind::direction(std::string_view serverName) const {
    switch (kind_) {
    case Kind::dependencyNotRunning:
        return joined({"Nothing is listening on ", payload_,
                       localized(". That address is on this Mac, so the process serving it is one "
                                 "you start yourself; Velmo connects to it but never runs it. "
                                 "Start it, then Check.")});
    case Kind::unresolvablePath:
        // An empty command would leave a sentence that starts with " is not at that path", so this
        // case has its own wording.
        if (payload_.empty())
            return joined({"No command is recorded for ", serverName,
                           ". Edit it and give the absolute path to the binary."});
        return joined({payload_, " is not at that path. Edit ", serverName,
                       " and give the absolute path, because a relative one resolves against "
                       "Velmo rather than your shell."});
    case Kind::runtimeNotInstalled:
        return joined({payload_,
                       localized(" is not installed. Install it the usual way and Check: Velmo "
                                 "already resolves nvm, Homebrew and ~/.local/bin, so it does not "
                                 "need to be on the PATH a Finder-launched app inherits.")});
    case Kind::missingCredential:
        return joined({serverName,
                       " answered, then refused for want of a credential. Add the key it expects "
                       "and Velmo injects it at launch, so the value never enters a config file."});
    case Kind::needsAuthorization:
        return joined({serverName,
                       localized(" issues credentials only through a browser sign-in, so there "
                                 "is no key to paste. Sign in once and Velmo keeps the token in "
                                 "your Keychain, refreshing it without asking again.")});
    case Kind::keychainNotAuthorised:
        // The keyring has no per-application access list here; what holds a
        // key back is a locked keyring or a refused unlock prompt.
        return "The key exists but the system keyring has not released it to Velmo. Unlock the "
               "keyring when it asks, then Check.";
    case Kind::crashed:
        return joined({serverName,
                       " started and then exited. Velmo has no detail beyond the exit itself, so "
                       "its own log is the next place to look. Check re-runs it."});
    }
    return {};
}

} // namespace velmo
