/*
 * Watches one window's events through an event filter and emits activated() when the chosen key
 * goes down with exactly the chosen modifiers. A match is left alone while the shortcut is
 * disabled or the focus lies within the excepted item. The setters signal real changes only.
 */
#include "ui/shell/WindowKeyShortcut.h"

#include <QKeyEvent>

namespace velmo {

WindowKeyShortcut::~WindowKeyShortcut() {
    if (window_) window_->removeEventFilter(this);
}

void WindowKeyShortcut::setWindow(QQuickWindow* window) {
    if (window == window_) return;
    // Leaves the old window before the pointer moves on, as nothing would remove the filter from
    // it later.
    if (window_) window_->removeEventFilter(this);
    window_ = window;
    if (window_) window_->installEventFilter(this);
    emit windowChanged();
}

void WindowKeyShortcut::setExceptWithin(QQuickItem* item) {
    if (item == exceptWithin_) return;
    exceptWithin_ = item;
    emit exceptWithinChanged();
}

void WindowKeyShortcut::setKey(int key) {
    if (key == key_) return;
    key_ = key;
    emit keyChanged();
}

void WindowKeyShortcut::setModifiers(int modifiers) {
    if (modifiers == modifiers_) return;
    modifiers_ = modifiers;
    emit modifiersChanged();
}

void WindowKeyShortcut::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    emit enabledChanged();
}

bool WindowKeyShortcut::matches(const QEvent* event) const {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    // Keypad keys carry an extra modifier, which is masked out so that they match too. Other
    // modifiers must be equal: Ctrl+Shift+K does not match Ctrl+K.
    const int modifiers = static_cast<int>(key->modifiers() & ~Qt::KeypadModifier);
    return key->key() == key_ && modifiers == modifiers_;
}

bool WindowKeyShortcut::focusIsExcepted() const {
    if (!exceptWithin_ || !window_) return false;
    const QQuickItem* focused = window_->activeFocusItem();
    // isAncestorOf is false for the item itself, hence the separate comparison.
    return focused && (focused == exceptWithin_ || exceptWithin_->isAncestorOf(focused));
}

bool WindowKeyShortcut::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window_ || !enabled_ || !matches(event) || focusIsExcepted()) return false;
    // Claiming the override keeps the key from the window's shortcuts, so
    // that it arrives here as a key press.
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    // Repeats of a held key are consumed as well, but do not activate again.
    if (!static_cast<QKeyEvent*>(event)->isAutoRepeat()) emit activated();
    return true;
}

} // namespace velmo
