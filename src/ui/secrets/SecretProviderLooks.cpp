/*
 * Maps each key provider to its fixed looks: a starting variable name, an accent colour and a
 * dashboard button title. The functions keep no state, and isPresetVariable() is derived from
 * presetVariable(), so a changed preset is recognised without a second list.
 */
#include "ui/secrets/SecretProviderLooks.h"

#include "workspace/RawValueEnum.h"

namespace velmo::SecretProviderLooks {

std::string_view presetVariable(SecretProvider provider) {
    // The switch has no default, so compilers that check enum switches can point out a provider
    // added without a case. The return after it serves values outside the enum.
    switch (provider) {
    case SecretProvider::openAI:
        return "OPENAI_API_KEY";
    case SecretProvider::anthropic:
        return "ANTHROPIC_API_KEY";
    case SecretProvider::cloudflare:
        return "CLOUDFLARE_API_TOKEN";
    case SecretProvider::github:
        return "GITHUB_TOKEN";
    case SecretProvider::google:
        return "GEMINI_API_KEY";
    case SecretProvider::perplexity:
        return "PERPLEXITY_API_KEY";
    case SecretProvider::xai:
        return "XAI_API_KEY";
    case SecretProvider::custom:
        return "";
    }
    return "";
}

bool isPresetVariable(std::string_view name) {
    // The match is exact and case-sensitive: "GITHUB_TOKEN" is a preset, "github_token" is not. An
    // empty name matches through custom.
    for (const SecretProvider provider : allCases<SecretProvider>())
        if (presetVariable(provider) == name) return true;
    return false;
}

Tint tint(SecretProvider provider) {
    // Each result sets either a role or the three components, never both; a role leaves the
    // components at 0, which does not mean black.
    switch (provider) {
    case SecretProvider::openAI:
        return {.themeRole = "accentBright"};
    case SecretProvider::anthropic:
        return {.red = 0.95, .green = 0.64, .blue = 0.40};
    case SecretProvider::cloudflare:
        return {.red = 1.00, .green = 0.56, .blue = 0.14};
    case SecretProvider::github:
        return {.red = 0.72, .green = 0.74, .blue = 0.82};
    case SecretProvider::google:
        return {.red = 0.28, .green = 0.63, .blue = 0.96};
    case SecretProvider::perplexity:
        return {.red = 0.28, .green = 0.78, .blue = 0.76};
    case SecretProvider::xai:
        return {.themeRole = "primaryText"};
    case SecretProvider::custom:
        return {.themeRole = "healthy"};
    }
    return {.themeRole = "healthy"};
}

std::optional<std::string> dashboardButtonTitle(SecretProvider provider) {
    // The title depends on the URL, so no button is offered that has no page to open.
    if (!SecretProviders::dashboardURL(provider)) return std::nullopt;
    return "Open " + SecretProviders::dashboardName(provider);
}

} // namespace velmo::SecretProviderLooks
