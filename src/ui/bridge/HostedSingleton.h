#pragma once

#include <QJSEngine>
#include <QtGlobal>

class QQmlEngine;

namespace velmo {

// The QML singleton of an object the host makes (the application, a test,
// the screenshot tour) before it loads the first view: the last one made
// is the one QML gets, and QML never owns it. A view loaded while there is
// none is a fault of the host.
template <class Type>
class HostedSingleton {
public:
    static Type* create(QQmlEngine*, QJSEngine*) {
        if (!current_) qFatal("Velmo: a view used %s before it was made", Type::staticMetaObject.className());
        QJSEngine::setObjectOwnership(current_, QJSEngine::CppOwnership);
        return current_;
    }

protected:
    HostedSingleton() { current_ = static_cast<Type*>(this); }
    ~HostedSingleton() {
        if (current_ == static_cast<Type*>(this)) current_ = nullptr;
    }

private:
    static inline Type* current_ = nullptr;
};

} // namespace velmo
