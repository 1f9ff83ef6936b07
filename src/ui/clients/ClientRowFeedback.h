#pragma once

#include "ui/clients/ClientRowPhase.h"

#include <QObject>
#include <QPauseAnimation>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace velmo {

// One client row's progress mark for QML: the clients page tells it the
// store's busy flag and error, and the row calls press() when it starts
// Connect or Sync.
class ClientRowFeedback : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    // "" (no mark), "working" or "complete".
    Q_PROPERTY(QString phase READ phase NOTIFY phaseChanged)

public:
    explicit ClientRowFeedback(QObject* parent = nullptr);

    bool busy() const { return busy_; }
    // The store's flag and whether its error is set, together, as the
    // clients page passes them on every change of the store.
    void setStoreState(bool busy, bool failed);
    QString phase() const;

    Q_INVOKABLE void press();

signals:
    void busyChanged();
    void phaseChanged();

private:
    void finishHold();

    bool busy_ = false;
    bool hasBusyValue_ = false;
    ClientRowPhase machine_;
    // The complete mark's hold runs on the animation clock, so a held
    // clock holds it too.
    QPauseAnimation hold_;
};

} // namespace velmo
