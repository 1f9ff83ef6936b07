// A key's provider shows one symbol wherever the key appears: the key
// screens and the Overview's search results read the same table.
#include "ui/design/ProviderSymbols.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

TEST(ProviderSymbols, EachProviderHasItsSymbol) {
    const struct {
        SecretProvider provider;
        const char* symbol;
    } rows[] = {
        {SecretProvider::openAI, "sparkle.magnifyingglass"}, {SecretProvider::anthropic, "brain.head.profile"},
        {SecretProvider::cloudflare, "cloud.fill"},          {SecretProvider::github, "curlybraces.square"},
        {SecretProvider::google, "diamond.fill"},            {SecretProvider::perplexity, "network"},
        {SecretProvider::xai, "xmark.seal.fill"},            {SecretProvider::custom, "key.fill"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.symbol);
        EXPECT_EQ(ProviderSymbols::symbol(row.provider), row.symbol);
    }
}

} // namespace
} // namespace velmo
