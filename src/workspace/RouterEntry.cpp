/*
 * Compares each argument as a whole, so "--router=1" does not match.
 */
#include "workspace/RouterEntry.h"

#include <algorithm>

namespace velmo {

bool isRouterEntry(const std::vector<std::string>& arguments) {
    return std::find(arguments.begin(), arguments.end(), routerArgument) != arguments.end();
}

} // namespace velmo
