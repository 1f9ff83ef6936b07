#pragma once

#include "workspace/CanonicalMCPServer.h"

#include <map>
#include <string>

namespace velmo {

// Credentials a definition holds in its plain environment (written by hand,
// or left by an older import): a sensitive variable name by the import's
// rules and a value that is no reference. No client file ever receives
// such a value: the server gets a launcher entry, the launcher passes the
// value on, and the store moves it into the keyring when it loads the
// definition.
namespace PlainTextCredentials {

// Those variables of the server's environment, with their values.
std::map<std::string, std::string> of(const CanonicalMCPServer& server);

// The server's environment without them: what a client entry may hold.
std::map<std::string, std::string> settingsOf(const CanonicalMCPServer& server);

// Whether the server is started with a secret: an effective keyring
// binding or a plain-text credential.
bool startsWithSecrets(const CanonicalMCPServer& server);

} // namespace PlainTextCredentials
} // namespace velmo
