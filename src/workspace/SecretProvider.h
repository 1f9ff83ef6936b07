#pragma once

#include "workspace/RawValueEnum.h"

#include <optional>
#include <string>
#include <string_view>

namespace velmo {

// The service that issued an API key.
enum class SecretProvider { openAI, anthropic, cloudflare, github, google, perplexity, xai, custom };

template <>
struct RawValueTable<SecretProvider> {
    static constexpr std::array entries{
        std::pair{SecretProvider::openAI, std::string_view{"OpenAI"}},
        std::pair{SecretProvider::anthropic, std::string_view{"Anthropic"}},
        std::pair{SecretProvider::cloudflare, std::string_view{"Cloudflare"}},
        std::pair{SecretProvider::github, std::string_view{"GitHub"}},
        std::pair{SecretProvider::google, std::string_view{"Google Gemini"}},
        std::pair{SecretProvider::perplexity, std::string_view{"Perplexity"}},
        std::pair{SecretProvider::xai, std::string_view{"xAI"}},
        std::pair{SecretProvider::custom, std::string_view{"Custom"}},
    };
};

namespace SecretProviders {

// Guesses the provider from a variable or secret name ("OPENAI_API_KEY" is
// OpenAI). Plain substring tests on the upper-cased name, first rule wins.
SecretProvider infer(std::string_view name);

// The provider's key-management page; none for custom keys.
std::optional<std::string> dashboardURL(SecretProvider provider);
// Label of the button that opens that page.
std::string dashboardName(SecretProvider provider);

} // namespace SecretProviders
} // namespace velmo
