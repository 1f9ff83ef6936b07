#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace velmo {

// The sidebar's groups as QML lists them: each a title and its sections,
// a section being its title (the store's selection text) and its symbol.
class SidebarViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QVariantList groups READ groups CONSTANT)

public:
    explicit SidebarViewModel(QObject* parent = nullptr) : QObject(parent) {}

    static QVariantList groups();
    // The symbol of the section with this title; empty for none.
    Q_INVOKABLE static QString sectionSymbol(const QString& title);
};

} // namespace velmo
