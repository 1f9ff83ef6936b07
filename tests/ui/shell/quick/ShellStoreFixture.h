#pragma once

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <cstddef>
#include <cstdint>

namespace velmo {

class AppStore;
class ManualStoreRuntime;
class StoreBridge;

// What the shell's Qt Quick tests need beyond the bridge the views use: a
// log of every value the store changed ("showAddServer=false", records by
// their name, null for an empty optional), a reset of every value between
// tests, and the records a test puts in place without a workspace behind
// them.
class ShellStoreFixture : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList log READ log NOTIFY logChanged)

public:
    ShellStoreFixture(AppStore& store, StoreBridge& bridge, ManualStoreRuntime& runtime, QObject* parent = nullptr);
    ~ShellStoreFixture() override;

    QStringList log() const { return log_; }

    // Runs what the last test started, then every value back to a new
    // store's, the shell shown (no onboarding, the first sync done), and an
    // empty log.
    Q_INVOKABLE void reset();
    Q_INVOKABLE void clearLog();
    // The values written to one field, in order.
    Q_INVOKABLE QStringList written(const QString& field) const;
    // The store's background jobs queued since the log was last cleared
    // (the tests never run them): how a test sees that an operation started.
    Q_INVOKABLE int backgroundJobsStarted() const;

    // [{name, command, sourceClients: [...]}]
    Q_INVOKABLE void setServers(const QVariantList& servers);
    // Clients in sync, by name.
    Q_INVOKABLE void setClients(const QStringList& names);
    Q_INVOKABLE void setEditingServer(const QString& name);
    Q_INVOKABLE void setPendingRemovalServer(const QString& name, const QStringList& sourceClients);
    // `usedByServer`: a server of the workspace reads the key.
    Q_INVOKABLE void setPendingSecretDeletion(const QString& environmentName, bool usedByServer);
    Q_INVOKABLE void setEditingPrompt(const QString& name);
    // [{id, name, isActive}]
    Q_INVOKABLE void setProfiles(const QVariantList& profiles);
    Q_INVOKABLE void setClaudePreview();
    // As many discovery warnings, each an item of the attention queue.
    Q_INVOKABLE void setWorkspaceIssueCount(int count);

    // Runs the store's queued work (background and main) until none is left.
    Q_INVOKABLE void runUntilIdle();

    // -- Servers screens ------------------------------------------------------
    // [{name, command, category, isActive, health ("Healthy", ...), checked,
    //   isDiscovered, isGlobalNPMInstallation, sourceClients: [...],
    //   secretNames: [...], tools: [{name, summary, enabled}]}]
    Q_INVOKABLE void setServerRecords(const QVariantList& servers);
    // One server more after those the store has, or one fewer; the others
    // stay the same servers.
    Q_INVOKABLE void appendServerRecord(const QVariantMap& server);
    Q_INVOKABLE void removeServerRecord(const QString& name);
    // Servers found in clients' files, which make a server of the same name
    // ready: [{name, sourceClients: [...]}]
    Q_INVOKABLE void setDiscoveredServers(const QVariantList& servers);
    // The tool as the store shows it once a switch was saved.
    Q_INVOKABLE void setServerTool(const QString& serverName, const QString& toolName, bool enabled);
    Q_INVOKABLE QString serverID(const QString& name) const;
    // The store's running check of the server is at this phase, by its
    // text ("Connecting"); an empty phase ends the check.
    Q_INVOKABLE void setHealthCheckPhase(const QString& serverName, const QString& phase);
    // The store answers the menu's commands (Ctrl+N opens the add sheet).
    Q_INVOKABLE void observeMenuCommands();

    // The skills family: library skills written into the workspace and
    // listed by the store, catalog skills put in place.
    // Skill folders named so, each with a SKILL.md describing it, all
    // installed at one moment, so that the library lists them in name order.
    Q_INVOKABLE void setLibrarySkills(const QStringList& names);
    // [{id, name, summary, starsCount, starsLabel}]
    Q_INVOKABLE void setMarketplaceSkills(const QVariantList& skills);
    // The catalog ids a newer version is known for.
    Q_INVOKABLE void setMarketplaceSkillUpdateIDs(const QStringList& ids);

    // -- The profiles family: the work-mode page and the setup screen --
    // [{name, isActive, isDiscovered, category, transport}]
    Q_INVOKABLE void setInventory(const QVariantList& servers);
    // [{name, summary, serverNames: [...], isActive}]; a name listed before keeps its id.
    Q_INVOKABLE void setWorkModes(const QVariantList& profiles);
    // clients: [{name, configPath}] (no configPath: none); servers:
    // [{name, sourceClients: [...]}]
    Q_INVOKABLE void setOnboardingPreview(const QVariantList& clients, const QVariantList& servers, int skillCount,
                                          const QStringList& secretNames);
    // [{id, title, detail, state: "Waiting" | "In progress" | "Complete" | "Needs attention"}]
    Q_INVOKABLE void setOnboardingProgress(const QVariantList& rows);
    Q_INVOKABLE void setOnboardingSummary(int serverCount, const QString& backupPath, const QStringList& errors);
    Q_INVOKABLE bool onboardingCompletedPreference() const;

    // -- The settings family --------------------------------------------
    // A completed audit report: [{clientName, secretName, serverName,
    // configPath, exposure ("Environment value" ...), autoFixSupported}].
    Q_INVOKABLE void setAuditReport(const QVariantList& findings, int scannedFileCount);
    // The desktop requests the store's opener took ("url:mailto:...",
    // "folder:/...", "reveal:/..."), and whether it accepts the next ones.
    Q_INVOKABLE QStringList openerRequests() const;
    Q_INVOKABLE void setOpenerAccepts(bool accepts);
    Q_INVOKABLE QString workspaceRoot() const;
    Q_INVOKABLE QString homePath() const;
    // Writes `text` to the file at `relativePath` under the home (its
    // folders made), as a client's own file would be.
    Q_INVOKABLE void writeHomeFile(const QString& relativePath, const QString& text);
    // Puts a folder where the workspace keeps the document `name`, so every
    // write of it fails; unblocking takes the folder away again.
    Q_INVOKABLE void blockWorkspaceDocument(const QString& name, bool blocked);
    // A switched-on server whose last check failed with this detail.
    Q_INVOKABLE void setFailedServer(const QString& name, const QString& healthDetail);

    // -- prompts family ------------------------------------------------------
    // [{name, summary, body, tags, availableClients, favorite, variants:
    // [{clientName, body}]}], as the library would hold them.
    Q_INVOKABLE void setPrompts(const QVariantList& prompts);
    // Writes the store's prompts into the workspace's prompt library too,
    // so the store's own operations find them there.
    Q_INVOKABLE void storePromptsInLibrary();
    // What the clipboard holds, and whether it takes what is copied.
    Q_INVOKABLE void setPasteboard(const QString& text, bool accepts);
    Q_INVOKABLE QStringList pasteboardWritten() const;
    Q_INVOKABLE QString promptID(const QString& name) const;
    // The canonical document (null for none) and [{clientName, status (its
    // text), clientContent (null for none), backupCount}].
    Q_INVOKABLE void setInstructions(const QVariant& canonical, const QVariantList& targets);

    // -- The clients family's records --
    // [{name, symbol, configPath (absent: none), installed (default true)}]
    Q_INVOKABLE void setClientRecords(const QVariantList& clients);
    Q_INVOKABLE void setClientsNeedingRestart(const QStringList& names);
    // The imported clients and the number of servers in the workspace summary.
    Q_INVOKABLE void setWorkspaceClients(const QStringList& importedClients, int serverCount);
    // A JSON client's preview in the slot of `kind` ("claude", "claudeCode",
    // "generic"): {clientName, originalText, proposedText, configurationSectionName,
    // deployedServerCount, missing: [...], disallowed: [...], keychain: [...]}
    Q_INVOKABLE void setJSONPreview(const QString& kind, const QVariantMap& fields);
    Q_INVOKABLE void setCodexBackupCount(int count);
    // Every restore point under the backups folder, as the store counted them.
    Q_INVOKABLE void setRestorePointCount(int count);

    // -- The overview family's records ------------------------------------
    // `count` each of servers, clients, keys, prompts and activity events,
    // every one matching the search "git", named "git <kind> <n>".
    Q_INVOKABLE void setSearchableWorkspace(int count);
    // One conflict over `serverName` with Cursor, with or without the
    // incoming definition.
    Q_INVOKABLE void setConflict(const QString& serverName, bool withIncomingDefinition);
    // `count` configuration events, newest first ("Event 1" ...).
    Q_INVOKABLE void setActivityEvents(int count);
    // A routed-call log of `count` calls of Cursor to github's create_issue,
    // the newest failed; the pages read it when they load their calls.
    Q_INVOKABLE void setRoutedCalls(int count);

    // -- The secrets family ---------------------------------------------------
    // Keys by their names, in this order, of the providers their names
    // suggest; `stored` of them have a keyring item (the first ones).
    Q_INVOKABLE void setSecrets(const QStringList& environmentNames, int stored);
    // The store's id of the key of that name; empty when there is none.
    Q_INVOKABLE QString secretID(const QString& environmentName) const;
    // The recorded expiry (an ISO date, at noon UTC) and rotation interval
    // of a key put in place by setSecrets.
    Q_INVOKABLE void setSecretExpiry(const QString& environmentName, const QString& isoDate);
    Q_INVOKABLE void setSecretRotation(const QString& environmentName, int days);
    // The servers, by name, that read the key, as the store lists them.
    // Saved projects of these names, each at /tmp/<name> with a ".env".
    Q_INVOKABLE void setProjects(const QStringList& names);
    Q_INVOKABLE void setSecretServerUsages(const QString& environmentName, const QStringList& serverNames);
    // `stem` with a suffix of this run's own, for a key a test saves into or
    // removes from the keyring: every test process shares the session's one
    // keyring, so a fixed name would meet another test's item of that name.
    Q_INVOKABLE QString ownKeyName(const QString& stem) const;

signals:
    void logChanged();

private:
    void record(const QString& field);

    AppStore& store_;
    StoreBridge& bridge_;
    ManualStoreRuntime& runtime_;
    std::uint64_t observer_;
    bool recording_ = true;
    QStringList log_;
    std::size_t jobsWhenCleared_ = 0;
};

} // namespace velmo
