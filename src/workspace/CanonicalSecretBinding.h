#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace velmo {

// One keyring secret given to a server under a chosen variable name. An
// environment name "header:<Name>" sends the secret as that HTTP header.
struct CanonicalSecretBinding {
    std::string keychainName;
    std::string environmentName;

    static constexpr std::string_view headerPrefix = "header:";

    bool operator==(const CanonicalSecretBinding&) const = default;

    nlohmann::json toJSON() const;
    // Both keys are required; throws DecodingError otherwise.
    static CanonicalSecretBinding fromJSON(const nlohmann::json& value);
};

} // namespace velmo

template <>
struct std::hash<velmo::CanonicalSecretBinding> {
    std::size_t operator()(const velmo::CanonicalSecretBinding& binding) const noexcept;
};
