/*
 * Builds a list identity that tells apart several bindings of one server.
 */
#include "workspace/SecretServerUsage.h"

namespace velmo {

std::string SecretServerUsage::id() const
{
    return serverID.text() + "-" + keychainName + "-" + environmentName;
}

} // namespace velmo
