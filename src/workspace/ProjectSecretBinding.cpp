/*
 * Converts project bindings to and from JSON and sorts lists of them. Names are normalised only on
 * reading from JSON; toJSON, id and the sort use the fields as they stand, so a binding filled in
 * by code keeps its case and spaces.
 */
#include "workspace/ProjectSecretBinding.h"

#include "platform/Text.h"

#include <algorithm>

namespace velmo {
namespace {

std::string normalizedName(std::string_view name)
{
    return Text::uppercased(Text::trimmed(name));
}

// Bindings of one variable order by keyring item; otherwise by variable.
bool comesBefore(const ProjectSecretBinding& first, const ProjectSecretBinding& second)
{
    if (first.environmentName == second.environmentName)
        return Text::localizedCaseInsensitiveCompare(first.keychainName, second.keychainName) < 0;
    return Text::localizedCaseInsensitiveCompare(first.environmentName, second.environmentName) < 0;
}

} // namespace

std::string ProjectSecretBinding::id() const
{
    return keychainName + "-" + environmentName;
}

nlohmann::json ProjectSecretBinding::toJSON(const JSONEncoder& encoder) const
{
    // Each inner list pairs a text with a value, which makes nlohmann build an object rather than
    // an array.
    return nlohmann::json{
        {"keychainName", keychainName},
        {"environmentName", environmentName},
        {"createdAt", encoder.encodeDate(createdAt)},
    };
}

ProjectSecretBinding ProjectSecretBinding::fromJSON(const nlohmann::json& json, const JSONDecoder& decoder)
{
    const auto& object = JSONFields::requireObject(json, "The project binding");
    ProjectSecretBinding binding;
    const auto keychainName = JSONFields::required<std::string>(object, "keychainName", decoder);
    // The fallback is the text as read, and both names are normalised afterwards:
    // {"keychainName":" api_key "} gives API_KEY for both.
    const auto environmentName = JSONFields::valueOr<std::string>(object, "environmentName", decoder, keychainName);
    binding.keychainName = normalizedName(keychainName);
    binding.environmentName = normalizedName(environmentName);
    // Without a stored date the member's default stays, which is the moment of this read.
    binding.createdAt = JSONFields::valueOr<Dates::TimePoint>(object, "createdAt", decoder, binding.createdAt);
    return binding;
}

void ProjectSecretBinding::sortInBindingOrder(std::vector<ProjectSecretBinding>& bindings)
{
    std::stable_sort(bindings.begin(), bindings.end(), comesBefore);
}

} // namespace velmo
