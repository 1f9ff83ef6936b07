#pragma once

#include <QDir>
#include <QString>

#include <functional>

class QQuickItem;
class QQuickWindow;

namespace velmo {

class AppStore;
class ApplicationDelegate;

// What the stops of the screenshot tour work with: the running application
// on the demo home, its main window and store, and the folder the pictures
// go to.
class ScreenshotTour {
public:
    ScreenshotTour(ApplicationDelegate& delegate, QDir folder);

    // The application's own launch: the main window, then, after its first
    // frame, the store's start (its refreshes and discovery) and the tray;
    // returns once the store has settled. False when it never did.
    bool launchApplication();
    // Runs the application until the store has no work left, waiting or
    // running, for a short quiet spell: what a stop calls after asking the
    // store for work whose result its picture shows. False after a minute.
    bool waitUntilStoreIdle();

    ApplicationDelegate& delegate() { return delegate_; }
    AppStore& store();
    QQuickWindow* window();
    const QDir& folder() const { return folder_; }

    // Writes name.png once the window has settled, with the pointer moved
    // off the window so that no row shows a hover.
    bool capture(QQuickWindow* window, const QString& name);
    // name-dark.png, then name-light.png, each with the appearance setting
    // of its picture.
    bool captureInBothAppearances(QQuickWindow* window, const QString& name);
    // Lets the application run for a while, so that animations that keep
    // their timings with reduced motion have ended before the picture.
    static void runFor(int milliseconds);
    // Runs the application until `done` holds: what a stop waits on for
    // what it draws (a page built, an item shown). False, with a line
    // naming `what`, after ten seconds.
    static bool waitFor(const std::function<bool()>& done, const char* what);
    // The first visible item of that objectName in the window's visual tree
    // (pages and rows come through loaders and repeaters, which are not
    // their items' object parents); waits for it to show.
    static QQuickItem* shownItem(QQuickWindow* window, const char* objectName);
    // The first item of that objectName under root, shown or not, at once.
    static QQuickItem* namedItem(QQuickItem* root, const char* objectName);
    static QQuickItem* namedItem(QQuickWindow* window, const char* objectName);

    // Whether the folder holds exactly the pictures the tour is expected to
    // draw (expected-screenshots.txt); prints what is missing and what is
    // not on the list.
    bool checkExpectedPictures() const;

private:
    ApplicationDelegate& delegate_;
    QDir folder_;
};

// The demo home with nothing needing attention, for the pictures taken
// while it lives: every checked server healthy, no drifted client, no
// discovery warning, no audit finding and nothing to sync. The demo home's
// values come back when it goes.
class AllClearStaging {
public:
    explicit AllClearStaging(AppStore& store);
    ~AllClearStaging();
    AllClearStaging(const AllClearStaging&) = delete;
    AllClearStaging& operator=(const AllClearStaging&) = delete;

private:
    std::function<void()> restore_;
};

// One family's stops, in a file of the family's own
// (tests/screenshots/<family>/): a static ScreenshotStops there adds them
// to the tour, which runs the families by `order`, lowest first.
class ScreenshotStops {
public:
    using Run = bool (*)(ScreenshotTour&);

    ScreenshotStops(const char* family, int order, Run run);

    // Runs every family's stops; whether every picture was written.
    static bool runAll(ScreenshotTour& tour);
};

} // namespace velmo
