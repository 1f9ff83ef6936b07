#pragma once

#include "workspace/CanonicalMCPServer.h"

#include <functional>
#include <string>

namespace velmo {

// The definition with every credential it still holds in plain text (a
// sensitive variable, header or argument, by the import's rules) saved in
// the keyring and referred to instead, so that no value reaches
// servers/*.json. A different value already stored under a name is never
// replaced: the credential takes a name of its own, bound to its variable.
// `onSaved` hears each keyring name saved, in order. Throws when the
// keyring refuses; then nothing is to be written.
CanonicalMCPServer liftPlainTextSecretsIntoKeyring(const CanonicalMCPServer& definition,
                                                   const std::function<void(const std::string& keyringName)>& onSaved = {});

} // namespace velmo
