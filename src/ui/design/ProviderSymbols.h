#pragma once

#include "workspace/SecretProvider.h"

#include <string_view>

namespace velmo::ProviderSymbols {

// The symbol of a key's provider, the same in every row, tile, menu and
// search result that shows the key.
std::string_view symbol(SecretProvider provider);

} // namespace velmo::ProviderSymbols
