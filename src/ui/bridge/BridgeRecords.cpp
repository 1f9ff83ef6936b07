/*
 * Describes the store's records to the bridge as tables of named getters, one specialization of
 * `fields` for each record type. A getter takes a record by const reference, reads a member or
 * calls a method, and passes the result through BridgeValue::toVariant, so the tables decide which
 * parts go out and toVariant decides what form they take. The tables are constant and hold no
 * record, so one table serves all records of its type. A member without a row is simply not part
 * of the table, which is how some texts and hashes are kept from the views.
 */
#include "ui/bridge/BridgeRecords.h"

#include "ui/bridge/BridgeValue.h"

namespace velmo::BridgeRecords {

using BridgeValue::toVariant;

// Most rows read a stored member, but the id and purposeDescription come from methods. The summary
// and purposeDescription are separate rows, so a view chooses between the stored text and the one
// the method returns. Secrets appear here by name only.
template <>
std::span<const Field<MCPServer>> fields<MCPServer>() {
    // Static because the function returns a span, which owns nothing: with a plain local array the
    // span would point at dead storage once the function returned. The table is built on the first
    // call, which C++ makes safe even when threads race for it, and later calls return the same
    // elements. The other tables in this namespace depend on the same rule.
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
        {"isGlobalNPMInstallation", [](const MCPServer& r) { return toVariant(r.isGlobalNPMInstallation); }},
        {"sourcePaths", [](const MCPServer& r) { return toVariant(r.sourcePaths); }},
        {"tools", [](const MCPServer& r) { return toVariant(r.tools); }},
        {"lastCheckedAt", [](const MCPServer& r) { return toVariant(r.lastCheckedAt); }},
        {"startupMilliseconds", [](const MCPServer& r) { return toVariant(r.startupMilliseconds); }},
        {"healthDetail", [](const MCPServer& r) { return toVariant(r.healthDetail); }},
    };
    // The array turns into a span that takes its length from the array's type, here 20 rows, so a
    // row can be added or removed without a count to keep in step.
    return table;
}

// The id is a method here and the name a member; both have a row, so a view need not take one for
// the other.
template <>
std::span<const Field<MCPTool>> fields<MCPTool>() {
    // The strings are the names a reader of the table sees. They are not tied to the members by
    // the language: renaming a member makes the getter fail to compile, but leaves the string, and
    // whatever looks it up, as it was.
    static const Field<MCPTool> table[] = {
        {"id", [](const MCPTool& r) { return toVariant(r.id()); }},
        {"name", [](const MCPTool& r) { return toVariant(r.name); }},
        {"summary", [](const MCPTool& r) { return toVariant(r.summary); }},
        {"enabled", [](const MCPTool& r) { return toVariant(r.enabled); }},
    };
    return table;
}

// serverCount is a number stored in the record, not counted here from a list, so it is as fresh as
// the record itself. The state and syncState are two rows because they are two members; neither is
// worked out from the other here.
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

// No row gives the secret's own value; the table has names, labels, notes, dates and states. Keep
// it so when adding rows, since whatever is listed here is offered to the bridge.
template <>
std::span<const Field<ManagedSecret>> fields<ManagedSecret>() {
    // The last three rows call methods where the others read members. nextRotationDueAt,
    // isRotationDue and isExpiringSoon are asked when the getter runs, so a variant taken earlier
    // keeps the answer of that earlier moment and does not follow the record.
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
        {"allowedClients", [](const ManagedSecret& r) { return toVariant(r.allowedClients); }},
        {"lastFailureAt", [](const ManagedSecret& r) { return toVariant(r.lastFailureAt); }},
        {"lastFailureMessage", [](const ManagedSecret& r) { return toVariant(r.lastFailureMessage); }},
        {"createdAt", [](const ManagedSecret& r) { return toVariant(r.createdAt); }},
        {"updatedAt", [](const ManagedSecret& r) { return toVariant(r.updatedAt); }},
        {"nextRotationDueAt", [](const ManagedSecret& r) { return toVariant(r.nextRotationDueAt()); }},
        {"isRotationDue", [](const ManagedSecret& r) { return toVariant(r.isRotationDue()); }},
        {"isExpiringSoon", [](const ManagedSecret& r) { return toVariant(r.isExpiringSoon()); }},
    };
    return table;
}

