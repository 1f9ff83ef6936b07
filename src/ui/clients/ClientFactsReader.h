#pragma once

#include "ui/clients/ClientPresentedState.h"

namespace velmo {

class AppStore;
class AgentClient;

// The store's answers about one client, by its display name.
ClientFacts readClientFacts(const AppStore& store, const AgentClient& client);

} // namespace velmo
