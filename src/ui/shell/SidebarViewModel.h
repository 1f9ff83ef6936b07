#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace velmo {

// The sidebar's groups as QML lists them: each a title and its sections,
// a section being its Section case (what the store's selection holds), its
// title and its symbol.
class SidebarViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QVariantList groups READ groups CONSTANT)

public:
    explicit SidebarViewModel(QObject* parent = nullptr) : QObject(parent) {}

    static QVariantList groups();
    // The title and symbol of a Section case; empty for a number of none.
    Q_INVOKABLE static QString sectionTitle(int section);
    Q_INVOKABLE static QString sectionSymbol(int section);
};

} // namespace velmo
