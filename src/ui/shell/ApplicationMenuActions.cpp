/*
 * Turns menu clicks and shortcuts into work and tells the menu what to draw. The item list comes
 * from ApplicationMenu; enabling() and perform() both judge an item by the same validationState(),
 * so what looks disabled also does nothing when triggered. An action that passes is either posted
 * on the bus or handled directly on the store, the updater or a window. While a store is attached,
 * an observer on it emits enablingChanged, after which enabling() is to be read again.
 */
#include "ui/shell/ApplicationMenuActions.h"

#include "store/AppStore.h"
#include "store/CommandBus.h"
#include "ui/shell/AppUpdater.h"

#include <QGuiApplication>
#include <QWindow>

namespace velmo {
namespace {

using ApplicationMenu::Action;

// The items that only post their command; the store observes the bus.
std::optional<StoreCommand> postedCommand(Action action) {
    // The switch has no default label, so a compiler that warns about unhandled enumerators can
    // point at an Action added later but not yet placed in one of the two groups.
    switch (action) {
    case Action::addServer:
        return StoreCommand::addServer;
    case Action::refreshConfigurations:
        return StoreCommand::refreshConfigurations;
    case Action::toggleInspector:
        return StoreCommand::toggleInspector;
    case Action::addPrompt:
        return StoreCommand::addPrompt;
    case Action::importPrompts:
        return StoreCommand::importPrompts;
    case Action::usePrompt:
        return StoreCommand::usePrompt;
    case Action::duplicatePrompt:
        return StoreCommand::duplicatePrompt;
    case Action::exportPrompt:
        return StoreCommand::exportPrompt;
    case Action::copyPrompt:
        return StoreCommand::copyPrompt;
    case Action::about:
    case Action::checkForUpdates:
    case Action::openSettings:
    case Action::openPrivacyPolicy:
    case Action::openSupport:
    case Action::quit:
    case Action::undo:
    case Action::redo:
    case Action::cut:
    case Action::copy:
    case Action::paste:
    case Action::selectAll:
        return std::nullopt;
    }
    return std::nullopt;
}

// Passes the length along because a string_view need not end in a null character.
QString text(std::string_view value) { return QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())); }

} // namespace

// Both references are kept for the object's whole life, so the bus and the updater must outlive
// it.
ApplicationMenuActions::ApplicationMenuActions(CommandBus& commands, AppUpdater& updater, QObject* parent)
    : QObject(parent), commands_(commands), updater_(updater) {}

// The observer captures this object, so it has to be removed before the object goes; a store still
// attached at this point must therefore still be alive.
ApplicationMenuActions::~ApplicationMenuActions() { detach(); }

// Detaching first keeps one observer at a time, even when the same store is attached twice. The
// final signal comes after store_ is set, so a slot that reads enabling() already gets the new
// store's answer.
void ApplicationMenuActions::attach(AppStore& store) {
    detach();
    store_ = &store;
    const auto observer = store.addObserver([this](AppStore::Field field, AppStore::Revision) {
        using Field = AppStore::Field;
        // These are the store fields that validationState() reads. If it comes to depend on
        // another one, that field has to be added here, or the menu keeps showing the old
        // enabling.
        if (field == Field::isDiscovering || field == Field::selection || field == Field::prompts)
            emit enablingChanged();
    });
    // Holds the store by reference and the observer's handle by value, so it may run only while
    // that store exists.
    stopObserving_ = [&store, observer] { store.removeObserver(observer); };
    emit enablingChanged();
}

// Without a store this returns before the signal, so a repeated call changes nothing. store_ is
// cleared before the signal, so slots reading enabling() get the state without a store.
void ApplicationMenuActions::detach() {
    if (!store_) return;
    stopObserving_();
    stopObserving_ = nullptr;
    store_ = nullptr;
    emit enablingChanged();
}

