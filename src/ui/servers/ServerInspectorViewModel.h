#pragma once

// moc cannot read the store's headers (they bring in <concepts>).
#ifndef Q_MOC_RUN
#include "ui/bridge/StoreSubscription.h"
#endif

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>
#include <optional>
#include <QtQml/qqmlregistration.h>

Q_MOC_INCLUDE("ui/bridge/StoreBridge.h")

namespace velmo {

class MCPServer;
class StoreBridge;

// The server inspector over the store's selected server, or over one
// server named by `subjectID`: the summary card and its action area, the
// overview's readiness rows, the configuration (launch line masked) and the
// tools with their counts. Every value is read afresh from the store when
// one it depends on changes; the chosen tab stays the view's.
class ServerInspectorViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(velmo::StoreBridge* store READ store WRITE setStore NOTIFY storeChanged)
    // Set, the model shows that server whichever is selected, and keeps
    // the last it saw of it once it is gone (a detail on its way out);
    // empty, it follows the selection and logs what it shows.
    Q_PROPERTY(QString subjectID READ subjectID WRITE setSubjectID NOTIFY subjectIDChanged)
    Q_PROPERTY(bool hasServer READ hasServer NOTIFY changed)
    Q_PROPERTY(QString serverID READ serverID NOTIFY changed)
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString category READ category NOTIFY changed)
    Q_PROPERTY(QString purpose READ purpose NOTIFY changed)
    Q_PROPERTY(bool isActive READ isActive NOTIFY changed)
    Q_PROPERTY(bool isDiscovered READ isDiscovered NOTIFY changed)
    Q_PROPERTY(QString summaryIcon READ summaryIcon NOTIFY changed)
    Q_PROPERTY(QStringList tabs READ tabs NOTIFY changed)
    // The action area: "connect", "adoption" or "bar".
    Q_PROPERTY(QString actionForm READ actionForm NOTIFY changed)
    Q_PROPERTY(bool manageDisabled READ manageDisabled NOTIFY changed)
    Q_PROPERTY(QString primaryTitle READ primaryTitle NOTIFY changed)
    Q_PROPERTY(QString primarySymbol READ primarySymbol NOTIFY changed)
    // Ready servers draw the primary button in the quiet tints.
    Q_PROPERTY(bool primaryQuiet READ primaryQuiet NOTIFY changed)
    Q_PROPERTY(bool primaryDisabled READ primaryDisabled NOTIFY changed)
    // The overview: the running check's phase (empty when none runs).
    Q_PROPERTY(QString phaseText READ phaseText NOTIFY changed)
    Q_PROPERTY(QString phaseSymbol READ phaseSymbol NOTIFY changed)
    Q_PROPERTY(QString statusValue READ statusValue NOTIFY changed)
    // "healthy", "tertiary" or "error".
    Q_PROPERTY(QString statusTone READ statusTone NOTIFY changed)
    Q_PROPERTY(QString readinessDetail READ readinessDetail NOTIFY changed)
    Q_PROPERTY(QString clientsValue READ clientsValue NOTIFY changed)
    Q_PROPERTY(QString lastCheckedValue READ lastCheckedValue NOTIFY changed)
    // Empty when the last check measured no start-up time.
    Q_PROPERTY(QString startupValue READ startupValue NOTIFY changed)
    Q_PROPERTY(QString transport READ transport NOTIFY changed)
    // The configuration tab.
    Q_PROPERTY(QString launchLine READ launchLine NOTIFY changed)
    Q_PROPERTY(QString workingDirectory READ workingDirectory NOTIFY changed)
    Q_PROPERTY(QStringList secretNames READ secretNames NOTIFY changed)
    Q_PROPERTY(QStringList sourceClients READ sourceClients NOTIFY changed)
    Q_PROPERTY(QStringList sourcePaths READ sourcePaths NOTIFY changed)
    // The tools tab.
    Q_PROPERTY(QString toolsTitle READ toolsTitle NOTIFY changed)
    Q_PROPERTY(bool hasTools READ hasTools NOTIFY changed)
    Q_PROPERTY(int enabledToolCount READ enabledToolCount NOTIFY changed)
    Q_PROPERTY(int disabledToolCount READ disabledToolCount NOTIFY changed)
    Q_PROPERTY(QString toolsExplanation READ toolsExplanation NOTIFY changed)
    // [{name, summary, enabled, accessibleName, switchLabel, switchValue, switchHint, tooltip}], at most 40.
    Q_PROPERTY(QVariantList shownTools READ shownTools NOTIFY changed)
    Q_PROPERTY(QString toolsLimitNote READ toolsLimitNote NOTIFY changed)
    // The empty state: {symbol, tone: "tertiary" | "warning" | "error", title, detail}.
    Q_PROPERTY(QVariantMap toolsEmpty READ toolsEmpty NOTIFY changed)

public:
    explicit ServerInspectorViewModel(QObject* parent = nullptr);
    ~ServerInspectorViewModel() override;

    StoreBridge* store() const { return store_; }
    void setStore(StoreBridge* store);
    QString subjectID() const { return subjectID_; }
    void setSubjectID(const QString& id);

    bool hasServer() const;
    QString serverID() const;
    QString name() const;
    QString category() const;
    QString purpose() const;
    bool isActive() const;
    bool isDiscovered() const;
    QString summaryIcon() const;
    QStringList tabs() const;
    QString actionForm() const;
    bool manageDisabled() const;
    QString primaryTitle() const;
    QString primarySymbol() const;
    bool primaryQuiet() const;
    bool primaryDisabled() const;
    QString phaseText() const;
    QString phaseSymbol() const;
    QString statusValue() const;
    QString statusTone() const;
    QString readinessDetail() const;
    QString clientsValue() const;
    QString lastCheckedValue() const;
    QString startupValue() const;
    QString transport() const;
    QString launchLine() const;
    QString workingDirectory() const;
    QStringList secretNames() const;
    QStringList sourceClients() const;
    QStringList sourcePaths() const;
    QString toolsTitle() const;
    bool hasTools() const;
    int enabledToolCount() const;
    int disabledToolCount() const;
    QString toolsExplanation() const;
    QVariantList shownTools() const;
    QString toolsLimitNote() const;
    QVariantMap toolsEmpty() const;

    // "Overview", "Tools" or "Config": what shows for the chosen segment
    // (the server's flag is passed so that a binding follows it).
    Q_INVOKABLE static QString shownTab(const QString& chosen, bool isDiscovered);
    Q_INVOKABLE void runPrimaryAction();
    Q_INVOKABLE void connectPackage();
    Q_INVOKABLE void manage();
    Q_INVOKABLE void deactivate();
    Q_INVOKABLE void edit();
    Q_INVOKABLE void duplicate();
    Q_INVOKABLE void remove();
    // A tool's switch: asks the store, which changes the tool once saved.
    Q_INVOKABLE void setToolEnabled(const QString& toolName, bool enabled);
    Q_INVOKABLE void hide();

signals:
    void storeChanged();
    void subjectIDChanged();
    void changed();

private:
    struct Selected;
    void refresh();
    std::optional<MCPServer> shownServer() const;
    std::shared_ptr<const Selected> snapshot(MCPServer server) const;

    QPointer<StoreBridge> store_;
    QString subjectID_;
    std::shared_ptr<const Selected> selected_;
    std::string loggedSummary_;
    StoreSubscription subscription_;
};

} // namespace velmo
