/*
 * Pins how a provider is guessed from the name of a secret, and what each provider offers as
 * dashboard link, label and raw value. The guess ends in custom when nothing matches, and custom
 * is also the one provider without a dashboard link.
 */
#include "workspace/SecretProvider.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

TEST(SecretProviderTests, guessTakesTheFirstRuleThatHolds)
{
    struct Row {
        const char* name;
        SecretProvider expected;
    };
    // Order matters where a name fits two rules: openai_github_token goes to openAI and
    // CLAUDE_CLOUDFLARE_KEY to anthropic. Case is ignored. Matching is by substring where
    // MAXAIR_TOKEN reaches xai through the letters XAI inside it, but gh_token with a suffix, as
    // in GH_TOKEN_2, no longer matches.
    const Row rows[] = {
        {"OPENAI_API_KEY", SecretProvider::openAI},
        {"openai_github_token", SecretProvider::openAI},
        {"ANTHROPIC_API_KEY", SecretProvider::anthropic},
        {"CLAUDE_CLOUDFLARE_KEY", SecretProvider::anthropic},
        {"CLOUDFLARE_API_TOKEN", SecretProvider::cloudflare},
        {"GITHUB_PERSONAL_ACCESS_TOKEN", SecretProvider::github},
        {"gh_token", SecretProvider::github},
        {"GH_TOKEN_2", SecretProvider::custom},
        {"GEMINI_API_KEY", SecretProvider::google},
        {"GOOGLE_API_KEY", SecretProvider::google},
        {"PERPLEXITY_API_KEY", SecretProvider::perplexity},
        {"GROK_KEY", SecretProvider::xai},
        {"MAXAIR_TOKEN", SecretProvider::xai},
        {"BRAVE_API_KEY", SecretProvider::custom},
        {"", SecretProvider::custom},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(SecretProviders::infer(row.name), row.expected);
    }
}

TEST(SecretProviderTests, everyProviderButCustomHasASecureDashboard)
{
    for (const auto provider : allCases<SecretProvider>()) {
        SCOPED_TRACE(std::string(rawValue(provider)));
        const auto url = SecretProviders::dashboardURL(provider);
        EXPECT_EQ(url.has_value(), provider != SecretProvider::custom);
        // The check above does not stop the test, so an absent link must not be dereferenced here.
        if (url) {
            EXPECT_TRUE(url->starts_with("https://"));
        }
    }
    EXPECT_EQ(SecretProviders::dashboardURL(SecretProvider::github), "https://github.com/settings/tokens");
}

TEST(SecretProviderTests, dashboardLabels)
{
    EXPECT_EQ(SecretProviders::dashboardName(SecretProvider::openAI), "OpenAI dashboard");
    EXPECT_EQ(SecretProviders::dashboardName(SecretProvider::anthropic), "Claude Console");
    EXPECT_EQ(SecretProviders::dashboardName(SecretProvider::google), "Google AI Studio");
    EXPECT_EQ(SecretProviders::dashboardName(SecretProvider::xai), "xAI Console");
    EXPECT_EQ(SecretProviders::dashboardName(SecretProvider::custom), "Custom dashboard");
}

TEST(SecretProviderTests, rawValuesConvertBackExactly)
{
    // A new provider makes this fail on purpose visibly, and an empty list cannot let the loop
    // below pass without checking anything.
    EXPECT_EQ(allCases<SecretProvider>().size(), 8u);
    for (const auto provider : allCases<SecretProvider>())
        EXPECT_EQ(fromRawValue<SecretProvider>(rawValue(provider)), provider);
    // The raw value is the full display form with its exact case, so the enumerator's own name
    // "google" is not accepted.
    EXPECT_EQ(fromRawValue<SecretProvider>("Google Gemini"), SecretProvider::google);
    EXPECT_EQ(fromRawValue<SecretProvider>("google"), std::nullopt);
    EXPECT_EQ(fromRawValue<SecretProvider>("xAI"), SecretProvider::xai);
}

} // namespace
} // namespace velmo
