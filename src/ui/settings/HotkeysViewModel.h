#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace velmo {

// The keyboard shortcuts page: the reference filtered by the window's
// search text, and the global shortcut's choices and status.
class HotkeysViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // [{id, label, symbol}] in the picker's order.
    Q_PROPERTY(QVariantList globalShortcutOptions READ globalShortcutOptions CONSTANT)

public:
    explicit HotkeysViewModel(QObject* parent = nullptr) : QObject(parent) {}

    static QVariantList globalShortcutOptions();

    // [{title, symbol, shortcuts: [{keys, title, description, scope,
    //   status, tone}]}]; tone is "healthy", "warning" or "secondary".
    Q_INVOKABLE static QVariantList filteredGroups(const QString& searchText);
    // "15 shortcuts" for the same search.
    Q_INVOKABLE static QString countLabel(const QString& searchText);
    // [{text, single}] per cap.
    Q_INVOKABLE static QVariantList caps(const QString& keys);
    // The option an id stands for ({id, label, symbol}); unknown ids give
    // the default one.
    Q_INVOKABLE static QVariantMap globalShortcutOption(const QString& id);
    Q_INVOKABLE static QString globalShortcutTone(const QString& status);
};

} // namespace velmo