QVariantList ApplicationMenuActions::menus() {
    QVariantList menus;
    for (const ApplicationMenu::Menu& menu : ApplicationMenu::makeMainMenu()) {
        QVariantList items;
        for (const ApplicationMenu::Item& item : menu.items) {
            // An item without an action is a separator and gets no other key.
            if (!item.action) {
                items.append(QVariantMap{{QStringLiteral("separator"), true}});
                continue;
            }
            // ownTarget is true for the items that have an entry in enabling(); the others have
            // none to look up.
            items.append(QVariantMap{
                {QStringLiteral("separator"), false},
                {QStringLiteral("action"), text(ApplicationMenu::actionName(*item.action))},
                {QStringLiteral("title"), text(item.title)},
                {QStringLiteral("shortcut"), QString::fromStdString(ApplicationMenu::shortcut(item))},
                {QStringLiteral("ownTarget"), item.target == ApplicationMenu::Target::actions},
            });
        }
        menus.append(QVariantMap{{QStringLiteral("title"), text(menu.title)},
                                 {QStringLiteral("mnemonicTitle"), QString::fromStdString(ApplicationMenu::mnemonicTitle(menu))},
                                 {QStringLiteral("items"), items}});
    }
    return menus;
}

ApplicationMenu::ValidationState ApplicationMenuActions::validationState() const {
    ApplicationMenu::ValidationState state;
    // Read before the store check, so the update check can be available with no store attached.
    // The remaining fields then keep their defaults.
    state.updateCheckAvailable = updater_.canCheckForUpdates();
    if (!store_) return state;
    state.storeAttached = true;
    state.isDiscovering = store_->isDiscovering();
    state.selection = store_->selection();
    // The selected prompt falls back to the first filtered prompt and then
    // to the first prompt, so one is selected exactly when the library has any.
    state.hasSelectedPrompt = !store_->prompts().empty();
    return state;
}

QVariantMap ApplicationMenuActions::enabling() const {
    // One state is taken for the whole pass, so the items are judged by the same moment. An action
    // listed twice ends up as one entry, with the same value either way.
    const ApplicationMenu::ValidationState state = validationState();
    QVariantMap enabled;
    for (const ApplicationMenu::Menu& menu : ApplicationMenu::makeMainMenu())
        for (const ApplicationMenu::Item& item : menu.items)
            if (item.action && item.target == ApplicationMenu::Target::actions)
                enabled.insert(text(ApplicationMenu::actionName(*item.action)),
                               ApplicationMenu::validateMenuItem(*item.action, state));
    return enabled;
}

void ApplicationMenuActions::perform(const QString& action) {
    // A name that ApplicationMenu does not know is dropped silently.
    if (const auto known = ApplicationMenu::action(action.toStdString())) perform(*known);
}

void ApplicationMenuActions::perform(Action action) {
    // A key equivalent reaches here even when its item is disabled.
    if (!ApplicationMenu::validateMenuItem(action, validationState())) return;
    // Action::addPrompt, for example, posts StoreCommand::addPrompt and ends here, while
    // Action::openSettings yields no command and goes on to the switch below.
    if (const auto command = postedCommand(action)) {
        commands_.post(*command);
        return;
    }
    switch (action) {
    case Action::openSettings:
        // With no store attached the value is skipped and only the window comes forward.
        if (store_) store_->setSelection(AppSection::settings);
        activateApplication();
        return;
    case Action::openPrivacyPolicy:
        if (store_) store_->setPresentedLegalDocument(LegalDocument::privacy);
        activateApplication();
        return;
    case Action::openSupport:
        if (store_) store_->setPendingSupportRequest(SupportRequestCategory::problem);
        activateApplication();
        return;
    case Action::checkForUpdates:
        updater_.checkForUpdates();
        return;
    case Action::addServer:
    case Action::refreshConfigurations:
    case Action::toggleInspector:
    case Action::addPrompt:
    case Action::importPrompts:
    case Action::usePrompt:
    case Action::duplicatePrompt:
    case Action::exportPrompt:
    case Action::copyPrompt:
        return; // posted above
    case Action::about:
    case Action::quit:
    case Action::undo:
    case Action::redo:
    case Action::cut:
    case Action::copy:
    case Action::paste:
    case Action::selectAll:
        return; // the window's own: they go to whatever has the focus
    }
}

// The first window that can take the focus comes forward; with none, there
// is nothing to bring forward and the main window is not made again here.
void ApplicationMenuActions::activateApplication() {
    // Hidden windows and those that refuse the focus are passed over, since activating one would
    // not give the user a window to work in. raise() only changes the stacking order;
    // requestActivate() asks for the keyboard focus.
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (!window->isVisible() || window->flags().testFlag(Qt::WindowDoesNotAcceptFocus)) continue;
        window->raise();
        window->requestActivate();
        return;
    }
}

} // namespace velmo
