#pragma once

#include <QAccessible>
#include <QPointer>

class QQuickItem;

namespace velmo {

// What a screen reader is told of an item of the window: Qt Quick's own
// accessible interface, with what Qt 6.4 leaves out of it. A disabled item
// is told as disabled (Qt Quick calls every control enabled, so a dimmed
// "Continue" was read as available); pressing a button from the desktop's
// accessibility clicks it as a pointer would, or does nothing while it is
// disabled (Qt Quick takes the press and drops it); and a popup's dialog
// is named by the popup's `title` (Qt Quick leaves it unnamed); and an
// item's `accessibleValue` property, where it has one, is its value (Qt
// Quick gives a switch none but its checked state).
// Everything else is Qt Quick's interface's.
class ControlAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // Puts these interfaces in front of Qt Quick's for every accessible
    // item of the process. Installing twice changes nothing.
    static void install();

    ~ControlAccessible() override;

    bool isValid() const override;
    QObject* object() const override;
    QWindow* window() const override;
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation match) const override;
    QAccessibleInterface* focusChild() const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QString text(QAccessible::Text kind) const override;
    void setText(QAccessible::Text kind, const QString& text) override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    QString localizedActionName(const QString& name) const override;
    QString localizedActionDescription(const QString& name) const override;
    void doAction(const QString& name) override;
    QStringList keyBindingsForAction(const QString& name) const override;

private:
    ControlAccessible(QQuickItem& item, QAccessibleInterface& quick);
    static QAccessibleInterface* forObject(const QString& className, QObject* object);
    QAccessibleActionInterface* quickActions() const;
    bool clicksAsAButton(const QString& action) const;

    QPointer<QQuickItem> item_;
    // Qt Quick's interface of the item, kept in the accessibility cache
    // under its own id and deleted with this one.
    QAccessibleInterface* quick_;
    QAccessible::Id quickID_;
    QMetaObject::Connection enabledChange_;
};

} // namespace velmo
