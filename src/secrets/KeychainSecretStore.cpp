/*
 * Reads, writes and lists secrets by passing each operation to a SecretBackend and translating its
 * failures into KeychainError. Single operations let that error through to the caller. The batch
 * read instead catches it for each name and uses needsApproval to choose the failure it records.
 * The store holds only its prompting mode, so the item names and values come from the backend on
 * each call.
 */
#include "secrets/KeychainSecretStore.h"

#include "platform/FileIO.h"
#include "platform/SecretBackend.h"
#include "platform/Text.h"
#include "platform/UUID.h"
#include "platform/PlatformTerms.h"

#include <algorithm>
#include <set>

namespace velmo {

namespace {

KeychainError keychainError(const SecretBackendError& error) {
    switch (error.kind()) {
    // The status picked here decides what a batch read reports: locked and cancelled map to
    // statuses that needsApproval accepts, while noKeyring and failed map to ones it rejects.
    case SecretBackendError::Kind::noKeyring:
        return KeychainError(KeychainError::noDefaultKeychain, error.what());
    case SecretBackendError::Kind::locked:
        return KeychainError(KeychainError::interactionNotAllowed, error.what());
    case SecretBackendError::Kind::cancelled:
        return KeychainError(KeychainError::userCancelled, error.what());
    case SecretBackendError::Kind::failed:
        return KeychainError(KeychainError::internalComponent, error.what());
    }
    return KeychainError(KeychainError::internalComponent, error.what());
}

// Runs a backend call, reporting its failure as the keychain's error.
template <typename Operation>
auto throughBackend(SecretBackend::Prompting prompting, Operation operation) {
    try {
        // The backend is built inside the try, so a SecretBackendError from its construction is
        // translated as well. Other exception types pass through unchanged.
        return operation(SecretBackend(prompting));
    } catch (const SecretBackendError& error) {
        throw keychainError(error);
    }
}

} // namespace

std::string KeychainSecretAccessFailure::message(std::string_view name) const {
    const std::string secret(name);
    switch (kind) {
    case Kind::missing:
        return PlatformTerms::sentence("Keychain secret {} is missing.", {secret});
    case Kind::approvalRequired:
        return PlatformTerms::sentence("Keychain approval required for {}.", {secret});
    case Kind::unavailable:
        return PlatformTerms::sentence("Keychain secret {} could not be read: {}", {secret, detail});
    }
    return {};
}

void KeychainSecretStore::save(std::string_view name, std::string_view value) const {
    const std::string trimmedName = Text::trimmed(name);
    // A blank name returns before the backend is reached, so the caller gets no error and nothing
    // is stored.
    if (trimmedName.empty())
        return;
    throughBackend(prompting_, [&](const SecretBackend& backend) { backend.store(trimmedName, value); });
}

void KeychainSecretStore::remove(const std::string& name) const {
    throughBackend(prompting_, [&](const SecretBackend& backend) { backend.remove(name); });
}

std::vector<std::string> KeychainSecretStore::names() const {
    auto names = throughBackend(prompting_, [](const SecretBackend& backend) { return backend.accounts(); });
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> KeychainSecretStore::secretNames() const {
    auto all = names();
    std::erase_if(all, isOAuthRecordName);
    return all;
}

bool KeychainSecretStore::isOAuthRecordName(std::string_view name) {
    constexpr std::string_view prefix = "OAUTH_";
    // The rest after the prefix must parse as a UUID: "OAUTH_TOKEN" leaves "TOKEN", which does
    // not, so it stays in the list of secretNames.
    return name.starts_with(prefix) && UUID::parse(name.substr(prefix.size())).has_value();
}

std::optional<std::string> KeychainSecretStore::value(const std::string& name) const {
    auto bytes = throughBackend(prompting_, [&](const SecretBackend& backend) { return backend.lookup(name); });
    // Data that is not UTF-8 gives the same result as no item, so a batch read files it under
    // missing.
    if (!bytes || !FileIO::isValidUTF8(*bytes))
        return std::nullopt;
    return bytes;
}

KeychainBatchResolution KeychainSecretStore::resolveUniqueValues(const std::vector<std::string>& names,
                                                                 const ValueReader& valueReader) {
    std::vector<std::string> unique;
    std::set<std::string> seen;
    for (const auto& name : names) {
        std::string trimmedName = Text::trimmed(name);
        // The insertion succeeds only for the first occurrence: "KEY", " KEY " and "" leave one
        // "KEY". Names that differ in case stay separate entries.
        if (!trimmedName.empty() && seen.insert(trimmedName).second)
            unique.push_back(std::move(trimmedName));
    }
    // The reads, and any prompts they raise, come in the order the user sees.
    std::stable_sort(unique.begin(), unique.end(), [](const std::string& a, const std::string& b) {
        return Text::localizedCaseInsensitiveCompare(a, b) < 0;
    });

    KeychainBatchResolution resolution;
    for (const auto& name : unique) {
        // Each name has its own try, so a locked or failing item is recorded and the loop goes on
        // to the next name.
        try {
            if (auto found = valueReader(name))
                resolution.values.emplace(name, std::move(*found));
            else
                resolution.failures.emplace(name, KeychainSecretAccessFailure::missing());
        } catch (const KeychainError& error) {
            resolution.failures.emplace(name, error.needsApproval()
                                                  ? KeychainSecretAccessFailure::approvalRequired()
                                                  : KeychainSecretAccessFailure::unavailable(error.what()));
        } catch (const std::exception& error) {
            resolution.failures.emplace(name, KeychainSecretAccessFailure::unavailable(error.what()));
        }
    }
    return resolution;
}

KeychainBatchResolution KeychainSecretStore::resolveUniqueValues(const std::vector<std::string>& names) const {
    return resolveUniqueValues(names, [this](const std::string& name) { return value(name); });
}

std::size_t KeychainSecretStore::repairAccess() const {
    // Counts listed names, OAuth records included, without reading a value. A failed listing
    // throws instead of returning zero.
    return names().size();
}

} // namespace velmo
