#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <chrono>

class QQmlEngine;
class QJSEngine;

namespace velmo {

// The one timer every relative time of the overview and the activity page
// follows: a row binds its text to `tick`, so all of them move together
// and no row keeps a timer of its own. The time is the design clock's, so
// a frozen clock (screenshots, tests) draws the same words every time.
class RelativeTimeClock : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int tick READ tick NOTIFY ticked)

public:
    static constexpr std::chrono::seconds interval{30};

    static RelativeTimeClock& shared();
    static RelativeTimeClock* create(QQmlEngine*, QJSEngine*);

    int tick() const { return tick_; }
    static std::chrono::system_clock::time_point now();

    // "5 min ago" for an ISO-8601 time; empty for text that is not one.
    // `tick` is only there for the binding that reads it.
    Q_INVOKABLE QString since(const QString& isoTime, int tick = 0) const;

signals:
    void ticked();

private:
    RelativeTimeClock();

    QTimer timer_;
    int tick_ = 0;
};

} // namespace velmo
