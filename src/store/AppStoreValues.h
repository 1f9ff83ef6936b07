#pragma once

// The types of the store's presented values, gathered for AppStore.h and
// the bridge that exposes them. Maps have an alias so that a row of the
// field table can name them (a type with a comma cannot be a macro argument).

#include "adapters/ClientDeploymentPreview.h"
#include "adapters/ClientDriftDiff.h"
#include "adapters/ClientSyncRecord.h"
#include "discovery/OnboardingImportProgress.h"
#include "discovery/OnboardingImportSummary.h"
#include "discovery/OnboardingPreview.h"
#include "libraries/CanonicalProfile.h"
#include "libraries/InstructionTarget.h"
#include "platform/Dates.h"
#include "platform/UUID.h"
#include "workspace/ClientRoutingMode.h"
#include "router/ContextSavingsEstimate.h"
#include "router/RoutedActivityEntry.h"
#include "router/SavingsSnapshot.h"
#include "secrets/SecretReminderService.h"
#include "secrets/SecurityAuditService.h"
#include "store/LegalDocument.h"
#include "store/SupportRequestCategory.h"
#include "workspace/ActivityEvent.h"
#include "workspace/AgentClient.h"
#include "workspace/AppSection.h"
#include "workspace/CanonicalWorkspaceSummary.h"
#include "workspace/CodexDeploymentPreview.h"
#include "workspace/ConfigurationConflict.h"
#include "workspace/DiscoverySummary.h"
#include "workspace/InventoryStates.h"
#include "workspace/MCPServer.h"
#include "workspace/ManagedProject.h"
#include "workspace/ManagedPrompt.h"
#include "workspace/ManagedSecret.h"
#include "workspace/ManagedSkill.h"
#include "workspace/MarketplaceSkill.h"
#include "workspace/SecretProjectUsage.h"
#include "workspace/SecretServerUsage.h"
#include "workspace/SkillDetail.h"
#include "workspace/SkillURLInstallStatus.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace velmo {

using ServerHealthCheckPhases = std::map<UUID, ServerHealthCheckPhase>;
using ClientRoutingModes = std::map<std::string, ClientRoutingMode>;  // by client name
using ClientSyncRecords = std::map<std::string, ClientSyncRecord>;    // by client name
using ClientDriftDiffs = std::map<std::string, ClientDriftDiff>;      // by client name
using BackupCounts = std::map<std::string, std::int64_t>;             // by client name
using SecretServerUsages = std::map<std::string, std::vector<SecretServerUsage>>;   // by secret name
using SecretProjectUsages = std::map<std::string, std::vector<SecretProjectUsage>>; // by secret name

namespace AppStoreValues {

// The summary shown before the workspace was first read: the default root,
// nothing counted, no client imported.
CanonicalWorkspaceSummary initialWorkspaceSummary();

} // namespace AppStoreValues
} // namespace velmo
