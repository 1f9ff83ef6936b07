#pragma once

#include "platform/SecretBackend.h"
#include "secrets/KeychainError.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

// Why one secret of a batch read has no value.
struct KeychainSecretAccessFailure {
    enum class Kind {
        unavailable,      // the item could not be read; `detail` says why
        missing,          // no item of that name, or its data is not UTF-8
        approvalRequired, // the keyring waits for the user, or the user refused
    };

    Kind kind = Kind::missing;
    std::string detail; // only for `unavailable`

    static KeychainSecretAccessFailure unavailable(std::string detail) { return {Kind::unavailable, std::move(detail)}; }
    static KeychainSecretAccessFailure missing() { return {Kind::missing, {}}; }
    static KeychainSecretAccessFailure approvalRequired() { return {Kind::approvalRequired, {}}; }

    // The sentence for this failure of the secret `name`.
    std::string message(std::string_view name) const;

    bool operator==(const KeychainSecretAccessFailure&) const = default;
};

// The outcome of reading many secrets at once; a name is in exactly one map.
struct KeychainBatchResolution {
    std::map<std::string, std::string> values;
    std::map<std::string, KeychainSecretAccessFailure> failures;
};

// The one gateway to the secret values: one keyring item per secret name,
// all under the service "com.corvane.mcp-secrets", shared by the
// application, the router and the launcher (the worker runs as the same
// user, so it reads the same items without an access list). OAuth records
// "OAUTH_<server id>" live in the same service.
class KeychainSecretStore {
public:
    // Reads one name: a value, none when there is no item, or a throw.
    using ValueReader = std::function<std::optional<std::string>(const std::string&)>;

    // Prompts never: a locked keyring fails its reads and saves at once with
    // KeychainError::interactionNotAllowed instead of waiting to be unlocked.
    explicit KeychainSecretStore(SecretBackend::Prompting prompting = SecretBackend::Prompting::allowed)
        : prompting_(prompting) {}

    // Creates or replaces the value under the trimmed name; a name that is
    // blank after trimming is ignored. The value is stored as given.
    void save(std::string_view name, std::string_view value) const;
    // Removes the item of the name as given (not trimmed); none is fine.
    void remove(const std::string& name) const;
    // Every item name of the service, OAuth records included, in code-point order.
    std::vector<std::string> names() const;
    // The same without the OAuth records: the names of secrets.
    std::vector<std::string> secretNames() const;
    // "OAUTH_" followed by a server id; a secret merely named OAUTH_SOMETHING is not one.
    static bool isOAuthRecordName(std::string_view name);
    // The value of the name as given, or none when there is no item or its
    // data is not UTF-8 text.
    std::optional<std::string> value(const std::string& name) const;

    // Reads the distinct trimmed, non-empty names, in case-insensitive order,
    // and sorts each into values or failures. Never throws as a whole.
    static KeychainBatchResolution resolveUniqueValues(const std::vector<std::string>& names,
                                                       const ValueReader& valueReader);
    KeychainBatchResolution resolveUniqueValues(const std::vector<std::string>& names) const;

    // The worker copy runs as the same user and needs no access list here,
    // so there is nothing to repair: returns the number of items it can read.
    std::size_t repairAccess() const;

private:
    SecretBackend::Prompting prompting_;
};

} // namespace velmo
