/*
 * Guesses which service issued a key from its name alone, and maps each service to a key page and
 * a button label. The functions keep no state and meet only in the enum value, so the result of
 * infer can be passed straight to the two dashboard functions. A name that matches no rule becomes
 * custom, which has a label but no page.
 */
#include "workspace/SecretProvider.h"

#include "platform/Text.h"

namespace velmo::SecretProviders {

SecretProvider infer(std::string_view name)
{
    const auto upper = Text::uppercased(name);
    const auto contains = [&upper](std::string_view part) { return upper.find(part) != std::string::npos; };
    // Earlier rules win: a CLAUDE_CLOUDFLARE_KEY is an Anthropic key.
    if (contains("OPENAI"))
        return SecretProvider::openAI;
    if (contains("ANTHROPIC") || contains("CLAUDE"))
        return SecretProvider::anthropic;
    if (contains("CLOUDFLARE"))
        return SecretProvider::cloudflare;
    // GH_TOKEN must be the whole name: "gh_token" matches after upper-casing, but "MY_GH_TOKEN"
    // falls through to custom.
    if (contains("GITHUB") || upper == "GH_TOKEN")
        return SecretProvider::github;
    if (contains("GEMINI") || contains("GOOGLE"))
        return SecretProvider::google;
    if (contains("PERPLEXITY"))
        return SecretProvider::perplexity;
    if (contains("XAI") || contains("GROK"))
        return SecretProvider::xai;
    return SecretProvider::custom;
}

std::optional<std::string> dashboardURL(SecretProvider provider)
{
    switch (provider) {
    case SecretProvider::openAI:
        return "https://platform.openai.com/api-keys";
    case SecretProvider::anthropic:
        return "https://console.anthropic.com/settings/keys";
    case SecretProvider::cloudflare:
        return "https://dash.cloudflare.com/profile/api-tokens";
    case SecretProvider::github:
        return "https://github.com/settings/tokens";
    case SecretProvider::google:
        return "https://aistudio.google.com/app/apikey";
    case SecretProvider::perplexity:
        return "https://console.perplexity.ai/";
    case SecretProvider::xai:
        return "https://console.x.ai/home";
    case SecretProvider::custom:
        return std::nullopt;
    }
    // Reached only by a value outside the enumerators; callers then get no page, as for custom.
    return std::nullopt;
}

std::string dashboardName(SecretProvider provider)
{
    switch (provider) {
    case SecretProvider::anthropic:
        return "Claude Console";
    case SecretProvider::google:
        return "Google AI Studio";
    case SecretProvider::xai:
        return "xAI Console";
    // These labels come from the raw value, so github gives "GitHub dashboard".
    case SecretProvider::openAI:
    case SecretProvider::cloudflare:
    case SecretProvider::github:
    case SecretProvider::perplexity:
    case SecretProvider::custom:
        return std::string(rawValue(provider)) + " dashboard";
    }
    return std::string(rawValue(provider)) + " dashboard";
}

} // namespace velmo::SecretProviders
