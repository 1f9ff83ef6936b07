#pragma once

// The records QML reads, each as a map of its fields (the same names as
// the C++ members; computed texts under their own names). A list model's
// roles are its record's fields.
#include "adapters/ClientDeploymentPreview.h"
#include "adapters/ClientDriftDiff.h"
#include "adapters/ClientSyncRecord.h"
#include "discovery/OnboardingImportProgress.h"
#include "discovery/OnboardingImportSummary.h"
#include "discovery/OnboardingPreview.h"
#include "libraries/CanonicalProfile.h"
#include "libraries/InstructionTarget.h"
#include "router/ContextSavingsEstimate.h"
#include "router/RoutedActivityEntry.h"
#include "router/SavingsSnapshot.h"
#include "secrets/SecurityAuditService.h"
#include "workspace/ActivityEvent.h"
#include "workspace/AgentClient.h"
#include "workspace/CanonicalWorkspaceSummary.h"
#include "workspace/CodexDeploymentPreview.h"
#include "workspace/ConfigurationConflict.h"
#include "workspace/DiscoveredSkill.h"
#include "workspace/DiscoverySummary.h"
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
#include "workspace/WorkspaceIssue.h"

#include <QByteArrayList>
#include <QVariant>
#include <QVariantMap>
#include <span>
#include <type_traits>

namespace velmo::BridgeRecords {

// One field of a record as QML reads it.
template <class Record>
struct Field {
    const char* name;
    QVariant (*read)(const Record&);
};

// The fields of a record type, in a fixed order; specialised for each type
// listed below.
template <class Record>
std::span<const Field<Record>> fields();

template <class Record>
struct IsRecord : std::false_type {};

#define VELMO_BRIDGE_RECORD(Record)                  \
    template <>                                      \
    std::span<const Field<Record>> fields<Record>(); \
    template <>                                      \
    struct IsRecord<Record> : std::true_type {};
VELMO_BRIDGE_RECORD(MCPServer)
VELMO_BRIDGE_RECORD(MCPTool)
VELMO_BRIDGE_RECORD(AgentClient)
VELMO_BRIDGE_RECORD(ManagedSecret)
VELMO_BRIDGE_RECORD(ManagedProject)
VELMO_BRIDGE_RECORD(ManagedPrompt)
VELMO_BRIDGE_RECORD(ManagedSkill)
VELMO_BRIDGE_RECORD(MarketplaceSkill)
VELMO_BRIDGE_RECORD(ActivityEvent)
VELMO_BRIDGE_RECORD(WorkspaceIssue)
VELMO_BRIDGE_RECORD(ConfigurationConflict)
VELMO_BRIDGE_RECORD(CanonicalProfile)
VELMO_BRIDGE_RECORD(SecurityAuditReport)
VELMO_BRIDGE_RECORD(SecurityAuditFinding)
VELMO_BRIDGE_RECORD(PromptVariant)
VELMO_BRIDGE_RECORD(PromptVersion)
VELMO_BRIDGE_RECORD(ProjectSecretBinding)
VELMO_BRIDGE_RECORD(SkillClientCompatibility)
VELMO_BRIDGE_RECORD(ClientDeploymentPreview)
VELMO_BRIDGE_RECORD(CodexDeploymentPreview)
VELMO_BRIDGE_RECORD(ClientSyncRecord)
VELMO_BRIDGE_RECORD(ClientDriftDiff)
VELMO_BRIDGE_RECORD(CanonicalWorkspaceSummary)
VELMO_BRIDGE_RECORD(DiscoverySummary)
VELMO_BRIDGE_RECORD(OnboardingPreview)
VELMO_BRIDGE_RECORD(DiscoveredSkill)
VELMO_BRIDGE_RECORD(OnboardingImportProgress)
VELMO_BRIDGE_RECORD(OnboardingImportSummary)
VELMO_BRIDGE_RECORD(SkillDetail)
VELMO_BRIDGE_RECORD(SkillMetadataField)
VELMO_BRIDGE_RECORD(SkillClientDeployment)
VELMO_BRIDGE_RECORD(SkillURLInstallStatus)
VELMO_BRIDGE_RECORD(InstructionTarget)
VELMO_BRIDGE_RECORD(RoutedActivityEntry)
VELMO_BRIDGE_RECORD(SavingsSnapshot)
VELMO_BRIDGE_RECORD(ContextSavingsEstimate)
VELMO_BRIDGE_RECORD(SecretServerUsage)
VELMO_BRIDGE_RECORD(SecretProjectUsage)
#undef VELMO_BRIDGE_RECORD

template <class T>
concept Declared = IsRecord<T>::value;

template <Declared Record>
QVariantMap toMap(const Record& record) {
    QVariantMap map;
    for (const Field<Record>& field : fields<Record>()) map.insert(QString::fromLatin1(field.name), field.read(record));
    return map;
}

// What tells two records of a type apart: its id, or for an instruction
// target its client's name.
template <Declared Record>
auto key(const Record& record) {
    if constexpr (requires { record.id(); })
        return record.id();
    else if constexpr (requires { record.id; })
        return record.id;
    else
        return record.clientName;
}

// Whether two records show alike: by their own equality, else field by field.
template <Declared Record>
bool showAlike(const Record& a, const Record& b) {
    if constexpr (requires { a == b; })
        return a == b;
    else
        return toMap(a) == toMap(b);
}

// The role names of a record's list model, in the order of its fields.
template <Declared Record>
QByteArrayList roleNames() {
    QByteArrayList names;
    for (const Field<Record>& field : fields<Record>()) names.append(QByteArray(field.name));
    return names;
}

} // namespace velmo::BridgeRecords