// keyBindingCount and keyBindings both come from the same vector at the time of reading, so for an
// unchanged record they agree: three bindings give 3, none gives 0. The count lets a caller show a
// number without converting the whole list.
template <>
std::span<const Field<ManagedProject>> fields<ManagedProject>() {
    // The size of a vector is an unsigned std::size_t, whose exact type differs between platforms.
    // The cast in the keyBindingCount row gives toVariant a signed 64-bit number everywhere.
    static const Field<ManagedProject> table[] = {
        {"id", [](const ManagedProject& r) { return toVariant(r.id); }},
        {"name", [](const ManagedProject& r) { return toVariant(r.name); }},
        {"path", [](const ManagedProject& r) { return toVariant(r.path); }},
        {"lifecycleEnvironment", [](const ManagedProject& r) { return toVariant(r.lifecycleEnvironment); }},
        {"envFileName", [](const ManagedProject& r) { return toVariant(r.envFileName); }},
        {"keyBindingCount", [](const ManagedProject& r) { return toVariant(static_cast<std::int64_t>(r.keyBindings.size())); }},
        {"keyBindings", [](const ManagedProject& r) { return toVariant(r.keyBindings); }},
        {"lastSyncedAt", [](const ManagedProject& r) { return toVariant(r.lastSyncedAt); }},
        {"lastSyncStatus", [](const ManagedProject& r) { return toVariant(r.lastSyncStatus); }},
        {"lastSyncMessage", [](const ManagedProject& r) { return toVariant(r.lastSyncMessage); }},
    };
    return table;
}

// The body, variants and versions are all listed, so reading every row of a prompt converts its
// lists as well as its own text. A caller that needs only a name or a flag does less work by
// running just that getter.
template <>
std::span<const Field<ManagedPrompt>> fields<ManagedPrompt>() {
    // usageCount and lastUsedAt are read as stored; nothing here counts a use, so reading a prompt
    // through this table leaves both unchanged.
    static const Field<ManagedPrompt> table[] = {
        {"id", [](const ManagedPrompt& r) { return toVariant(r.id); }},
        {"name", [](const ManagedPrompt& r) { return toVariant(r.name); }},
        {"summary", [](const ManagedPrompt& r) { return toVariant(r.summary); }},
        {"body", [](const ManagedPrompt& r) { return toVariant(r.body); }},
        {"source", [](const ManagedPrompt& r) { return toVariant(r.source); }},
        {"variants", [](const ManagedPrompt& r) { return toVariant(r.variants); }},
        {"versions", [](const ManagedPrompt& r) { return toVariant(r.versions); }},
        {"tags", [](const ManagedPrompt& r) { return toVariant(r.tags); }},
        {"scope", [](const ManagedPrompt& r) { return toVariant(r.scope); }},
        {"availableClients", [](const ManagedPrompt& r) { return toVariant(r.availableClients); }},
        {"favorite", [](const ManagedPrompt& r) { return toVariant(r.favorite); }},
        {"enabled", [](const ManagedPrompt& r) { return toVariant(r.enabled); }},
        {"usageCount", [](const ManagedPrompt& r) { return toVariant(r.usageCount); }},
        {"lastUsedAt", [](const ManagedPrompt& r) { return toVariant(r.lastUsedAt); }},
        {"createdAt", [](const ManagedPrompt& r) { return toVariant(r.createdAt); }},
        {"updatedAt", [](const ManagedPrompt& r) { return toVariant(r.updatedAt); }},
    };
    return table;
}

// An installed skill has its id from a method, while the marketplace skill in the next table
// stores one. The two ids come from different record types, so do not compare them without
// checking how each is made.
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

// sourceURL and installURL are separate members and can differ, so a caller has to pick the one it
// means. The skill's whole markdown is a row too, which makes a full read of a long list heavier
// than a read of names and summaries.
template <>
std::span<const Field<MarketplaceSkill>> fields<MarketplaceSkill>() {
    // starsLabel and starsCount are read independently: the label is not formatted from the count
    // here, so code that changes one in the record must see to the other.
    static const Field<MarketplaceSkill> table[] = {
        {"id", [](const MarketplaceSkill& r) { return toVariant(r.id); }},
        {"name", [](const MarketplaceSkill& r) { return toVariant(r.name); }},
        {"summary", [](const MarketplaceSkill& r) { return toVariant(r.summary); }},
        {"category", [](const MarketplaceSkill& r) { return toVariant(r.category); }},
        {"sourceName", [](const MarketplaceSkill& r) { return toVariant(r.sourceName); }},
        {"sourceURL", [](const MarketplaceSkill& r) { return toVariant(r.sourceURL); }},
        {"installURL", [](const MarketplaceSkill& r) { return toVariant(r.installURL); }},
        {"compatibility", [](const MarketplaceSkill& r) { return toVariant(r.compatibility); }},
        {"skillMarkdown", [](const MarketplaceSkill& r) { return toVariant(r.skillMarkdown); }},
        {"tags", [](const MarketplaceSkill& r) { return toVariant(r.tags); }},
        {"starsLabel", [](const MarketplaceSkill& r) { return toVariant(r.starsLabel); }},
        {"starsCount", [](const MarketplaceSkill& r) { return toVariant(r.starsCount); }},
    };
    return table;
}

