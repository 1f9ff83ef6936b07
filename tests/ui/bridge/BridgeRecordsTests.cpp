// Each record type QML reads, converted once: the views bind to its field
// names, so a field the conversion drops or spells otherwise leaves a
// binding undefined with no error until a user reaches that view. The names
// are pinned here, apart from the conversion tables, with one or two filled
// values per type read back in the kind QML gets.
#include "ui/bridge/BridgeRecords.h"

#include "ui/bridge/BridgeValue.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace velmo {
namespace {

using Value = std::pair<const char*, QVariant>;

// One record type's expectations beside its converted form. The C++ type is gone once the row
// exists, so rows of unrelated records fit in one vector and a single loop can check them all.
struct RecordRow {
    // Only a label for failure messages; nothing compares it with the record's real type.
    const char* type;
    QVariant converted;
    // Order does not matter, but each literal that continues on the next line needs its trailing
    // space. Without it, "transport " and "workingDirectory" would fuse into one name: the fused
    // name would be reported as lacking, and the two real ones as unknown.
    const char* fieldNames; // space separated
    // A sample of fields, not the full set. Each expected variant must hold the exact type the
    // conversion produces, since the test compares types as well as values.
    std::vector<Value> values;
};

// Record is deduced from the argument, so the conversion is chosen by the record's static type.
// The record is needed only for this call: the row keeps the converted variant, not the reference.
template <class Record>
RecordRow row(const char* type, const Record& record, const char* fieldNames, std::vector<Value> values) {
    return {type, BridgeValue::toVariant(record), fieldNames, std::move(values)};
}

// Holds a QString, the type in which the records' text reaches QML, so the type comparison
// succeeds for text fields.
QVariant text(const char* value) { return QString::fromUtf8(value); }
// Fixes the type at qint64. A bare 3 would make an int variant, which equals a qint64 3 in value
// but fails the type comparison. InstructionTarget's backupCount is expected as a plain 1 because
// that field arrives as an int, while ClientSyncRecord's backupCount arrives as a qint64 and uses
// count(2).
QVariant count(qint64 value) { return QVariant::fromValue<qint64>(value); }

// Builds a record inside an expression, so that a table row needs no named variable. Record cannot
// be deduced from the lambda and is named at the call; Fill is deduced. The lambda must take its
// parameter by reference, as `auto& r` does, or it would fill a copy and the returned record would
// keep its defaults.
template <class Record, class Fill>
Record filled(Fill fill) {
    Record record;
    fill(record);
    return record;
}

// The table to extend when a record type or a field is added: a new field in a conversion fails
// the test until its name is listed here. Most rows fill only a field or two, yet list all names,
// so a field left unset must still have its key in the map. MCPServer, for one, sets just `name`
// and `isActive` but must also deliver `lastCheckedAt`. An empty list counts as a value too: the
// default SecurityAuditReport must give `findings` as an empty QVariantList.
std::vector<RecordRow> recordRows() {
    // The conversions run while this list is built, before the test sets its first trace, so an
    // exception thrown by one of them is reported without the record's name. The vector copies its
    // rows out of the initializer list, so RecordRow has to stay copyable.
    return {
        row("MCPServer", filled<MCPServer>([](auto& r) { r.name = "GitHub"; r.isActive = false; }),
            "id name category summary purposeDescription command isActive health assignedClients transport "
            "workingDirectory sourceClients secretNames isDiscovered isGlobalNPMInstallation sourcePaths tools "
            "lastCheckedAt startupMilliseconds healthDetail",
            {{"name", text("GitHub")}, {"isActive", false}}),
        row("MCPTool", filled<MCPTool>([](auto& r) { r.name = "search"; }), "id name summary enabled",
            {{"name", text("search")}}),
        row("AgentClient", filled<AgentClient>([](auto& r) { r.name = "Cursor"; r.serverCount = 3; }),
            "id name symbol version scope configPath serverCount state syncState",
            {{"name", text("Cursor")}, {"serverCount", count(3)}}),
        row("ManagedSecret", ManagedSecret({.environmentName = "OPENAI_API_KEY"}),
            "id displayName environmentName provider lifecycleEnvironment owner purpose billingLabel note source "
            "validationStatus lastValidatedAt validationMessage rotationIntervalDays lastRotatedAt expiresAt "
            "lastUsedAt allowedClients lastFailureAt lastFailureMessage createdAt updatedAt nextRotationDueAt "
            "isRotationDue isExpiringSoon",
            {{"environmentName", text("OPENAI_API_KEY")}, {"isExpiringSoon", false}}),
        row("ManagedProject", ManagedProject({.name = "Atlas"}),
            "id name path lifecycleEnvironment envFileName keyBindingCount keyBindings lastSyncedAt lastSyncStatus "
            "lastSyncMessage",
            {{"name", text("Atlas")}}),
        row("ManagedPrompt", ManagedPrompt({.name = "Review", .body = "Look closely.", .favorite = true}),
            "id name summary body source variants versions tags scope availableClients favorite enabled usageCount "
            "lastUsedAt createdAt updatedAt",
            {{"body", text("Look closely.")}, {"favorite", true}}),
        row("ManagedSkill", filled<ManagedSkill>([](auto& r) { r.name = "pdf"; r.clientCount = 2; }),
            "id name summary scope source clientCount enabled installedAt",
            {{"name", text("pdf")}, {"clientCount", count(2)}}),
        row("MarketplaceSkill", filled<MarketplaceSkill>([](auto& r) { r.name = "docx"; r.starsCount = 12; }),
            "id name summary category sourceName sourceURL installURL compatibility skillMarkdown tags starsLabel "
            "starsCount",
            {{"name", text("docx")}, {"starsCount", count(12)}}),
        row("ActivityEvent", filled<ActivityEvent>([](auto& r) { r.title = "Synced"; }),
            "id title detail symbol timestamp", {{"title", text("Synced")}}),
        row("WorkspaceIssue", WorkspaceIssue{.title = "Missing key", .target = WorkspaceIssueTarget::discovery()},
            "id title detail symbol category actionTitle targetKind targetID", {{"title", text("Missing key")}}),
        row("ConfigurationConflict", filled<ConfigurationConflict>([](auto& r) { r.serverName = "Fetch"; }),
            "id serverName existingClients incomingClient differingFields differenceSummary",
            {{"serverName", text("Fetch")}}),
        row("CanonicalProfile", filled<CanonicalProfile>([](auto& r) { r.name = "Work"; r.isActive = true; }),
            "id name summary serverNames isActive updatedAt", {{"name", text("Work")}, {"isActive", true}}),
        row("SecurityAuditReport", SecurityAuditReport{},
            "findingCount findings affectedFileCount scannedFileCount scannedClientCount warnings completedAt verdict",
            {{"findings", QVariantList{}}}),
        row("SecurityAuditFinding",
            filled<SecurityAuditFinding>([](auto& r) { r.secretName = "GITHUB_TOKEN"; r.autoFixSupported = true; }),
            "id clientName clientSymbol configPath serverName secretName exposure autoFixSupported",
            {{"secretName", text("GITHUB_TOKEN")}, {"autoFixSupported", true}}),
        row("PromptVariant", PromptVariant(UUID::generate(), "Codex", "Short.", Dates::TimePoint{}),
            "id clientName body updatedAt", {{"clientName", text("Codex")}}),
        row("PromptVersion", PromptVersion(UUID::generate(), "v2", "Body", "", Dates::TimePoint{}),
            "id label body note createdAt", {{"label", text("v2")}}),
        row("ProjectSecretBinding", filled<ProjectSecretBinding>([](auto& r) { r.environmentName = "DB_URL"; }),
            "id keychainName environmentName createdAt", {{"environmentName", text("DB_URL")}}),
        row("SkillClientCompatibility", filled<SkillClientCompatibility>([](auto& r) { r.clientName = "Cursor"; }),
            "id clientName mode detail", {{"clientName", text("Cursor")}}),
        row("ClientDeploymentPreview",
            filled<ClientDeploymentPreview>([](auto& r) { r.clientName = "Zed"; r.restartRequired = true; }),
            "id clientName targetURL configurationSectionName deployedServerCount "
            "preservedServerCount overwrittenServerNames skippedServerNames removedServerNames keychainSecretNames "
            "externalEnvironmentSecretNames missingKeychainSecretNames disallowedKeychainSecretNames restartRequired",
            {{"clientName", text("Zed")}, {"restartRequired", true}}),
        row("CodexDeploymentPreview", filled<CodexDeploymentPreview>([](auto& r) { r.serverCount = 4; }),
            "id targetURL serverCount "
            "keychainSecretNames externalEnvironmentSecretNames missingKeychainSecretNames "
            "disallowedKeychainSecretNames",
            {{"serverCount", count(4)}}),
        row("ClientSyncRecord", filled<ClientSyncRecord>([](auto& r) { r.clientName = "Codex"; r.backupCount = 2; }),
            "clientName configurationPath lastSuccessfulSyncAt deployedServerNames lastResult backupCount",
            {{"clientName", text("Codex")}, {"backupCount", count(2)}}),
        row("ClientDriftDiff", filled<ClientDriftDiff>([](auto& r) { r.added = {"Fetch"}; }), "added removed summary",
            {{"added", QVariantList{text("Fetch")}}}),
        row("CanonicalWorkspaceSummary", filled<CanonicalWorkspaceSummary>([](auto& r) { r.serverCount = 5; }),
            "rootPath serverCount skillCount backupCount importedClients lastUpdated", {{"serverCount", count(5)}}),
        row("DiscoverySummary", filled<DiscoverySummary>([](auto& r) { r.uniqueServers = 7; }),
            "installedClients configuredClients uniqueServers configurationFiles", {{"uniqueServers", count(7)}}),
        row("OnboardingPreview", filled<OnboardingPreview>([](auto& r) { r.secretNames = {"EXA_API_KEY"}; }),
            "installedClients servers skills secretNames", {{"secretNames", QVariantList{text("EXA_API_KEY")}}}),
        row("DiscoveredSkill", filled<DiscoveredSkill>([](auto& r) { r.name = "xlsx"; }),
            "name summary sourceClient sourcePath", {{"name", text("xlsx")}}),
        row("OnboardingImportProgress",
            OnboardingImportProgress("servers", "Servers", "", OnboardingImportProgress::State::running),
            "id title detail state", {{"id", text("servers")}, {"title", text("Servers")}}),
        row("OnboardingImportSummary", filled<OnboardingImportSummary>([](auto& r) { r.importedServerCount = 6; }),
            "workspace importedServerCount importedSkillCount importedSecretCount backupPath errors",
            {{"importedServerCount", count(6)}}),
        row("SkillDetail", filled<SkillDetail>([](auto& r) { r.name = "pdf"; }),
            "name summary metadata markdown body instructionsPreview isInstructionsPreviewTruncated directoryPath "
            "directoryURL fileNames totalFileCount deployment",
            {{"name", text("pdf")}}),
        row("SkillMetadataField", filled<SkillMetadataField>([](auto& r) { r.value = "MIT"; }), "name value",
            {{"value", text("MIT")}}),
        row("SkillClientDeployment", filled<SkillClientDeployment>([](auto& r) { r.isSynced = true; }),
            "clientName isSynced isPresent", {{"isSynced", true}}),
        row("SkillURLInstallStatus", SkillURLInstallStatus::success("Installed."),
            "kind message", {{"message", text("Installed.")}}),
        row("InstructionTarget", filled<InstructionTarget>([](auto& r) { r.clientName = "Codex"; r.backupCount = 1; }),
            "clientName clientSymbol fileLabel displayPath url status clientContent backupCount",
            {{"clientName", text("Codex")}, {"backupCount", 1}}),
        row("RoutedActivityEntry", filled<RoutedActivityEntry>([](auto& r) { r.action = "call"; r.succeeded = true; }),
            "id at client action server tool durationMilliseconds succeeded responseBytes",
            {{"action", text("call")}, {"succeeded", true}}),
        row("SavingsSnapshot", filled<SavingsSnapshot>([](auto& r) { r.savedTokens = 900; }),
            "day savedTokens savedFraction", {{"savedTokens", count(900)}}),
        row("ContextSavingsEstimate", ContextSavingsEstimate{},
            "measuredServerCount totalServerCount downstreamSchemaBytes routerSurfaceBytes savedBytes "
            "estimatedSavedTokens downstreamTokens savedFraction showsSaving",
            {{"showsSaving", false}}),
        row("SecretServerUsage", filled<SecretServerUsage>([](auto& r) { r.serverName = "GitHub"; }),
            "id serverID serverName keychainName environmentName transport", {{"serverName", text("GitHub")}}),
        row("SecretProjectUsage", filled<SecretProjectUsage>([](auto& r) { r.projectName = "Atlas"; }),
            "id projectID projectName projectPath envFileName lifecycleEnvironment keychainName environmentName "
            "status message lastSyncedAt",
            {{"projectName", text("Atlas")}}),
    };
}

// The names of `names` that `others` lacks, space separated.
std::string namesOutside(const QStringList& names, const QStringList& others) {
    // Keeps the order of `names` and is empty when `others` has them all. For "id name title"
    // against "id name" the result is "title". Returning the names rather than a bool lets a
    // failed comparison print which fields differ.
    QStringList outside;
    for (const QString& name : names)
        if (!others.contains(name)) outside.append(name);
    return outside.join(QLatin1Char(' ')).toStdString();
}

// Compares the field names in both directions, then reads the sample values back. A failed EXPECT
// lets the loop go on to further records, but a failed ASSERT ends the whole test, so the rows
// after it stay unchecked in that run.
TEST(BridgeRecords, EveryRecordTypeReachesQMLWithAllItsFieldsAndItsValuesInTheirKinds) {
    for (const RecordRow& record : recordRows()) {
        SCOPED_TRACE(record.type);
        // toMap() on a variant that cannot become a map gives an empty one, and each expected
        // field would then be reported as lacking. Stopping here names the real cause.
        ASSERT_EQ(record.converted.typeId(), QMetaType::QVariantMap) << "a record reads as a map";
        const QVariantMap map = record.converted.toMap();
        const QStringList expected = QString::fromLatin1(record.fieldNames).split(QLatin1Char(' '));
        // Two one-way checks together demand equal sets. A field renamed from `healthDetail` to
        // `healthText` fails both: the old name shows up here and the new one in the check below.
        // A dropped field fails only this one, an added field only the next.
        EXPECT_EQ(namesOutside(expected, map.keys()), "") << "fields QML binds to that the conversion lacks";
        EXPECT_EQ(namesOutside(map.keys(), expected), "") << "fields no view knows by that name";
        for (const auto& [field, value] : record.values) {
            // Adds the field name to the record type already in the trace, so a failure names
            // both.
            SCOPED_TRACE(field);
            // value() returns an invalid variant for an unknown key, so a missing field is caught
            // here instead of showing up as a wrong type.
            ASSERT_TRUE(map.contains(QString::fromLatin1(field)));
            const QVariant read = map.value(QString::fromLatin1(field));
            // Needed beside the value comparison, because QVariant's == converts between numeric
            // types: an int 3 equals a qint64 3. This line catches a field whose type changed
            // while its number stayed the same.
            EXPECT_EQ(read.metaType(), value.metaType());
            EXPECT_EQ(read, value);
        }
    }
}

// A client file can hold a plain-text key; the preview records QML reads
// carry none of the file's text.
TEST(BridgeRecords, PreviewRecordsCarryNoFileText) {
    // The marker looked for in the converted values. It goes into each text field set below, so a
    // conversion that passed one of them on as a string would be noticed.
    const std::string secret = "sk-live-0123456789abcdef";
    const std::string file = "{\"mcpServers\": {\"x\": {\"env\": {\"API_KEY\": \"" + secret + "\"}}}}";
    ClientDeploymentPreview client;
    client.originalText = file;
    client.proposedText = file;
    CodexDeploymentPreview codex;
    // The assignments run from right to left, so all four Codex texts end up with the same line
    // holding the marker.
    codex.originalText = codex.originalManagedText = "API_KEY = \"" + secret + "\"";
    codex.proposedText = codex.proposedManagedText = codex.originalText;
    // Iterating a QVariantMap yields its values without the keys, so the check depends on no field
    // name and also covers string fields added later. The map from toMap() is a temporary, which
    // the range-for keeps alive for the whole loop.
    for (const QVariant& converted : {BridgeValue::toVariant(client), BridgeValue::toVariant(codex)})
        for (const QVariant& value : converted.toMap())
            EXPECT_FALSE(value.toString().contains(QString::fromStdString(secret)));
}

} // namespace
} // namespace velmo
