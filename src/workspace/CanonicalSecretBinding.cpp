/*
 * Converts a keyring name and its variable name to JSON and back under the same two keys, and
 * hashes both, in step with the defaulted operator==.
 */
#include "workspace/CanonicalSecretBinding.h"

#include "workspace/HashCombine.h"
#include "workspace/JSONCoding.h"

namespace velmo {

nlohmann::json CanonicalSecretBinding::toJSON() const
{
    return nlohmann::json{{"environmentName", environmentName}, {"keychainName", keychainName}};
}

CanonicalSecretBinding CanonicalSecretBinding::fromJSON(const nlohmann::json& value)
{
    const auto& object = JSONFields::requireObject(value, "A secret binding");
    const JSONDecoder decoder;
    // The values are positional and follow the member order, keyring name first; swapped, they
    // would still compile, as both are strings.
    return CanonicalSecretBinding{JSONFields::required<std::string>(object, "keychainName", decoder),
                                  JSONFields::required<std::string>(object, "environmentName", decoder)};
}

} // namespace velmo

std::size_t std::hash<velmo::CanonicalSecretBinding>::operator()(
    const velmo::CanonicalSecretBinding& binding) const noexcept
{
    std::size_t seed = 0;
    velmo::HashCombine::add(seed, binding.keychainName);
    velmo::HashCombine::add(seed, binding.environmentName);
    return seed;
}
