#pragma once

#include <QObject>

class QSocketNotifier;

namespace velmo {

// Ends the windowed application the way its Quit does when the session or
// a terminal asks it to (SIGTERM, SIGINT, SIGHUP): the event loop ends, and
// every server child still running is stopped with its whole tree. A second
// such signal ends the process at once. The handler only writes a byte to a
// pipe; the quit itself runs on the event loop.
class QuitOnSignals : public QObject {
    Q_OBJECT

public:
    explicit QuitOnSignals(QObject* parent = nullptr);
    ~QuitOnSignals() override;

private:
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace velmo
