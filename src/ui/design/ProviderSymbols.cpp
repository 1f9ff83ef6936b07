/*
 * Maps each provider to a string literal, so the returned view stays valid for the program's whole
 * run.
 */
#include "ui/design/ProviderSymbols.h"

namespace velmo::ProviderSymbols {

std::string_view symbol(SecretProvider provider) {
    switch (provider) {
    case SecretProvider::openAI:
        return "sparkle.magnifyingglass";
    case SecretProvider::anthropic:
        return "brain.head.profile";
    case SecretProvider::cloudflare:
        return "cloud.fill";
    case SecretProvider::github:
        return "curlybraces.square";
    case SecretProvider::google:
        return "diamond.fill";
    case SecretProvider::perplexity:
        return "network";
    case SecretProvider::xai:
        return "xmark.seal.fill";
    case SecretProvider::custom:
        return "key.fill";
    }
    // Reached only by a value outside the listed cases; without a default label, compilers can
    // warn about an unhandled enumerator.
    return "key.fill";
}

} // namespace velmo::ProviderSymbols
