#pragma once

#include "workspace/ManagedSecret.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

// Everything about a secret except its value: the records of
// <root>/api-keys.json, a bare JSON array ordered by environment name.
// Secrets are named by their upper-case environment-variable name, which is
// also the keyring item's name. Every change is a whole read-change-write of
// the file under a lock shared with the other processes (the application
// and each launcher), so concurrent changes never lose one another.
class SecretVaultService {
public:
    explicit SecretVaultService(std::optional<std::filesystem::path> rootURL = std::nullopt);

    const std::filesystem::path& rootURL() const { return rootURL_; }
    std::filesystem::path fileURL() const { return rootURL_ / "api-keys.json"; }

    // The stored records plus a synthesised "Keychain only" record for each
    // keyring name that has none, in display-name order. Writes nothing.
    std::vector<ManagedSecret> loadMerged(const std::vector<std::string>& keychainNames) const;
    // Records that `sourceClient`'s configuration supplied the secret.
    void noteImportedSecret(std::string_view name, const std::string& sourceClient) const;
    // Replaces the record of the same name (keeping its id and creation
    // time) or appends it; returns the record as stored.
    ManagedSecret upsert(const ManagedSecret& secret) const;
    // Changes the first record of the name in place; nothing without one.
    void updateMetadata(std::string_view environmentName, const std::function<void(ManagedSecret&)>& mutate) const;
    void deleteMetadata(std::string_view environmentName) const;
    void noteSecretUsed(std::string_view environmentName, Dates::TimePoint at) const;
    void noteSecretFailure(std::string_view environmentName, const std::string& message, Dates::TimePoint at) const;

    // "OpenAI key" for OPENAI_API_KEY, "Stripe Secret Key" for STRIPE_SECRET_KEY.
    static std::string friendlyDisplayName(std::string_view environmentName);

private:
    std::vector<ManagedSecret> loadMetadata() const;
    void saveMetadata(std::vector<ManagedSecret> secrets) const;
    // Reads, lets `change` edit the list, and writes it back when `change`
    // says so, all under the document's lock.
    void modify(const std::function<bool(std::vector<ManagedSecret>&)>& change) const;

    std::filesystem::path rootURL_;
};

} // namespace velmo
