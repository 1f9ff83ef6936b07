#pragma once

#include "ui/bridge/HostedSingleton.h"
#include "ui/shell/ApplicationMenu.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>

namespace velmo {

class AppStore;
class AppUpdater;
class CommandBus;

// The target of the main menu's own items. Nine of them post their
// command on the command bus and leave the rest to the store; Settings,
// Privacy Policy and Support set one store value and bring the window
// forward; the update check asks the updater. It also decides which items
// are enabled. The store is attached once it exists and detached before
// it goes; until then (and after) the items that need no store still work.
// QML knows it as the singleton MenuActions of the Velmo module.
class ApplicationMenuActions : public QObject, public HostedSingleton<ApplicationMenuActions> {
    Q_OBJECT
    QML_NAMED_ELEMENT(MenuActions)
    QML_SINGLETON
    // [{title, mnemonicTitle, items: [{action, title, shortcut, ownTarget} | {separator: true}]}]
    Q_PROPERTY(QVariantList menus READ menus CONSTANT)
    // The enabling of the items with an own target, by action name.
    Q_PROPERTY(QVariantMap enabling READ enabling NOTIFY enablingChanged)

public:
    ApplicationMenuActions(CommandBus& commands, AppUpdater& updater, QObject* parent = nullptr);
    ~ApplicationMenuActions() override;

    void attach(AppStore& store);
    void detach();

    static QVariantList menus();
    QVariantMap enabling() const;
    ApplicationMenu::ValidationState validationState() const;

    // An item of the own target; the standard items are the window's.
    Q_INVOKABLE void perform(const QString& action);
    void perform(ApplicationMenu::Action action);

signals:
    void enablingChanged();

private:
    void activateApplication();

    CommandBus& commands_;
    AppUpdater& updater_;
    AppStore* store_ = nullptr;
    std::function<void()> stopObserving_;
};

} // namespace velmo
