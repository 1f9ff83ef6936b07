#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace velmo {

// The prompts page's texts: its count and each row's line, symbol and
// menus, from a row's fields.
class PromptsViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit PromptsViewModel(QObject* parent = nullptr) : QObject(parent) {}

    Q_INVOKABLE static QString countText(int count);
    Q_INVOKABLE static QString subtitle(const QString& summary, const QString& body,
                                        const QStringList& availableClients, const QStringList& tags);
    Q_INVOKABLE static QString metadataLine(const QString& body, const QStringList& availableClients,
                                            const QStringList& tags);
    Q_INVOKABLE static bool offersFill(const QString& body, int variantCount);
    Q_INVOKABLE static QString rowSymbol(bool favorite);
};

} // namespace velmo
