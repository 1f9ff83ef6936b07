/*
 * Keeps the texts of relative times moving: a repeating timer raises a counter and signals it, so
 * bindings that read the counter call since() again, which phrases the time against the design
 * clock.
 */
#include "ui/overview/RelativeTimeClock.h"

#include "platform/Dates.h"
#include "ui/design/DesignClock.h"
#include "ui/overview/RelativeTime.h"

#include <QJSEngine>

namespace velmo {

RelativeTimeClock::RelativeTimeClock() {
    timer_.setInterval(std::chrono::duration_cast<std::chrono::milliseconds>(interval));
    connect(&timer_, &QTimer::timeout, this, [this] {
        ++tick_;
        emit ticked();
    });
    timer_.start();
}

RelativeTimeClock& RelativeTimeClock::shared() {
    // Made on first use and never deleted, so no timer is torn down during static destruction.
    static RelativeTimeClock* clock = new RelativeTimeClock();
    return *clock;
}

RelativeTimeClock* RelativeTimeClock::create(QQmlEngine*, QJSEngine*) {
    // Without this the QML engine could delete the object that shared() still hands out.
    QJSEngine::setObjectOwnership(&shared(), QJSEngine::CppOwnership);
    return &shared();
}

std::chrono::system_clock::time_point RelativeTimeClock::now() { return DesignClock::now(); }

QString RelativeTimeClock::since(const QString& isoTime, int) const {
    const auto at = Dates::parseISO8601(isoTime.toStdString());
    return at ? QString::fromStdString(RelativeTime::since(*at, now())) : QString();
}

} // namespace velmo
