#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace velmo {

// The root modals' choice and texts for QML: which one shows, the server
// removal dialog's title and message, the key removal alert's message and
// the build's signature sentence for the security document.
class RootModalsViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString signatureDetail READ signatureDetail CONSTANT)

public:
    explicit RootModalsViewModel(QObject* parent = nullptr) : QObject(parent) {}

    // Indexes into the modals in their order; -1 for none.
    Q_INVOKABLE static int modalToShow(int shown, const QVariantList& requested);
    // The modal over the shown one (see RootModalContent::modalOver); -1
    // for none. `hosts` and `guests` are indexes.
    Q_INVOKABLE static int modalOver(int shown, const QVariantList& requested, const QVariantList& hosts,
                                     const QVariantList& guests);
    Q_INVOKABLE static QString serverRemovalTitle(const QString& serverName);
    Q_INVOKABLE static QString serverRemovalMessage(const QStringList& sourceClients);
    Q_INVOKABLE static QString secretRemovalMessage(int serverCount, int projectCount);
    static QString signatureDetail();
};

} // namespace velmo
