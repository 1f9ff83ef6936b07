#include "ui/bridge/BridgeRecords.h"

#include "ui/bridge/BridgeValue.h"

namespace velmo::BridgeRecords {
namespace {

using BridgeValue::toVariant;

QVariant localized(const std::string& text) { return QString::fromStdString(PlatformTerms::localize(text)); }

} // namespace

template <>
std::span<const Field<MCPServer>> fields<MCPServer>() {
    static const Field<MCPServer> table[] = {
        {"id", [](const MCPServer& r) { return toVariant(r.id()); }},
        {"name", [](const MCPServer& r) { return toVariant(r.name); }},
        {"category", [](const MCPServer& r) { return toVariant(r.category); }},
        {"summary", [](const MCPServer& r) { return toVariant(r.summary); }},
        {"purposeDescription", [](const MCPServer& r) { return toVariant(r.purposeDescription()); }},
        {"command", [](const MCPServer& r) { return toVariant(r.command); }},
        {"isActive", [](const MCPServer& r) { return toVariant(r.isActive); }},
        {"health", [](const MCPServer& r) { return toVariant(r.health); }},
        {"assignedClients", [](const MCPServer& r) { return toVariant(r.assignedClients); }},
        {"transport", [](const MCPServer& r) { return toVariant(r.transport); }},
        {"workingDirectory", [](const MCPServer& r) { return toVariant(r.workingDirectory); }},
        {"sourceClients", [](const MCPServer& r) { return toVariant(r.sourceClients); }},
        {"secretNames", [](const MCPServer& r) { return toVariant(r.secretNames); }},
        {"isDiscovered", [](const MCPServer& r) { return toVariant(r.isDiscovered); }},
        {"tools", [](const MCPServer& r) { return toVariant(r.tools); }},
        {"lastCheckedAt", [](const MCPServer& r) { return toVariant(r.lastCheckedAt); }},
        {"startupMilliseconds", [](const MCPServer& r) { return toVariant(r.startupMilliseconds); }},
        {"healthDetail", [](const MCPServer& r) { return toVariant(r.healthDetail); }},
    };
    return table;
}

template <>
std::span<const Field<MCPTool>> fields<MCPTool>() {
    static const Field<MCPTool> table[] = {
        {"id", [](const MCPTool& r) { return toVariant(r.id()); }},
        {"name", [](const MCPTool& r) { return toVariant(r.name); }},
        {"summary", [](const MCPTool& r) { return toVariant(r.summary); }},
        {"enabled", [](const MCPTool& r) { return toVariant(r.enabled); }},
    };
    return table;
}

template <>
std::span<const Field<AgentClient>> fields<AgentClient>() {
    static const Field<AgentClient> table[] = {
        {"id", [](const AgentClient& r) { return toVariant(r.id()); }},
        {"name", [](const AgentClient& r) { return toVariant(r.name); }},
        {"symbol", [](const AgentClient& r) { return toVariant(r.symbol); }},
        {"version", [](const AgentClient& r) { return toVariant(r.version); }},
        {"scope", [](const AgentClient& r) { return toVariant(r.scope); }},
        {"configPath", [](const AgentClient& r) { return toVariant(r.configPath); }},
        {"serverCount", [](const AgentClient& r) { return toVariant(r.serverCount); }},
        {"state", [](const AgentClient& r) { return toVariant(r.state); }},
        {"syncState", [](const AgentClient& r) { return toVariant(r.syncState); }},
    };
    return table;
}

template <>
std::span<const Field<ManagedSecret>> fields<ManagedSecret>() {
    static const Field<ManagedSecret> table[] = {
        {"id", [](const ManagedSecret& r) { return toVariant(r.id); }},
        {"displayName", [](const ManagedSecret& r) { return toVariant(r.displayName); }},
        {"environmentName", [](const ManagedSecret& r) { return toVariant(r.environmentName); }},
        {"provider", [](const ManagedSecret& r) { return toVariant(r.provider); }},
        {"lifecycleEnvironment", [](const ManagedSecret& r) { return toVariant(r.lifecycleEnvironment); }},
        {"owner", [](const ManagedSecret& r) { return toVariant(r.owner); }},
        {"purpose", [](const ManagedSecret& r) { return toVariant(r.purpose); }},
        {"billingLabel", [](const ManagedSecret& r) { return toVariant(r.billingLabel); }},
        {"note", [](const ManagedSecret& r) { return toVariant(r.note); }},
        {"source", [](const ManagedSecret& r) { return toVariant(r.source); }},
        {"validationStatus", [](const ManagedSecret& r) { return toVariant(r.validationStatus); }},
        {"lastValidatedAt", [](const ManagedSecret& r) { return toVariant(r.lastValidatedAt); }},
        {"validationMessage", [](const ManagedSecret& r) { return toVariant(r.validationMessage); }},
        {"rotationIntervalDays", [](const ManagedSecret& r) { return toVariant(r.rotationIntervalDays); }},
        {"lastRotatedAt", [](const ManagedSecret& r) { return toVariant(r.lastRotatedAt); }},
        {"expiresAt", [](const ManagedSecret& r) { return toVariant(r.expiresAt); }},
        {"lastUsedAt", [](const ManagedSecret& r) { return toVariant(r.lastUsedAt); }},
    };
    return table;
}

template <>
std::span<const Field<ManagedProject>> fields<ManagedProject>() {
    static const Field<ManagedProject> table[] = {
        {"id", [](const ManagedProject& r) { return toVariant(r.id); }},
        {"name", [](const ManagedProject& r) { return toVariant(r.name); }},
        {"path", [](const ManagedProject& r) { return toVariant(r.path); }},
        {"lifecycleEnvironment", [](const ManagedProject& r) { return toVariant(r.lifecycleEnvironment); }},
        {"envFileName", [](const ManagedProject& r) { return toVariant(r.envFileName); }},
        {"keyBindingCount", [](const ManagedProject& r) { return toVariant(static_cast<std::int64_t>(r.keyBindings.size())); }},
        {"lastSyncedAt", [](const ManagedProject& r) { return toVariant(r.lastSyncedAt); }},
        {"lastSyncStatus", [](const ManagedProject& r) { return toVariant(r.lastSyncStatus); }},
        {"lastSyncMessage", [](const ManagedProject& r) { return toVariant(r.lastSyncMessage); }},
    };
    return table;
}

template <>
std::span<const Field<ManagedPrompt>> fields<ManagedPrompt>() {
    static const Field<ManagedPrompt> table[] = {
        {"id", [](const ManagedPrompt& r) { return toVariant(r.id); }},
        {"name", [](const ManagedPrompt& r) { return toVariant(r.name); }},
        {"summary", [](const ManagedPrompt& r) { return toVariant(r.summary); }},
        {"tags", [](const ManagedPrompt& r) { return toVariant(r.tags); }},
        {"scope", [](const ManagedPrompt& r) { return toVariant(r.scope); }},
        {"availableClients", [](const ManagedPrompt& r) { return toVariant(r.availableClients); }},
        {"favorite", [](const ManagedPrompt& r) { return toVariant(r.favorite); }},
        {"enabled", [](const ManagedPrompt& r) { return toVariant(r.enabled); }},
        {"usageCount", [](const ManagedPrompt& r) { return toVariant(r.usageCount); }},
        {"lastUsedAt", [](const ManagedPrompt& r) { return toVariant(r.lastUsedAt); }},
    };
    return table;
}

template <>
std::span<const Field<ManagedSkill>> fields<ManagedSkill>() {
    static const Field<ManagedSkill> table[] = {
        {"id", [](const ManagedSkill& r) { return toVariant(r.id()); }},
        {"name", [](const ManagedSkill& r) { return toVariant(r.name); }},
        {"summary", [](const ManagedSkill& r) { return toVariant(r.summary); }},
        {"scope", [](const ManagedSkill& r) { return toVariant(r.scope); }},
        {"source", [](const ManagedSkill& r) { return toVariant(r.source); }},
        {"clientCount", [](const ManagedSkill& r) { return toVariant(r.clientCount); }},
        {"enabled", [](const ManagedSkill& r) { return toVariant(r.enabled); }},
        {"installedAt", [](const ManagedSkill& r) { return toVariant(r.installedAt); }},
    };
    return table;
}

template <>
std::span<const Field<MarketplaceSkill>> fields<MarketplaceSkill>() {
    static const Field<MarketplaceSkill> table[] = {
        {"id", [](const MarketplaceSkill& r) { return toVariant(r.id); }},
        {"name", [](const MarketplaceSkill& r) { return toVariant(r.name); }},
        {"summary", [](const MarketplaceSkill& r) { return toVariant(r.summary); }},
        {"category", [](const MarketplaceSkill& r) { return toVariant(r.category); }},
        {"sourceName", [](const MarketplaceSkill& r) { return toVariant(r.sourceName); }},
        {"sourceURL", [](const MarketplaceSkill& r) { return toVariant(r.sourceURL); }},
        {"tags", [](const MarketplaceSkill& r) { return toVariant(r.tags); }},
        {"starsLabel", [](const MarketplaceSkill& r) { return toVariant(r.starsLabel); }},
        {"starsCount", [](const MarketplaceSkill& r) { return toVariant(r.starsCount); }},
    };
    return table;
}

template <>
std::span<const Field<ActivityEvent>> fields<ActivityEvent>() {
    static const Field<ActivityEvent> table[] = {
        {"id", [](const ActivityEvent& r) { return toVariant(r.id()); }},
        {"title", [](const ActivityEvent& r) { return localized(r.title); }},
        {"detail", [](const ActivityEvent& r) { return localized(r.detail); }},
        {"symbol", [](const ActivityEvent& r) { return toVariant(r.symbol); }},
        {"timestamp", [](const ActivityEvent& r) { return toVariant(r.timestamp); }},
    };
    return table;
}

template <>
std::span<const Field<WorkspaceIssue>> fields<WorkspaceIssue>() {
    static const Field<WorkspaceIssue> table[] = {
        {"id", [](const WorkspaceIssue& r) { return toVariant(r.id); }},
        {"title", [](const WorkspaceIssue& r) { return localized(r.title); }},
        {"detail", [](const WorkspaceIssue& r) { return localized(r.detail); }},
        {"symbol", [](const WorkspaceIssue& r) { return toVariant(r.symbol); }},
        {"category", [](const WorkspaceIssue& r) { return toVariant(r.category); }},
        {"actionTitle", [](const WorkspaceIssue& r) { return toVariant(r.actionTitle); }},
    };
    return table;
}

template <>
std::span<const Field<ConfigurationConflict>> fields<ConfigurationConflict>() {
    static const Field<ConfigurationConflict> table[] = {
        {"id", [](const ConfigurationConflict& r) { return toVariant(r.id()); }},
        {"existingClients", [](const ConfigurationConflict& r) { return toVariant(r.existingClients); }},
        {"incomingClient", [](const ConfigurationConflict& r) { return toVariant(r.incomingClient); }},
    };
    return table;
}

template <>
std::span<const Field<CanonicalProfile>> fields<CanonicalProfile>() {
    static const Field<CanonicalProfile> table[] = {
        {"id", [](const CanonicalProfile& r) { return toVariant(r.id); }},
        {"name", [](const CanonicalProfile& r) { return toVariant(r.name); }},
        {"summary", [](const CanonicalProfile& r) { return toVariant(r.summary); }},
        {"serverNames", [](const CanonicalProfile& r) { return toVariant(r.serverNames); }},
        {"isActive", [](const CanonicalProfile& r) { return toVariant(r.isActive); }},
        {"updatedAt", [](const CanonicalProfile& r) { return toVariant(r.updatedAt); }},
    };
    return table;
}

template <>
std::span<const Field<SecurityAuditReport>> fields<SecurityAuditReport>() {
    static const Field<SecurityAuditReport> table[] = {
        {"findingCount", [](const SecurityAuditReport& r) { return toVariant(static_cast<std::int64_t>(r.findings.size())); }},
        {"scannedFileCount", [](const SecurityAuditReport& r) { return toVariant(r.scannedFileCount); }},
        {"scannedClientCount", [](const SecurityAuditReport& r) { return toVariant(r.scannedClientCount); }},
        {"warnings", [](const SecurityAuditReport& r) { return toVariant(r.warnings); }},
        {"completedAt", [](const SecurityAuditReport& r) { return toVariant(r.completedAt); }},
        {"verdict", [](const SecurityAuditReport& r) { return toVariant(r.verdict()); }},
    };
    return table;
}

} // namespace velmo::BridgeRecords
