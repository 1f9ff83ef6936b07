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
    // Runs the store's queued work (background and main) until none is left.
    Q_INVOKABLE void runUntilIdle();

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