// The timestamp goes through toVariant like any other value; no text is made from it here, so how
// a moment is worded is left to the reader of the table. The id comes from a method.
template <>
std::span<const Field<ActivityEvent>> fields<ActivityEvent>() {
    static const Field<ActivityEvent> table[] = {
        {"id", [](const ActivityEvent& r) { return toVariant(r.id()); }},
        {"title", [](const ActivityEvent& r) { return toVariant(r.title); }},
        {"detail", [](const ActivityEvent& r) { return toVariant(r.detail); }},
        {"symbol", [](const ActivityEvent& r) { return toVariant(r.symbol); }},
        {"timestamp", [](const ActivityEvent& r) { return toVariant(r.timestamp); }},
    };
    return table;
}

// The issue's target is flattened into two rows, targetKind and targetID, so a view needs no
// object of its own for it. They belong together: the id says which entity is meant only once the
// kind has told what sort of entity it is.
template <>
std::span<const Field<WorkspaceIssue>> fields<WorkspaceIssue>() {
    // The raw-value table for the target's kind in BridgeEnumerations.h names its cases server,
    // client, discovery and pendingSync. A new kind needs an entry there as well, while the rows
    // here stay the same.
    static const Field<WorkspaceIssue> table[] = {
        {"id", [](const WorkspaceIssue& r) { return toVariant(r.id); }},
        {"title", [](const WorkspaceIssue& r) { return toVariant(r.title); }},
        {"detail", [](const WorkspaceIssue& r) { return toVariant(r.detail); }},
        {"symbol", [](const WorkspaceIssue& r) { return toVariant(r.symbol); }},
        {"category", [](const WorkspaceIssue& r) { return toVariant(r.category); }},
        {"actionTitle", [](const WorkspaceIssue& r) { return toVariant(r.actionTitle); }},
        {"targetKind", [](const WorkspaceIssue& r) { return toVariant(r.target.kind()); }},
        {"targetID", [](const WorkspaceIssue& r) { return toVariant(r.target.entityID()); }},
    };
    return table;
}

// differingFields and differenceSummary are methods, called anew on each read, so they reflect the
// conflict as it stands then. One gives the fields and the other a summary; a view that needs both
// runs both getters.
template <>
std::span<const Field<ConfigurationConflict>> fields<ConfigurationConflict>() {
    static const Field<ConfigurationConflict> table[] = {
        {"id", [](const ConfigurationConflict& r) { return toVariant(r.id()); }},
        {"serverName", [](const ConfigurationConflict& r) { return toVariant(r.serverName); }},
        {"existingClients", [](const ConfigurationConflict& r) { return toVariant(r.existingClients); }},
        {"incomingClient", [](const ConfigurationConflict& r) { return toVariant(r.incomingClient); }},
        {"differingFields", [](const ConfigurationConflict& r) { return toVariant(r.differingFields()); }},
        {"differenceSummary", [](const ConfigurationConflict& r) { return toVariant(r.differenceSummary()); }},
    };
    return table;
}

// A profile refers to its servers by name through serverNames, not by id and not as nested server
// records. A caller that wants the servers themselves has to look them up by those names.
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

// The table mixes stored figures with derived ones. findingCount is taken from the size of the
// findings, and affectedFileCount and verdict are methods, while the scanned counts are plain
// members. There is no id row, so this record cannot be told from another by one.
template <>
std::span<const Field<SecurityAuditReport>> fields<SecurityAuditReport>() {
    // findingCount uses the same signed 64-bit cast as the project table's count. With two
    // findings it gives 2, and with an empty list 0; that 0 speaks only of findings, so the
    // warnings need a look of their own.
    static const Field<SecurityAuditReport> table[] = {
        {"findingCount", [](const SecurityAuditReport& r) { return toVariant(static_cast<std::int64_t>(r.findings.size())); }},
        {"findings", [](const SecurityAuditReport& r) { return toVariant(r.findings); }},
        {"affectedFileCount", [](const SecurityAuditReport& r) { return toVariant(r.affectedFileCount()); }},
        {"scannedFileCount", [](const SecurityAuditReport& r) { return toVariant(r.scannedFileCount); }},
        {"scannedClientCount", [](const SecurityAuditReport& r) { return toVariant(r.scannedClientCount); }},
        {"warnings", [](const SecurityAuditReport& r) { return toVariant(r.warnings); }},
        {"completedAt", [](const SecurityAuditReport& r) { return toVariant(r.completedAt); }},
        {"verdict", [](const SecurityAuditReport& r) { return toVariant(r.verdict()); }},
    };
    return table;
}

