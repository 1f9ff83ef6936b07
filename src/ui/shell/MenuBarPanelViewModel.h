#pragma once

#include "store/ObserverList.h"
#include "ui/shell/MenuBarPanelContent.h"

#include <QObject>
#include <QString>
#include <QVariantList>

namespace velmo {

class AppStore;

// What the tray icon and its panel show, kept up to date with the store,
// and what the panel's rows do. Changes of the store are gathered and
// applied once per turn of the event loop, so a refresh that changes many
// values redraws the icon once.
class MenuBarPanelViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString statusLine READ statusLine NOTIFY changed)
    // "interactive", "warning" or "healthy"
    Q_PROPERTY(QString statusTone READ statusTone NOTIFY changed)
    // [{name, symbol, tone: "error" | "warning", title, actionTitle}, ...]
    Q_PROPERTY(QVariantList attentionRows READ attentionRows NOTIFY changed)
    // [{name, title, symbol, shortcutHint, secondaryTint}, ...]
    Q_PROPERTY(QVariantList actionRows READ actionRows CONSTANT)

public:
    explicit MenuBarPanelViewModel(AppStore& store, QObject* parent = nullptr);
    ~MenuBarPanelViewModel() override;

    const MenuBarPanelContent::MenuBarState& state() const { return state_; }
    QString statusLine() const;
    QString statusTone() const;
    QVariantList attentionRows() const;
    QVariantList actionRows() const;
    QString tooltip() const;
    QString iconBadge() const;

    // The attention row's or the action row's press, by the row's name.
    Q_INVOKABLE void press(const QString& rowName);

signals:
    void changed();
    // Bring the main window forward and activate the application.
    void openAppRequested();
    // Hide the panel.
    void dismissRequested();
    void quitRequested();

private:
    // An attention row's fix, then the panel hides.
    void fix(MenuBarPanelContent::AttentionRowKind kind);
    // An action row's work; all but quitting hide the panel after it.
    void perform(MenuBarPanelContent::MenuAction action);
    void scheduleUpdate();
    void update();

    AppStore& store_;
    ObserverList<>::ID observer_ = 0;
    MenuBarPanelContent::MenuBarState state_;
    bool updateScheduled_ = false;
};

} // namespace velmo
