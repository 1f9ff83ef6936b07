#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace velmo::URLCredentials {

// A credential written into a URL, where it stands in the text.
struct Credential {
    std::string name;  // "password" for the URL's password, else the query parameter's name
    std::size_t start; // its value's first byte
    std::size_t end;   // just past its value's last byte
};

// The credentials of the URL written in `text`, in order and as written:
// its password ("postgresql://admin:pw@db/app"), from the first ':' of the
// user information after "://" to its last '@', then the non-empty values
// of the query parameters whose names hold a credential ("?team=a&token=t",
// CredentialNames::holdsCredential). A value that refers to a secret
// ("${TOKEN}", plain or percent-escaped) is none. None when the text holds
// no "://".
std::vector<Credential> in(std::string_view text);

} // namespace velmo::URLCredentials
