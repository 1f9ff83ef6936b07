#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace velmo {

// Calls that a view schedules and that must outlive the view: the wait
// belongs to this process-wide object, not to the item that started it.
class MainThreadTasks : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit MainThreadTasks(QObject* parent = nullptr) : QObject(parent) {}

    // After `delayMilliseconds` on a monotonic timer, calls `method` on
    // `target` with `argument` (a C++ slot taking a text, or a QML
    // function), unless the target is gone by then.
    Q_INVOKABLE void invokeLater(QObject* target, const QString& method, const QString& argument,
                                 int delayMilliseconds);
};

} // namespace velmo
