#include "store/SecretFormatCheck.h"

#include "platform/PlatformTerms.h"
#include "platform/Text.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace velmo {
namespace {

constexpr std::string_view openAIPrefix = "sk-";
constexpr std::string_view anthropicPrefix = "sk-ant-";
// Classic personal access, OAuth access, user-to-server, server-to-server,
// refresh and fine-grained personal access tokens.
constexpr std::array<std::string_view, 6> gitHubPrefixes{"ghp_", "gho_", "ghu_", "ghs_", "ghr_", "github_pat_"};

constexpr std::size_t shortestPlausibleKey = 12;

bool containsBlankOrLineBreak(std::string_view text)
{
    const auto scalars = Text::codePoints(text);
    return std::any_of(scalars.begin(), scalars.end(),
                       [](char32_t scalar) { return Text::isSpaceSeparator(scalar) || Text::isLineBreak(scalar); });
}

// "a, b, or c".
std::string listedWithOr()
{
    std::string listed;
    for (std::size_t index = 0; index < gitHubPrefixes.size(); ++index) {
        if (index > 0)
            listed += ", ";
        if (index + 1 == gitHubPrefixes.size())
            listed += "or ";
        listed += gitHubPrefixes[index];
    }
    return listed;
}

SecretFormatCheck needsReview(std::string message)
{
    return {SecretValidationStatus::needsReview, std::move(message)};
}

} // namespace

SecretFormatCheck SecretFormatCheck::localValidationResult(const std::optional<std::string>& value,
                                                           SecretProvider provider)
{
    const std::string trimmed = value ? Text::trimmed(*value) : std::string();
    if (trimmed.empty())
        return {SecretValidationStatus::missing, PlatformTerms::localize("No value found in macOS Keychain.")};
    if (Text::characterCount(trimmed) < shortestPlausibleKey || containsBlankOrLineBreak(trimmed))
        return needsReview("Value is present, but its format looks unusual.");
    // The Anthropic prefix begins with the OpenAI one, so each provider is
    // held to its own prefix only.
    if (provider == SecretProvider::openAI && !trimmed.starts_with(openAIPrefix))
        return needsReview("Value is present, but OpenAI keys usually start with " + std::string(openAIPrefix) + ".");
    if (provider == SecretProvider::anthropic && !trimmed.starts_with(anthropicPrefix))
        return needsReview("Value is present, but Anthropic keys usually start with " + std::string(anthropicPrefix) +
                           ".");
    if (provider == SecretProvider::github &&
        std::none_of(gitHubPrefixes.begin(), gitHubPrefixes.end(),
                     [&](std::string_view prefix) { return trimmed.starts_with(prefix); }))
        return needsReview("Value is present, but GitHub tokens usually start with " + listedWithOr() + ".");
    return {SecretValidationStatus::valid, "Value is present and passes local format checks."};
}

} // namespace velmo
