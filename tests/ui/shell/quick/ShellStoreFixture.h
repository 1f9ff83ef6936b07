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

    // -- The secrets family ---------------------------------------------------
public:
    // Keys by their names, in this order, of the providers their names
    // suggest; `stored` of them have a keyring item (the first ones).
    Q_INVOKABLE void setSecrets(const QStringList& environmentNames, int stored);
    // The store's id of the key of that name; empty when there is none.
    Q_INVOKABLE QString secretID(const QString& environmentName) const;
    // Runs the store's work, waiting and queued meanwhile, as the
    // application's runtime would.
    Q_INVOKABLE void runStoreWork();
};

} // namespace velmo