// A finding says where a secret turned up: the client, the file path, the server and the secret's
// name. The table has no row for the text that was found, so a view can point to the place without
// showing the secret.
template <>
std::span<const Field<SecurityAuditFinding>> fields<SecurityAuditFinding>() {
    static const Field<SecurityAuditFinding> table[] = {
        {"id", [](const SecurityAuditFinding& r) { return toVariant(r.id); }},
        {"clientName", [](const SecurityAuditFinding& r) { return toVariant(r.clientName); }},
        {"clientSymbol", [](const SecurityAuditFinding& r) { return toVariant(r.clientSymbol); }},
        {"configPath", [](const SecurityAuditFinding& r) { return toVariant(r.configPath); }},
        {"serverName", [](const SecurityAuditFinding& r) { return toVariant(r.serverName); }},
        {"secretName", [](const SecurityAuditFinding& r) { return toVariant(r.secretName); }},
        {"exposure", [](const SecurityAuditFinding& r) { return toVariant(r.exposure); }},
        {"autoFixSupported", [](const SecurityAuditFinding& r) { return toVariant(r.autoFixSupported); }},
    };
    return table;
}

// A variant is a prompt body tied to a client name, and its one date is updatedAt. The version
// table below has createdAt instead, so code that shows both kinds cannot read one date name for
// the two.
template <>
std::span<const Field<PromptVariant>> fields<PromptVariant>() {
    static const Field<PromptVariant> table[] = {
        {"id", [](const PromptVariant& r) { return toVariant(r.id); }},
        {"clientName", [](const PromptVariant& r) { return toVariant(r.clientName); }},
        {"body", [](const PromptVariant& r) { return toVariant(r.body); }},
        {"updatedAt", [](const PromptVariant& r) { return toVariant(r.updatedAt); }},
    };
    return table;
}

// The label and note describe the version, and the body is its full text. As the body is converted
// like any other row, a list of versions that only shows labels can leave that getter alone.
template <>
std::span<const Field<PromptVersion>> fields<PromptVersion>() {
    static const Field<PromptVersion> table[] = {
        {"id", [](const PromptVersion& r) { return toVariant(r.id); }},
        {"label", [](const PromptVersion& r) { return toVariant(r.label); }},
        {"body", [](const PromptVersion& r) { return toVariant(r.body); }},
        {"note", [](const PromptVersion& r) { return toVariant(r.note); }},
        {"createdAt", [](const PromptVersion& r) { return toVariant(r.createdAt); }},
    };
    return table;
}

// A binding carries two names: keychainName for the stored secret and environmentName for the
// variable. They may differ, so a lookup must use the right one; for instance, a secret stored
// under one name can be bound to a variable with another.
template <>
std::span<const Field<ProjectSecretBinding>> fields<ProjectSecretBinding>() {
    // Only the names, the id and the creation date are listed, with no row for the secret's value.
    static const Field<ProjectSecretBinding> table[] = {
        {"id", [](const ProjectSecretBinding& r) { return toVariant(r.id()); }},
        {"keychainName", [](const ProjectSecretBinding& r) { return toVariant(r.keychainName); }},
        {"environmentName", [](const ProjectSecretBinding& r) { return toVariant(r.environmentName); }},
        {"createdAt", [](const ProjectSecretBinding& r) { return toVariant(r.createdAt); }},
    };
    return table;
}

// One row set per client: the mode is the value to branch on, and the detail is the text that goes
// with it. The id is a stored member here, so clientName is not what identifies the record.
template <>
std::span<const Field<SkillClientCompatibility>> fields<SkillClientCompatibility>() {
    static const Field<SkillClientCompatibility> table[] = {
        {"id", [](const SkillClientCompatibility& r) { return toVariant(r.id); }},
        {"clientName", [](const SkillClientCompatibility& r) { return toVariant(r.clientName); }},
        {"mode", [](const SkillClientCompatibility& r) { return toVariant(r.mode); }},
        {"detail", [](const SkillClientCompatibility& r) { return toVariant(r.detail); }},
    };
    return table;
}

