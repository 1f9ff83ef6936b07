/*
 * Keeps the descriptive records of secrets in one JSON file and answers questions about them by
 * environment name, ignoring case. The functions that change a single record hand a callback to
 * modify(), which locks the file, loads the list, applies the callback and saves if it returns
 * true. Loading is all or nothing, so an unreadable file stops a change before it can overwrite
 * anything. loadMerged() stands apart: it adds records for keyring names the file lacks, but only
 * to the list it returns.
 */
#include "secrets/SecretVaultService.h"

#include "platform/DocumentLock.h"
#include "platform/FileIO.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "workspace/PersistenceCodec.h"
#include "workspace/RawValueEnum.h"
#include "workspace/SecretProvider.h"

#include <algorithm>
#include <chrono>
#include <set>

namespace velmo {

namespace {

// Gives the form in which names are stored and looked up: " my_key " becomes "MY_KEY". A name of
// white space alone becomes empty, which callers that create records must skip.
std::string normalizedName(std::string_view name) {
    return Text::uppercased(Text::trimmed(name));
}

// Drops the fraction of a second for the times this code stamps itself. Times passed in by
// callers, such as `at`, are stored as given.
Dates::TimePoint now() {
    return Dates::wholeSeconds(std::chrono::system_clock::now());
}

bool lessIgnoringCase(const std::string& a, const std::string& b) {
    return Text::localizedCaseInsensitiveCompare(a, b) < 0;
}

// Returns the first match, or end() when there is none. The iterator points into the vector, so it
// must not be used after a record is added.
auto recordNamed(std::vector<ManagedSecret>& secrets, const std::string& name) {
    return std::find_if(secrets.begin(), secrets.end(), [&](const ManagedSecret& secret) {
        return Text::equalsIgnoringCase(secret.environmentName, name);
    });
}

// A record the vault creates itself, for a keyring item or an import.
ManagedSecret createdRecord(const std::string& name, SecretSource source, std::vector<std::string> allowedClients) {
    ManagedSecretFields fields;
    fields.environmentName = name;
    fields.displayName = SecretVaultService::friendlyDisplayName(name);
    fields.provider = SecretProviders::infer(name);
    fields.source = source;
    fields.allowedClients = std::move(allowedClients);
    // One reading of the clock serves both, so a new record has equal creation and update times.
    fields.createdAt = fields.updatedAt = now();
    return ManagedSecret(std::move(fields));
}

// Upper-cases the first letter of each word; only white space and line
// breaks separate words inside a piece.
std::string capitalized(std::string_view piece) {
    std::string result;
    bool wordStart = true;
    // Goes by code point, so letters outside ASCII are handled whole. Only the first character of
    // a word can be raised: "API" becomes "Api", "2FA" becomes "2fa", and "v2-beta" becomes
    // "V2-beta" because a hyphen starts no new word.
    for (const char32_t scalar : Text::codePoints(piece)) {
        const std::string character = Text::utf8(std::u32string(1, scalar));
        const bool isSeparator = Text::trimmed(character).empty();
        result += isSeparator ? character : wordStart ? Text::uppercased(character) : Text::lowercased(character);
        wordStart = isSeparator;
    }
    return result;
}

} // namespace

SecretVaultService::SecretVaultService(std::optional<std::filesystem::path> rootURL)
    : rootURL_(rootURL ? *rootURL : Paths::defaultWorkspaceRoot()) {}

std::vector<ManagedSecret> SecretVaultService::loadMetadata() const {
    const auto bytes = FileIO::readTextIfExists(fileURL());
    // No file yet simply means no records, so the first change starts from an empty list.
    if (!bytes)
        return {};
    // Must match the date strategy in saveMetadata(), or stored dates could not be read back.
    const JSONDecoder decoder{DateStrategy::iso8601};
    const auto document = PersistenceCodec::parseDocument(*bytes, "api-keys.json");
    // Strict: one unreadable record makes the whole file unreadable, so a
    // later save can never silently drop it.
    auto secrets = JSONCoding<std::vector<ManagedSecret>>::decode(document, decoder);
    // Callers get display-name order, while the file is kept in environment-name order. Neither
    // order may be relied on to find a record.
    std::stable_sort(secrets.begin(), secrets.end(), [](const ManagedSecret& a, const ManagedSecret& b) {
        return lessIgnoringCase(a.displayName, b.displayName);
    });
    return secrets;
}

void SecretVaultService::saveMetadata(std::vector<ManagedSecret> secrets) const {
    FileIO::createDirectories(rootURL_);
    std::stable_sort(secrets.begin(), secrets.end(), [](const ManagedSecret& a, const ManagedSecret& b) {
        return lessIgnoringCase(a.environmentName, b.environmentName);
    });
    const JSONEncoder encoder = PersistenceCodec::makeEncoder(DateStrategy::iso8601);
    PersistenceCodec::writeBytes(encoder.encode(JSONCoding<std::vector<ManagedSecret>>::encode(secrets, encoder)),
                                 fileURL());
}

void SecretVaultService::modify(const std::function<bool(std::vector<ManagedSecret>&)>& change) const {
    // Taken before the load and held through the save. With a lock around the save alone, two
    // writers could start from the same list and the later one would undo the earlier one's
    // change.
    const DocumentLock lock(fileURL());
    auto secrets = loadMetadata();
    if (change(secrets))
        saveMetadata(std::move(secrets));
}

std::vector<ManagedSecret> SecretVaultService::loadMerged(const std::vector<std::string>& keychainNames) const {
    auto secrets = loadMetadata();
    std::set<std::string> known;
    for (const auto& secret : secrets)
        known.insert(secret.environmentName);
    // `known` compares exactly, so this relies on stored environment names already being in upper
    // case.
    for (const auto& keychainName : keychainNames) {
        const std::string name = normalizedName(keychainName);
        // Also skips a second item whose name differs only in case: it is
        // the same secret and would otherwise be listed twice.
        if (name.empty() || !known.insert(name).second)
            continue;
        // Not written to the file, so the record is made afresh, with new times, on each call
        // until something saves it.
        secrets.push_back(createdRecord(name, SecretSource::keychainOnly, {}));
    }
    std::stable_sort(secrets.begin(), secrets.end(), [](const ManagedSecret& a, const ManagedSecret& b) {
        return lessIgnoringCase(a.displayName, b.displayName);
    });
    return secrets;
}

void SecretVaultService::noteImportedSecret(std::string_view name, const std::string& sourceClient) const {
    const std::string normalized = normalizedName(name);
    if (normalized.empty())
        return;
    modify([&](std::vector<ManagedSecret>& secrets) {
        const auto found = recordNamed(secrets, normalized);
        if (found == secrets.end()) {
            secrets.push_back(createdRecord(normalized, SecretSource::imported, {sourceClient}));
            return true;
        }
        // The client is added once and the list sorted only then; importing again from the same
        // client leaves it as it is.
        auto& clients = found->allowedClients;
        if (std::find(clients.begin(), clients.end(), sourceClient) == clients.end()) {
            clients.push_back(sourceClient);
            std::sort(clients.begin(), clients.end());
        }
        // Only a record known from the keyring alone changes its source; any other origin is kept.
        if (found->source == SecretSource::keychainOnly)
            found->source = SecretSource::imported;
        found->updatedAt = now();
        return true;
    });
}

ManagedSecret SecretVaultService::upsert(const ManagedSecret& secret) const {
    // Built again from its fields, so a field edited after construction is
    // normalised too.
    ManagedSecret stored(static_cast<const ManagedSecretFields&>(secret));
    stored.updatedAt = now();
    modify([&](std::vector<ManagedSecret>& secrets) {
        // The name decides, not the id: a record saved under a new environment name is added
        // beside the old one.
        const auto found = recordNamed(secrets, stored.environmentName);
        if (found == secrets.end()) {
            secrets.push_back(stored);
            return true;
        }
        // The stored identity wins over the caller's. Reminder identifiers are built from the id,
        // so a new one would leave earlier reminders out of reach.
        stored.id = found->id;
        stored.createdAt = found->createdAt;
        *found = stored;
        return true;
    });
    // Callers should go on with this copy, since its id, creation time and update time may differ
    // from what they passed in.
    return stored;
}

void SecretVaultService::updateMetadata(std::string_view environmentName,
                                        const std::function<void(ManagedSecret&)>& mutate) const {
    const std::string normalized = normalizedName(environmentName);
    modify([&](std::vector<ManagedSecret>& secrets) {
        const auto found = recordNamed(secrets, normalized);
        // An unknown name is no error: `mutate` is not called and the file is not rewritten.
        if (found == secrets.end())
            return false;
        // Works on the record in place, without the rebuild upsert() does, so `mutate` must leave
        // the fields in normalised form. The update time is set afterwards and overrides whatever
        // it put there.
        mutate(*found);
        found->updatedAt = now();
        return true;
    });
}

void SecretVaultService::deleteMetadata(std::string_view environmentName) const {
    const std::string normalized = normalizedName(environmentName);
    modify([&](std::vector<ManagedSecret>& secrets) {
        // Removes every match, not just the first. The keyring is not touched here, so a name
        // still found there shows up again in loadMerged().
        std::erase_if(secrets, [&](const ManagedSecret& secret) {
            return Text::equalsIgnoringCase(secret.environmentName, normalized);
        });
        return true;
    });
}

void SecretVaultService::noteSecretUsed(std::string_view environmentName, Dates::TimePoint at) const {
    updateMetadata(environmentName, [&](ManagedSecret& secret) {
        secret.lastUsedAt = at;
        // A success wipes the last failure, so a stored failure is one noted since the last
        // recorded use.
        secret.lastFailureAt.reset();
        secret.lastFailureMessage.clear();
    });
}

void SecretVaultService::noteSecretFailure(std::string_view environmentName, const std::string& message,
                                           Dates::TimePoint at) const {
    updateMetadata(environmentName, [&](ManagedSecret& secret) {
        // The last use is kept; only the previous failure is replaced.
        secret.lastFailureAt = at;
        secret.lastFailureMessage = message;
    });
}

std::string SecretVaultService::friendlyDisplayName(std::string_view environmentName) {
    const SecretProvider provider = SecretProviders::infer(environmentName);
    // A recognised provider names the key by itself; the words of the variable are used only for
    // custom ones.
    if (provider != SecretProvider::custom)
        return std::string(rawValue(provider)) + " key";
    std::string result;
    size_t start = 0;
    // The last piece has no underscore after it, so its end is clipped to the length and the next
    // start lies one past it, which ends the loop. Empty pieces are dropped: for a custom key,
    // "INTERNAL__API_TOKEN" gives "Internal Api Token", and underscores alone give an empty name.
    while (start <= environmentName.size()) {
        const size_t underscore = std::min(environmentName.find('_', start), environmentName.size());
        const auto piece = environmentName.substr(start, underscore - start);
        if (!piece.empty())
            result += (result.empty() ? "" : " ") + capitalized(piece);
        start = underscore + 1;
    }
    return result;
}

} // namespace velmo
