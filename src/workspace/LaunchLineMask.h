#pragma once

#include <string>
#include <string_view>

namespace velmo::LaunchLineMask {

// A launch line as it may be shown: every value a credential name
// introduces is masked ("--api-key ••••", "GITHUB_TOKEN=••••"), the word
// after a credential flag (or after the scheme of an Authorization header,
// "Authorization: Bearer ••••") and the value of NAME=value or --flag=value
// alike, and so are a URL's password ("postgresql://admin:••••@db/app")
// and its credential query parameters. Flags that name a path to a
// credential ("--token-file") keep their value, and a path, URL or package
// ("/srv/token-service/index.js") names no flag.
// The configuration tab, the row's tooltips and the failure sentences that
// quote a launch line all show it through here.
std::string masked(std::string_view line);

} // namespace velmo::LaunchLineMask
