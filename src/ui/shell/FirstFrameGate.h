#pragma once

#include <QMetaObject>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace velmo {

// Opens once the window it is in has put a frame on screen: what that
// frame does not show waits behind it (a Loader active on `passed`), so
// the window's first frame costs only what it draws. It asks its window
// for a frame when it enters one, so a gate made in a window that has
// long been drawing opens at the next frame too. It stays open.
class FirstFrameGate : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool passed READ passed NOTIFY passedChanged)

public:
    explicit FirstFrameGate(QQuickItem* parent = nullptr);

    bool passed() const { return passed_; }

signals:
    void passedChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    void waitForFrameOf(QQuickWindow* window);
    void open();

    bool passed_ = false;
    QMetaObject::Connection frameWatch_;
};

} // namespace velmo
