#include "ui/bridge/StoreBridge.h"

#include "ui/bridge/BridgeValue.h"
#include "store/CommandBus.h"

#include <QtDebug>

namespace velmo {
namespace {

// Sets a store value from QML when the value fits the field's type; a
// record or a value of the wrong kind is refused with a warning, and the
// store keeps what it had.
template <class Type, class Setter>
void assignFromQML(const QVariant& value, Setter setter, const char* name) {
    if constexpr (BridgeValue::Parser<Type>::parsable) {
        if (auto parsed = BridgeValue::Parser<Type>::parse(value)) {
            setter(std::move(*parsed));
            return;
        }
        qWarning("Velmo: %s cannot take the value %s", name, qPrintable(value.toString()));
    } else {
        qWarning("Velmo: %s is read-only in the views", name);
    }
}

} // namespace

StoreBridge::StoreBridge(AppStore& store, QObject* parent) : QObject(parent), store_(store) {
    observer_ = store_.addObserver([this](AppStore::Field field, AppStore::Revision) { storeChanged(field); });
    // The issue list changes length only by a reset.
    connect(&issues_, &QAbstractItemModel::modelReset, this, &StoreBridge::workspaceIssueCountChanged);
    updateModels(std::nullopt);
    // The store itself does nothing on this command; the window answers it.
    commandObserver_ = store_.environment().commands.addObserver([this](StoreCommand command) {
        if (command == StoreCommand::openVelmoGlobally) emit openCommandBarRequested();
    });
}

StoreBridge::~StoreBridge() {
    store_.environment().commands.removeObserver(commandObserver_);
    store_.removeObserver(observer_);
}

#define VELMO_STORE_FIELD(Type, name, Name, initial)                                                      \
    QVariant StoreBridge::name() const { return BridgeValue::toVariant(store_.name()); }                 \
    void StoreBridge::set##Name(const QVariant& value) {                                                  \
        assignFromQML<Type>(value, [this](Type parsed) { store_.set##Name(std::move(parsed)); }, #name); \
    }
#include "store/AppStoreFields.def"
#undef VELMO_STORE_FIELD

void StoreBridge::refreshDiscovery() { store_.refreshDiscovery(); }

void StoreBridge::storeChanged(AppStore::Field field) {
    switch (field) {
#define VELMO_STORE_FIELD(Type, name, Name, initial) \
    case AppStore::Field::name:                      \
        emit name##Changed();                        \
        break;
#include "store/AppStoreFields.def"
#undef VELMO_STORE_FIELD
    }
    updateModels(field);
}

void StoreBridge::updateModels(std::optional<AppStore::Field> field) {
    using Field = AppStore::Field;
    const auto changed = [&field](Field candidate) { return !field || *field == candidate; };
    if (changed(Field::servers)) servers_.update(store_.visibleServers());
    if (changed(Field::clients)) clients_.update(store_.clients());
    if (changed(Field::managedSecrets)) secrets_.update(store_.managedSecrets());
    if (changed(Field::managedProjects)) projects_.update(store_.managedProjects());
    if (changed(Field::prompts)) prompts_.update(store_.prompts());
    if (changed(Field::skills)) skills_.update(store_.skills());
    if (changed(Field::marketplaceSkills)) marketplaceSkills_.update(store_.marketplaceSkills());
    if (changed(Field::activity)) activity_.update(store_.activity());
    if (changed(Field::configurationConflicts)) conflicts_.update(store_.configurationConflicts());
    // The attention queue is computed from several values; rows that did
    // not change are left alone.
    issues_.update(store_.workspaceIssues());
}

} // namespace velmo
