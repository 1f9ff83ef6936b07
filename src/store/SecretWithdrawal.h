#pragma once

#include "store/StoreEnvironment.h"
#include "workspace/CanonicalMCPServer.h"
#include "workspace/ManagedProject.h"

#include <string>
#include <vector>

namespace velmo {

// How a secret leaves the projects that bind it. Either way its value
// leaves their env files, also when another key of the project is missing
// and the file is otherwise left alone.
enum class SecretWithdrawal {
    keepBindings,   // the secret is deleted: the project then reports it missing
    removeBindings, // the secret is detached from the project
};

// Resyncs every project that binds the keyring name (any case) after the
// withdrawal; returns the whole list, saved when a project changed. Runs in
// the background: it reads the keyring.
std::vector<ManagedProject> withdrawSecretFromProjects(const StoreEnvironment& environment, const std::string& name,
                                                       SecretWithdrawal withdrawal);

// Takes the project's bindings matching both names (any case) out, syncs
// it and makes sure the variable has left its env file, unless another
// binding still provides it.
ManagedProject detachFromProject(const StoreEnvironment& environment, const ManagedProject& project,
                                 const std::string& keychainName, const std::string& environmentName);

// Drops the server's bindings of the keyring name and the references they
// and the name itself provided, unless a remaining binding still provides
// the variable.
void removeSecretFromServer(CanonicalMCPServer& server, const std::string& name);

// The keyring as a project sync reads it.
std::optional<std::string> keychainValue(const std::string& name);

} // namespace velmo
