#include "ui/design/ControlAccessible.h"

#include <QQuickItem>

#include <optional>

namespace velmo {
namespace {

// Tells the desktop's accessibility that the item's disabled state changed.
void announceEnabledChange(QQuickItem* item) {
    QAccessible::State changed;
    changed.disabled = true;
    QAccessibleStateChangeEvent event(item, changed);
    QAccessible::updateAccessibility(&event);
}

// A popup publishes its frame, an item of its own, as the dialog a screen
// reader reads, and leaves it unnamed (a popup is no item, so it takes no
// `Accessible.name`). This is the popup's `title`, where it has one, read
// whenever the name is asked, so that it follows the sheet (an add sheet
// opened to edit).
std::optional<QString> popupTitle(const QQuickItem& item) {
    if (!item.inherits("QQuickPopupItem") || !item.parent()) return std::nullopt;
    const QVariant title = item.parent()->property("title");
    if (!title.isValid()) return std::nullopt;
    return title.toString();
}

} // namespace

void ControlAccessible::install() {
    QAccessible::removeFactory(&ControlAccessible::forObject);
    QAccessible::installFactory(&ControlAccessible::forObject);
}

// The factories installed last are asked first, so this one is asked
// before Qt Quick's: it steps aside while Qt Quick's makes the item's
// interface (nothing for an item that is not accessible), then stands in
// front of it. The cache then files this one under the item, in place of
// Qt Quick's, which keeps its id until this one goes.
QAccessibleInterface* ControlAccessible::forObject(const QString&, QObject* object) {
    auto* item = qobject_cast<QQuickItem*>(object);
    if (!item) return nullptr;
    QAccessible::removeFactory(&ControlAccessible::forObject);
    QAccessibleInterface* quick = QAccessible::queryAccessibleInterface(item);
    QAccessible::installFactory(&ControlAccessible::forObject);
    if (!quick) return nullptr;
    return new ControlAccessible(*item, *quick);
}

ControlAccessible::ControlAccessible(QQuickItem& item, QAccessibleInterface& quick)
    : item_(&item), quick_(&quick), quickID_(QAccessible::uniqueId(&quick)),
      enabledChange_(QObject::connect(&item, &QQuickItem::enabledChanged, &item,
                                      [&item] { announceEnabledChange(&item); })) {}

ControlAccessible::~ControlAccessible() {
    QObject::disconnect(enabledChange_);
    QAccessible::deleteAccessibleInterface(quickID_);
}

bool ControlAccessible::isValid() const { return item_ && quick_->isValid(); }
QObject* ControlAccessible::object() const { return item_; }
QWindow* ControlAccessible::window() const { return quick_->window(); }

QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
ControlAccessible::relations(QAccessible::Relation match) const {
    return quick_->relations(match);
}

QAccessibleInterface* ControlAccessible::focusChild() const { return quick_->focusChild(); }
QAccessibleInterface* ControlAccessible::childAt(int x, int y) const { return quick_->childAt(x, y); }
QAccessibleInterface* ControlAccessible::parent() const { return quick_->parent(); }
QAccessibleInterface* ControlAccessible::child(int index) const { return quick_->child(index); }
int ControlAccessible::childCount() const { return quick_->childCount(); }
int ControlAccessible::indexOfChild(const QAccessibleInterface* child) const { return quick_->indexOfChild(child); }
QString ControlAccessible::text(QAccessible::Text kind) const {
    if (kind == QAccessible::Name && item_)
        if (const auto title = popupTitle(*item_)) return *title;
    if (kind == QAccessible::Value && item_)
        if (const QVariant value = item_->property("accessibleValue"); value.isValid()) return value.toString();
    return quick_->text(kind);
}
void ControlAccessible::setText(QAccessible::Text kind, const QString& text) { quick_->setText(kind, text); }
QRect ControlAccessible::rect() const { return quick_->rect(); }
QAccessible::Role ControlAccessible::role() const { return quick_->role(); }

QAccessible::State ControlAccessible::state() const {
    QAccessible::State state = quick_->state();
    if (item_ && !item_->isEnabled()) state.disabled = true;
    return state;
}

// Qt Quick's other interfaces (text, value, table) answer for themselves;
// the actions go through this one.
void* ControlAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::ActionInterface)
        return quickActions() ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    return quick_->interface_cast(type);
}

QAccessibleActionInterface* ControlAccessible::quickActions() const { return quick_->actionInterface(); }

// Qt Quick names a button's press twice when its item also handles the
// press itself; a screen reader should offer it once.
QStringList ControlAccessible::actionNames() const {
    QStringList names = quickActions()->actionNames();
    names.removeDuplicates();
    return names;
}

QString ControlAccessible::localizedActionName(const QString& name) const {
    return quickActions()->localizedActionName(name);
}

QString ControlAccessible::localizedActionDescription(const QString& name) const {
    return quickActions()->localizedActionDescription(name);
}

QStringList ControlAccessible::keyBindingsForAction(const QString& name) const {
    return quickActions()->keyBindingsForAction(name);
}

bool ControlAccessible::clicksAsAButton(const QString& action) const {
    return item_->inherits("QQuickAbstractButton") &&
           (action == pressAction() || (action == toggleAction() && item_->property("checkable").toBool()));
}

// A button's press is a click: a checkable one changes its state first, as
// a click does, so that its handlers and bindings see the same signals.
// The other actions, and the press of items that are not buttons (their
// own press handlers), are Qt Quick's.
void ControlAccessible::doAction(const QString& name) {
    if (!item_ || !item_->isEnabled()) return;
    if (!clicksAsAButton(name)) {
        quickActions()->doAction(name);
        return;
    }
    if (item_->property("checkable").toBool()) {
        QMetaObject::invokeMethod(item_, "toggle");
        QMetaObject::invokeMethod(item_, "toggled");
    }
    QMetaObject::invokeMethod(item_, "clicked");
}

} // namespace velmo
