#pragma once

#include "ui/shell/AppLaunchPhase.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

namespace velmo {

// The root view's entrance of the main interface, played at most once per
// store (so once per process, however often the root is rebuilt) and never
// while onboarding shows. The root view calls playIfNeeded when it first
// shows and again, after cancel, whenever onboarding starts or ends; it
// marks the store when told `entranceStarted`.
class LaunchSequence : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int phase READ phaseValue NOTIFY phaseChanged)
    // Past `hidden`: the sidebar and its divider show.
    Q_PROPERTY(bool showsNavigation READ showsNavigation NOTIFY phaseChanged)
    // At `cards` or later: the toolbar, its divider and the command bar show.
    Q_PROPERTY(bool showsCards READ showsCards NOTIFY phaseChanged)
    Q_PROPERTY(bool reduceMotion MEMBER reduceMotion_)

public:
    explicit LaunchSequence(QObject* parent = nullptr);

    AppLaunchPhase phase() const { return phase_; }
    int phaseValue() const { return static_cast<int>(phase_); }
    bool showsNavigation() const { return phase_ > AppLaunchPhase::hidden; }
    bool showsCards() const { return phase_ >= AppLaunchPhase::cards; }

    Q_INVOKABLE void playIfNeeded(bool showOnboarding, bool hasPlayedAppEntrance);
    // A running entrance ends at `complete` at once.
    Q_INVOKABLE void cancel();

signals:
    void phaseChanged();
    // The entrance starts now: the store must remember it has played.
    void entranceStarted();

private:
    void advance();
    void setPhase(AppLaunchPhase phase);

    AppLaunchPhase phase_ = AppLaunchPhase::hidden;
    bool reduceMotion_ = false;
    QElapsedTimer clock_;
    QTimer timer_;
};

} // namespace velmo
