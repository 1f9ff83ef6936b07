#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

namespace velmo {

// A key taken at the window, before any item sees it, a focused text field
// included (Qt's fields claim Ctrl+K, delete to the end of the line, for
// themselves). While the keyboard focus is inside `exceptWithin` (the layer
// of the open modals) the key goes its usual way. Repeats of a held key
// are swallowed without a second activation.
class WindowKeyShortcut : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickWindow* window READ window WRITE setWindow NOTIFY windowChanged)
    Q_PROPERTY(QQuickItem* exceptWithin READ exceptWithin WRITE setExceptWithin NOTIFY exceptWithinChanged)
    Q_PROPERTY(int key READ key WRITE setKey NOTIFY keyChanged)
    Q_PROPERTY(int modifiers READ modifiers WRITE setModifiers NOTIFY modifiersChanged)
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)

public:
    explicit WindowKeyShortcut(QObject* parent = nullptr) : QObject(parent) {}
    ~WindowKeyShortcut() override;

    QQuickWindow* window() const { return window_; }
    void setWindow(QQuickWindow* window);
    QQuickItem* exceptWithin() const { return exceptWithin_; }
    void setExceptWithin(QQuickItem* item);
    int key() const { return key_; }
    void setKey(int key);
    int modifiers() const { return modifiers_; }
    void setModifiers(int modifiers);
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);

signals:
    void activated();
    void windowChanged();
    void exceptWithinChanged();
    void keyChanged();
    void modifiersChanged();
    void enabledChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool matches(const QEvent* event) const;
    bool focusIsExcepted() const;

    QPointer<QQuickWindow> window_;
    QPointer<QQuickItem> exceptWithin_;
    int key_ = 0;
    int modifiers_ = Qt::NoModifier;
    bool enabled_ = true;
};

} // namespace velmo