// The file texts stay out: they may hold secret values, and whole client
// files can be megabytes. The preview sheets read them in C++ and show
// only their redacted diff.
template <>
std::span<const Field<ClientDeploymentPreview>> fields<ClientDeploymentPreview>() {
    using P = ClientDeploymentPreview;
    // Each list of server names and each list of secret names is read from its own member, and the
    // two server counts are members too. Nothing here adds them up or checks them against each
    // other, so a total has to come from the code that fills the preview.
    static const Field<P> table[] = {
        {"id", [](const P& r) { return toVariant(r.id); }},
        {"clientName", [](const P& r) { return toVariant(r.clientName); }},
        {"targetURL", [](const P& r) { return toVariant(r.targetURL); }},
        {"configurationSectionName", [](const P& r) { return toVariant(r.configurationSectionName); }},
        {"deployedServerCount", [](const P& r) { return toVariant(r.deployedServerCount); }},
        {"preservedServerCount", [](const P& r) { return toVariant(r.preservedServerCount); }},
        {"overwrittenServerNames", [](const P& r) { return toVariant(r.overwrittenServerNames); }},
        {"skippedServerNames", [](const P& r) { return toVariant(r.skippedServerNames); }},
        {"removedServerNames", [](const P& r) { return toVariant(r.removedServerNames); }},
        {"keychainSecretNames", [](const P& r) { return toVariant(r.keychainSecretNames); }},
        {"externalEnvironmentSecretNames", [](const P& r) { return toVariant(r.externalEnvironmentSecretNames); }},
        {"missingKeychainSecretNames", [](const P& r) { return toVariant(r.missingKeychainSecretNames); }},
        {"disallowedKeychainSecretNames", [](const P& r) { return toVariant(r.disallowedKeychainSecretNames); }},
        {"restartRequired", [](const P& r) { return toVariant(r.restartRequired); }},
    };
    return table;
}

// Shares six row names with the client preview above: the id, the targetURL and the four lists of
// secret names. The rest differs: the number of servers is serverCount here but
// deployedServerCount there, and there is no clientName or restartRequired. A view that serves
// both previews must allow for the absent names.
template <>
std::span<const Field<CodexDeploymentPreview>> fields<CodexDeploymentPreview>() {
    using P = CodexDeploymentPreview;
    // As in the client preview, no row offers a file's text.
    static const Field<P> table[] = {
        {"id", [](const P& r) { return toVariant(r.id); }},
        {"targetURL", [](const P& r) { return toVariant(r.targetURL); }},
        {"serverCount", [](const P& r) { return toVariant(r.serverCount); }},
        {"keychainSecretNames", [](const P& r) { return toVariant(r.keychainSecretNames); }},
        {"externalEnvironmentSecretNames", [](const P& r) { return toVariant(r.externalEnvironmentSecretNames); }},
        {"missingKeychainSecretNames", [](const P& r) { return toVariant(r.missingKeychainSecretNames); }},
        {"disallowedKeychainSecretNames", [](const P& r) { return toVariant(r.disallowedKeychainSecretNames); }},
    };
    return table;
}

// The hashes and digests tell the store what it wrote; views have no use
// for them.
template <>
std::span<const Field<ClientSyncRecord>> fields<ClientSyncRecord>() {
    // There is no id row; clientName is the row that tells which client a record is about.
    // deployedServerNames and lastResult are read as stored, so they describe the last recorded
    // sync and not a fresh look at the client's file.
    static const Field<ClientSyncRecord> table[] = {
        {"clientName", [](const ClientSyncRecord& r) { return toVariant(r.clientName); }},
        {"configurationPath", [](const ClientSyncRecord& r) { return toVariant(r.configurationPath); }},
        {"lastSuccessfulSyncAt", [](const ClientSyncRecord& r) { return toVariant(r.lastSuccessfulSyncAt); }},
        {"deployedServerNames", [](const ClientSyncRecord& r) { return toVariant(r.deployedServerNames); }},
        {"lastResult", [](const ClientSyncRecord& r) { return toVariant(r.lastResult); }},
        {"backupCount", [](const ClientSyncRecord& r) { return toVariant(r.backupCount); }},
    };
    return table;
}

// The added and removed parts are members, and the summary is a method called on each read. A view
// can show the summary alone without converting the two parts.
template <>
std::span<const Field<ClientDriftDiff>> fields<ClientDriftDiff>() {
    static const Field<ClientDriftDiff> table[] = {
        {"added", [](const ClientDriftDiff& r) { return toVariant(r.added); }},
        {"removed", [](const ClientDriftDiff& r) { return toVariant(r.removed); }},
        {"summary", [](const ClientDriftDiff& r) { return toVariant(r.summary()); }},
    };
    return table;
}

// All rows are stored members, so the counts are those the summary was filled with. A change in
// the workspace shows only after a new summary has been made.
template <>
std::span<const Field<CanonicalWorkspaceSummary>> fields<CanonicalWorkspaceSummary>() {
    using S = CanonicalWorkspaceSummary;
    static const Field<S> table[] = {
        {"rootPath", [](const S& r) { return toVariant(r.rootPath); }},
        {"serverCount", [](const S& r) { return toVariant(r.serverCount); }},
        {"skillCount", [](const S& r) { return toVariant(r.skillCount); }},
        {"backupCount", [](const S& r) { return toVariant(r.backupCount); }},
        {"importedClients", [](const S& r) { return toVariant(r.importedClients); }},
        {"lastUpdated", [](const S& r) { return toVariant(r.lastUpdated); }},
    };
    return table;
}

