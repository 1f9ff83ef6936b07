#include "ui/design/MainThreadTasks.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <QVariant>

namespace velmo {

namespace {

void invoke(QObject* target, const QByteArray& method, const QString& argument) {
    const QMetaObject* type = target->metaObject();
    if (type->indexOfMethod(QMetaObject::normalizedSignature(method + "(QString)")) >= 0) {
        QMetaObject::invokeMethod(target, method.constData(), Q_ARG(QString, argument));
    } else {
        QMetaObject::invokeMethod(target, method.constData(), Q_ARG(QVariant, QVariant(argument)));
    }
}

} // namespace

void MainThreadTasks::invokeLater(QObject* target, const QString& method, const QString& argument,
                                  int delayMilliseconds) {
    QPointer<QObject> guarded(target);
    const QByteArray name = method.toUtf8();
    // The application object is the context: the call survives this view's
    // QML engine objects but not the process's event loop.
    QTimer::singleShot(delayMilliseconds, Qt::PreciseTimer, QCoreApplication::instance(), [guarded, name, argument] {
        if (guarded) invoke(guarded, name, argument);
    });
}

} // namespace velmo
