/*
 * Turns a server definition into its stored JSON and back, works out which keyring secrets the
 * server receives, and hashes it. fromFileText parses the text and hands it to fromJSON; fileText
 * prints what toJSON builds, so both directions must agree on the key names. The two name lists
 * are projections of effectiveSecretBindings, which is computed afresh on each call from
 * secretBindings and secretReferences. A new field has to be added to toJSON, fromJSON and the
 * hash by hand, while the defaulted operator== takes it up by itself.
 */
#include "workspace/CanonicalMCPServer.h"

#include "platform/JSONText.h"
#include "platform/Text.h"
#include "workspace/HashCombine.h"
#include "workspace/JSONCoding.h"

#include <set>
#include <utility>

namespace velmo {

namespace {

using StringList = std::vector<std::string>;
using StringMap = std::map<std::string, std::string>;

// The binding order compares variable names case-insensitively and only
// consults keyring names for exactly equal variable names, which is not a
// strict weak order when names differ by case alone. A plain insertion sort
// stays stable and well defined for any such comparison; the lists are short.
template <typename T, typename Before>
void insertionSort(std::vector<T>& values, Before before)
{
    for (std::size_t i = 1; i < values.size(); ++i) {
        // An element moves left only while it is strictly before its neighbour, so bindings that
        // compare as equal keep the order they came in.
        for (std::size_t j = i; j > 0 && before(values[j], values[j - 1]); --j)
            std::swap(values[j], values[j - 1]);
    }
}

bool bindingBefore(const CanonicalSecretBinding& a, const CanonicalSecretBinding& b)
{
    // "Token" and "TOKEN" compare as 0 here but are not the same name, so the last line answers
    // false both ways and neither moves past the other. Two bindings for exactly "TOKEN" are
    // ordered by keyring name instead.
    const int byVariable = Text::localizedCaseInsensitiveCompare(a.environmentName, b.environmentName);
    if (byVariable != 0)
        return byVariable < 0;
    return a.environmentName == b.environmentName &&
           Text::localizedCaseInsensitiveCompare(a.keychainName, b.keychainName) < 0;
}

template <typename Project>
StringList distinctSorted(const std::vector<CanonicalSecretBinding>& bindings, Project project)
{
    // Byte order of UTF-8 is code-point order.
    std::set<std::string> names;
    for (const auto& binding : bindings)
        names.insert(project(binding));
    return {names.begin(), names.end()};
}

} // namespace

std::vector<CanonicalSecretBinding> CanonicalMCPServer::effectiveSecretBindings() const
{
    std::vector<CanonicalSecretBinding> result;
    std::set<std::string> takenNames;
    std::set<std::pair<std::string, std::string>> seenPairs;
    for (const auto& binding : secretBindings) {
        // Names from incomplete bindings are taken too: a binding with the keyring name "TOKEN"
        // and no variable is left out of the result, and it also keeps a reference "TOKEN" from
        // being added.
        takenNames.insert(binding.keychainName);
        takenNames.insert(binding.environmentName);
        if (!binding.keychainName.empty() && !binding.environmentName.empty()) {
            result.push_back(binding);
            seenPairs.emplace(binding.keychainName, binding.environmentName);
        }
    }
    for (const auto& reference : secretReferences) {
        if (takenNames.contains(reference))
            continue;
        auto name = Text::trimmed(reference);
        // The set catches repeats that show only after trimming. With references " A " and "A" and
        // no bindings, the first adds the pair (A, A) and the second fails to insert it, so one
        // binding results.
        if (name.empty() || !seenPairs.emplace(name, name).second)
            continue;
        result.push_back({name, name});
    }
    insertionSort(result, bindingBefore);
    return result;
}

StringList CanonicalMCPServer::keychainSecretNames() const
{
    // A secret bound to two variables appears once here but gives two entries in
    // exposedSecretNames.
    return distinctSorted(effectiveSecretBindings(), [](const auto& b) { return b.keychainName; });
}

StringList CanonicalMCPServer::exposedSecretNames() const
{
    return distinctSorted(effectiveSecretBindings(), [](const auto& b) { return b.environmentName; });
}

nlohmann::json CanonicalMCPServer::toJSON() const
{
    const JSONEncoder encoder{DateStrategy::iso8601, false};
    nlohmann::json object{
        {"id", id.text()},
        {"name", name},
        {"transport", transport},
        {"command", command},
        {"arguments", arguments},
        {"url", url},
        {"workingDirectory", workingDirectory},
        {"enabled", enabled},
        {"environment", environment},
        {"forwardedEnvironmentVariables", forwardedEnvironmentVariables},
        {"secretReferences", secretReferences},
        {"secretBindings", JSONCoding<std::vector<CanonicalSecretBinding>>::encode(secretBindings, encoder)},
        {"headers", headers},
        {"sourceClients", sourceClients},
        {"importedAt", encoder.encodeDate(importedAt)},
        {"disabledTools", disabledTools},
        {"codexOptions", codexOptions},
        {"usesOAuth", usesOAuth},
    };
    // An unset variable leaves the key out instead of writing null.
    if (bearerTokenEnvironmentVariable)
        object["bearerTokenEnvironmentVariable"] = *bearerTokenEnvironmentVariable;
    return object;
}

namespace {

// A definition without a date takes the time it was first read; the next
// save makes that its stored value.
Dates::TimePoint importedAtOf(const nlohmann::json& object, const JSONDecoder& decoder)
{
    const auto stored = JSONFields::optional<Dates::TimePoint>(object, "importedAt", decoder);
    return stored ? *stored : Dates::wholeSeconds(std::chrono::system_clock::now());
}

} // namespace

CanonicalMCPServer CanonicalMCPServer::fromJSON(const nlohmann::json& value)
{
    using namespace JSONFields;
    // Only id, name and transport must be present; the other keys have fallbacks, so a file
    // without "enabled" is read as an enabled server. The initialisers below must stay in the
    // order the struct declares its members, as C++20 demands, and a member left out would
    // silently take its default, losing the stored value at the next save.
    const auto& object = requireObject(value, "A server definition");
    const JSONDecoder decoder{DateStrategy::iso8601};
    // Every member is given, so no default is made only to be replaced (a
    // fresh identifier costs a random read, and a workspace loads hundreds
    // of files); the members are read in order, so the first wrong one is
    // the one reported.
    return CanonicalMCPServer{
        .id = required<UUID>(object, "id", decoder),
        .name = required<std::string>(object, "name", decoder),
        .transport = required<std::string>(object, "transport", decoder),
        .command = valueOr<std::string>(object, "command", decoder, {}),
        .arguments = valueOr<StringList>(object, "arguments", decoder, {}),
        .url = valueOr<std::string>(object, "url", decoder, {}),
        .workingDirectory = valueOr<std::string>(object, "workingDirectory", decoder, {}),
        .enabled = valueOr<bool>(object, "enabled", decoder, true),
        .environment = valueOr<StringMap>(object, "environment", decoder, {}),
        .forwardedEnvironmentVariables = valueOr<StringList>(object, "forwardedEnvironmentVariables", decoder, {}),
        .secretReferences = valueOr<StringList>(object, "secretReferences", decoder, {}),
        .secretBindings = valueOr<std::vector<CanonicalSecretBinding>>(object, "secretBindings", decoder, {}),
        .bearerTokenEnvironmentVariable = optional<std::string>(object, "bearerTokenEnvironmentVariable", decoder),
        .headers = valueOr<StringMap>(object, "headers", decoder, {}),
        .sourceClients = valueOr<StringList>(object, "sourceClients", decoder, {}),
        .importedAt = importedAtOf(object, decoder),
        .disabledTools = valueOr<StringList>(object, "disabledTools", decoder, {}),
        .codexOptions = valueOr<std::string>(object, "codexOptions", decoder, {}),
        .usesOAuth = valueOr<bool>(object, "usesOAuth", decoder, false),
    };
}

std::string CanonicalMCPServer::fileText() const
{
    return JSONText::pretty(toJSON(), JSONText::Slashes::unescaped);
}

CanonicalMCPServer CanonicalMCPServer::fromFileText(std::string_view text, std::string_view what)
{
    // Parsing stands outside the try because it is given the name itself; fromJSON is not, so its
    // decoding errors are caught and reworded. With "a.json" as the name, the message becomes
    // "a.json could not be read: " and the decoder's own words.
    const auto document = JSONText::parse(text, what);
    try {
        return fromJSON(document);
    } catch (const DecodingError& error) {
        throw DecodingError(std::string(what) + " could not be read: " + error.what());
    }
}

} // namespace velmo

// Feeds in every member that operator== compares, one after another into a single seed, so equal
// servers give equal hashes, as unordered containers require.
std::size_t std::hash<velmo::CanonicalMCPServer>::operator()(
    const velmo::CanonicalMCPServer& server) const noexcept
{
    using velmo::HashCombine::add;
    std::size_t seed = 0;
    add(seed, server.id.text());
    add(seed, server.name);
    add(seed, server.transport);
    add(seed, server.command);
    add(seed, server.arguments);
    add(seed, server.url);
    add(seed, server.workingDirectory);
    add(seed, server.enabled);
    add(seed, server.environment);
    add(seed, server.forwardedEnvironmentVariables);
    add(seed, server.secretReferences);
    add(seed, server.secretBindings);
    add(seed, server.bearerTokenEnvironmentVariable);
    add(seed, server.headers);
    add(seed, server.sourceClients);
    // The time point goes in as its tick count, since std::hash covers no time points before
    // C++26.
    add(seed, server.importedAt.time_since_epoch().count());
    add(seed, server.disabledTools);
    add(seed, server.codexOptions);
    add(seed, server.usesOAuth);
    return seed;
}