// The installedClients name also occurs in the onboarding preview below. Each table reads its own
// record's member, so the shared name does not promise that the two values have the same type.
template <>
std::span<const Field<DiscoverySummary>> fields<DiscoverySummary>() {
    static const Field<DiscoverySummary> table[] = {
        {"installedClients", [](const DiscoverySummary& r) { return toVariant(r.installedClients); }},
        {"configuredClients", [](const DiscoverySummary& r) { return toVariant(r.configuredClients); }},
        {"uniqueServers", [](const DiscoverySummary& r) { return toVariant(r.uniqueServers); }},
        {"configurationFiles", [](const DiscoverySummary& r) { return toVariant(r.configurationFiles); }},
    };
    return table;
}

// The secrets are listed by name only, in secretNames. The servers and skills are handed over as
// whole members, so their form depends on what toVariant does with those members.
template <>
std::span<const Field<OnboardingPreview>> fields<OnboardingPreview>() {
    static const Field<OnboardingPreview> table[] = {
        {"installedClients", [](const OnboardingPreview& r) { return toVariant(r.installedClients); }},
        {"servers", [](const OnboardingPreview& r) { return toVariant(r.servers); }},
        {"skills", [](const OnboardingPreview& r) { return toVariant(r.skills); }},
        {"secretNames", [](const OnboardingPreview& r) { return toVariant(r.secretNames); }},
    };
    return table;
}

// The table has no id row. Name alone may not tell two entries apart, as one skill name can occur
// under several clients, so sourceClient and sourcePath are listed with it.
template <>
std::span<const Field<DiscoveredSkill>> fields<DiscoveredSkill>() {
    static const Field<DiscoveredSkill> table[] = {
        {"name", [](const DiscoveredSkill& r) { return toVariant(r.name); }},
        {"summary", [](const DiscoveredSkill& r) { return toVariant(r.summary); }},
        {"sourceClient", [](const DiscoveredSkill& r) { return toVariant(r.sourceClient); }},
        {"sourcePath", [](const DiscoveredSkill& r) { return toVariant(r.sourcePath); }},
    };
    return table;
}

// The id is a method, while the title, detail and state are members. Use the id to follow a step
// between reads, since the texts are there to be shown and may change.
template <>
std::span<const Field<OnboardingImportProgress>> fields<OnboardingImportProgress>() {
    static const Field<OnboardingImportProgress> table[] = {
        {"id", [](const OnboardingImportProgress& r) { return toVariant(r.id()); }},
        {"title", [](const OnboardingImportProgress& r) { return toVariant(r.title); }},
        {"detail", [](const OnboardingImportProgress& r) { return toVariant(r.detail); }},
        {"state", [](const OnboardingImportProgress& r) { return toVariant(r.state); }},
    };
    return table;
}

// The workspace row nests a whole record, whereas the rest are counts, a path and the errors. The
// errors stand beside the counts, so a summary can report imported items and errors at once; a
// count above 0 does not by itself mean that the errors are empty.
template <>
std::span<const Field<OnboardingImportSummary>> fields<OnboardingImportSummary>() {
    using S = OnboardingImportSummary;
    static const Field<S> table[] = {
        {"workspace", [](const S& r) { return toVariant(r.workspace); }},
        {"importedServerCount", [](const S& r) { return toVariant(r.importedServerCount); }},
        {"importedSkillCount", [](const S& r) { return toVariant(r.importedSkillCount); }},
        {"importedSecretCount", [](const S& r) { return toVariant(r.importedSecretCount); }},
        {"backupPath", [](const S& r) { return toVariant(r.backupPath); }},
        {"errors", [](const S& r) { return toVariant(r.errors); }},
    };
    return table;
}

