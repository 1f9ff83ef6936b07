#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

Q_MOC_INCLUDE("ui/bridge/StoreBridge.h")

namespace velmo {

class StoreBridge;

// The workbench toolbar's texts and controls, from the store's values as
// the bridge gives them (the section as its Section case, the deployment
// status's text, the profiles' maps).
class WorkbenchToolbarViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit WorkbenchToolbarViewModel(QObject* parent = nullptr) : QObject(parent) {}

    // The breadcrumb's section title.
    Q_INVOKABLE static QString title(int section);
    Q_INVOKABLE static QString subtitle(int section);
    // [{name: "addServer", title: "Add MCP Server", symbol: "plus", labelled: true}, ...]
    // for the page of `section` in a page area `pageWidth` wide (0: not
    // laid out yet, room for everything).
    Q_INVOKABLE static QVariantList pageActions(int section, double pageWidth);
    // Runs a page action (its `action` in pageActions) through the store's one
    // operation for it, the one the menu and the command bar call as well.
    Q_INVOKABLE static void perform(velmo::StoreBridge* store, int action);
    Q_INVOKABLE static bool showsWorkModePills(int section);
    // Empty while nothing waits for review.
    Q_INVOKABLE static QString reviewTitle(int issueCount);
    // {text, tone: "healthy" | "warning" | "critical" | "busy", enabled}
    Q_INVOKABLE static QVariantMap syncState(const QString& deploymentStatus, bool busy);
    Q_INVOKABLE static QString activeWorkModeName(const QVariantList& profiles);
    // [{id, name, checked, enabled}, ...]
    Q_INVOKABLE static QVariantList workModeItems(const QVariantList& profiles, bool workspaceBusy);
};

} // namespace velmo
