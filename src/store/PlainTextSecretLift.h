#pragma once

#include "workspace/CanonicalMCPServer.h"

#include <functional>
#include <string>

namespace velmo {

class KeychainSecretStore;

// The definition with every credential it still holds in plain text (a
// sensitive variable, header or argument, by the import's rules) saved in
// `keyring` and referred to instead, so that no value reaches
// servers/*.json. A different value already stored under a name is never
// replaced: the credential takes a name of its own, bound to its variable.
// `onSaved` hears each keyring name saved, in order. Throws when the
// keyring refuses; then nothing is to be written. Keyring calls may wait
// for an unlock prompt: never call it while holding the workspace lock.
CanonicalMCPServer liftPlainTextSecretsIntoKeyring(const CanonicalMCPServer& definition,
                                                   const KeychainSecretStore& keyring,
                                                   const std::function<void(const std::string& keyringName)>& onSaved = {});

} // namespace velmo