// The skill's text is offered in several forms: the markdown, the body and a preview that may be
// cut short. isInstructionsPreviewTruncated tells whether it was cut, so a view can say that more
// follows.
template <>
std::span<const Field<SkillDetail>> fields<SkillDetail>() {
    // Both preview rows call instructionsPreview and take one part of its result, the text or the
    // flag. They agree as long as the record does not change between the two reads; a full read
    // calls the method twice.
    static const Field<SkillDetail> table[] = {
        {"name", [](const SkillDetail& r) { return toVariant(r.name); }},
        {"summary", [](const SkillDetail& r) { return toVariant(r.summary); }},
        {"metadata", [](const SkillDetail& r) { return toVariant(r.metadata); }},
        {"markdown", [](const SkillDetail& r) { return toVariant(r.markdown); }},
        {"body", [](const SkillDetail& r) { return toVariant(r.body); }},
        {"instructionsPreview", [](const SkillDetail& r) { return toVariant(r.instructionsPreview().text); }},
        {"isInstructionsPreviewTruncated",
         [](const SkillDetail& r) { return toVariant(r.instructionsPreview().isTruncated); }},
        {"directoryPath", [](const SkillDetail& r) { return toVariant(r.directoryPath); }},
        {"directoryURL", [](const SkillDetail& r) { return toVariant(r.directoryURL); }},
        {"fileNames", [](const SkillDetail& r) { return toVariant(r.fileNames); }},
        {"totalFileCount", [](const SkillDetail& r) { return toVariant(r.totalFileCount); }},
        {"deployment", [](const SkillDetail& r) { return toVariant(r.deployment); }},
    };
    return table;
}

// A name and value pair kept as a record. A list of such pairs can hold its order and a repeated
// name, whereas a QVariantMap sorts by key and has one value for each.
template <>
std::span<const Field<SkillMetadataField>> fields<SkillMetadataField>() {
    static const Field<SkillMetadataField> table[] = {
        {"name", [](const SkillMetadataField& r) { return toVariant(r.name); }},
        {"value", [](const SkillMetadataField& r) { return toVariant(r.value); }},
    };
    return table;
}

// Two separate flags, because a skill can be there without being in step: isPresent true with
// isSynced false is a case that a single flag could not express.
template <>
std::span<const Field<SkillClientDeployment>> fields<SkillClientDeployment>() {
    static const Field<SkillClientDeployment> table[] = {
        {"clientName", [](const SkillClientDeployment& r) { return toVariant(r.clientName); }},
        {"isSynced", [](const SkillClientDeployment& r) { return toVariant(r.isSynced); }},
        {"isPresent", [](const SkillClientDeployment& r) { return toVariant(r.isPresent); }},
    };
    return table;
}

// Both rows are methods, so the status decides what message it gives for its present kind. Branch
// on the kind, whose cases BridgeEnumerations.h names idle, installing, success and failure, and
// treat the message as text to show.
template <>
std::span<const Field<SkillURLInstallStatus>> fields<SkillURLInstallStatus>() {
    static const Field<SkillURLInstallStatus> table[] = {
        {"kind", [](const SkillURLInstallStatus& r) { return toVariant(r.kind()); }},
        {"message", [](const SkillURLInstallStatus& r) { return toVariant(r.message()); }},
    };
    return table;
}

// Unlike the deployment previews, this table does include file text, through clientContent, so a
// view can show what the client has. The displayPath is a row apart from the url: one is there to
// be read, the other to be used as a location.
template <>
std::span<const Field<InstructionTarget>> fields<InstructionTarget>() {
    static const Field<InstructionTarget> table[] = {
        {"clientName", [](const InstructionTarget& r) { return toVariant(r.clientName); }},
        {"clientSymbol", [](const InstructionTarget& r) { return toVariant(r.clientSymbol); }},
        {"fileLabel", [](const InstructionTarget& r) { return toVariant(r.fileLabel); }},
        {"displayPath", [](const InstructionTarget& r) { return toVariant(r.displayPath); }},
        {"url", [](const InstructionTarget& r) { return toVariant(r.url); }},
        {"status", [](const InstructionTarget& r) { return toVariant(r.status); }},
        {"clientContent", [](const InstructionTarget& r) { return toVariant(r.clientContent); }},
        {"backupCount", [](const InstructionTarget& r) { return toVariant(r.backupCount); }},
    };
    return table;
}

// The moment of the call is named "at" here, where an activity event has "timestamp". Code that
// merges the two feeds has to read a different name for each.
template <>
std::span<const Field<RoutedActivityEntry>> fields<RoutedActivityEntry>() {
    // The tool's response shows up only as its size in responseBytes; the table has no row for its
    // content or for the arguments of the call.
    static const Field<RoutedActivityEntry> table[] = {
        {"id", [](const RoutedActivityEntry& r) { return toVariant(r.id); }},
        {"at", [](const RoutedActivityEntry& r) { return toVariant(r.at); }},
        {"client", [](const RoutedActivityEntry& r) { return toVariant(r.client); }},
        {"action", [](const RoutedActivityEntry& r) { return toVariant(r.action); }},
        {"server", [](const RoutedActivityEntry& r) { return toVariant(r.server); }},
        {"tool", [](const RoutedActivityEntry& r) { return toVariant(r.tool); }},
        {"durationMilliseconds", [](const RoutedActivityEntry& r) { return toVariant(r.durationMilliseconds); }},
        {"succeeded", [](const RoutedActivityEntry& r) { return toVariant(r.succeeded); }},
        {"responseBytes", [](const RoutedActivityEntry& r) { return toVariant(r.responseBytes); }},
    };
    return table;
}

// savedFraction is a stored member here, next to the day it belongs to. In the estimate below the
// same name is a method, so a snapshot keeps its old figure while an estimate works its own out
// when read.
template <>
std::span<const Field<SavingsSnapshot>> fields<SavingsSnapshot>() {
    static const Field<SavingsSnapshot> table[] = {
        {"day", [](const SavingsSnapshot& r) { return toVariant(r.day); }},
        {"savedTokens", [](const SavingsSnapshot& r) { return toVariant(r.savedTokens); }},
        {"savedFraction", [](const SavingsSnapshot& r) { return toVariant(r.savedFraction); }},
    };
    return table;
}

// The first four rows are the stored inputs and the remaining five are methods, so the derived
// figures are asked from the record and not repeated here. Change a formula in the record's own
// type and this table follows without an edit.
template <>
std::span<const Field<ContextSavingsEstimate>> fields<ContextSavingsEstimate>() {
    using E = ContextSavingsEstimate;
    // measuredServerCount stands next to totalServerCount so that a view can tell how much of the
    // estimate rests on measurement: 3 of 5 means that two servers were not measured.
    static const Field<E> table[] = {
        {"measuredServerCount", [](const E& r) { return toVariant(r.measuredServerCount); }},
        {"totalServerCount", [](const E& r) { return toVariant(r.totalServerCount); }},
        {"downstreamSchemaBytes", [](const E& r) { return toVariant(r.downstreamSchemaBytes); }},
        {"routerSurfaceBytes", [](const E& r) { return toVariant(r.routerSurfaceBytes); }},
        {"savedBytes", [](const E& r) { return toVariant(r.savedBytes()); }},
        {"estimatedSavedTokens", [](const E& r) { return toVariant(r.estimatedSavedTokens()); }},
        {"downstreamTokens", [](const E& r) { return toVariant(r.downstreamTokens()); }},
        {"savedFraction", [](const E& r) { return toVariant(r.savedFraction()); }},
        {"showsSaving", [](const E& r) { return toVariant(r.showsSaving()); }},
    };
    return table;
}

// The row holds both the usage's own id and the serverID. Only the first identifies the usage; one
// server can use several secrets, so its serverID may occur in more than one usage.
template <>
std::span<const Field<SecretServerUsage>> fields<SecretServerUsage>() {
    // keychainName and environmentName are kept apart as in the project binding, since the stored
    // secret and the variable a server reads may be named differently.
    static const Field<SecretServerUsage> table[] = {
        {"id", [](const SecretServerUsage& r) { return toVariant(r.id()); }},
        {"serverID", [](const SecretServerUsage& r) { return toVariant(r.serverID); }},
        {"serverName", [](const SecretServerUsage& r) { return toVariant(r.serverName); }},
        {"keychainName", [](const SecretServerUsage& r) { return toVariant(r.keychainName); }},
        {"environmentName", [](const SecretServerUsage& r) { return toVariant(r.environmentName); }},
        {"transport", [](const SecretServerUsage& r) { return toVariant(r.transport); }},
    };
    return table;
}

// The project's name, path and file name are repeated in each usage, so a view can show one
// without finding the project first. The id is the usage's own and projectID leads back to the
// project, which may have several usages.
template <>
std::span<const Field<SecretProjectUsage>> fields<SecretProjectUsage>() {
    using U = SecretProjectUsage;
    // The status, message and lastSyncedAt are copies held in the usage record. They can lag
    // behind the project until the usages are made again, so a fresh state needs a fresh usage
    // record.
    static const Field<U> table[] = {
        {"id", [](const U& r) { return toVariant(r.id()); }},
        {"projectID", [](const U& r) { return toVariant(r.projectID); }},
        {"projectName", [](const U& r) { return toVariant(r.projectName); }},
        {"projectPath", [](const U& r) { return toVariant(r.projectPath); }},
        {"envFileName", [](const U& r) { return toVariant(r.envFileName); }},
        {"lifecycleEnvironment", [](const U& r) { return toVariant(r.lifecycleEnvironment); }},
        {"keychainName", [](const U& r) { return toVariant(r.keychainName); }},
        {"environmentName", [](const U& r) { return toVariant(r.environmentName); }},
        {"status", [](const U& r) { return toVariant(r.status); }},
        {"message", [](const U& r) { return toVariant(r.message); }},
        {"lastSyncedAt", [](const U& r) { return toVariant(r.lastSyncedAt); }},
    };
    return table;
}

} // namespace velmo::BridgeRecords
