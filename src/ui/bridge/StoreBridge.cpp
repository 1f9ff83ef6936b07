/*
 * Joins the observable store to QML in both directions. A view's write is parsed and handed to the
 * store's setter, and the store's observer then leads to storeChanged, which emits the field's
 * signal, refreshes the list models that depend on the field and announces the computed values.
 * The filtered models also remember the revisions they were last filled from, so a later change
 * can touch fewer rows. The bridge holds the store by reference and unregisters from it on
 * destruction, so the store must outlive it.
 */
#include "ui/bridge/StoreBridge.h"

#include "ui/bridge/BridgeValue.h"
#include "store/CommandBus.h"

#include <QtDebug>
#include <algorithm>
#include <initializer_list>

namespace velmo {
namespace {

// Sets a store value from QML when the value fits the field's type; a
// record or a value of the wrong kind is refused with a warning, and the
// store keeps what it had.
template <class Type, class Setter>
void assignFromQML(const QVariant& value, Setter setter, const char* name) {
    // Decided at compile time: for a type that is not parsable the parse call is never
    // instantiated, so such a type needs no parse function and its setter only warns.
    if constexpr (BridgeValue::Parser<Type>::parsable) {
        if (auto parsed = BridgeValue::Parser<Type>::parse(value)) {
            setter(std::move(*parsed));
            return;
        }
        // toString gives an empty text for a list or a map, so the warning may end without a
        // value.
        qWarning("Velmo: %s cannot take the value %s", name, qPrintable(value.toString()));
    } else {
        qWarning("Velmo: %s is read-only in the views", name);
    }
}

} // namespace

// Both observers capture this, so their ids are kept for the destructor. The issue signals are
// connected before the first fill, so they follow the issue model from its first rows.
StoreBridge::StoreBridge(AppStore& store, QObject* parent) : QObject(parent), store_(store) {
    observer_ = store_.addObserver([this](AppStore::Field field, AppStore::Revision) { storeChanged(field); });
    connect(&issues_, &QAbstractItemModel::rowsInserted, this, &StoreBridge::workspaceIssueCountChanged);
    connect(&issues_, &QAbstractItemModel::rowsRemoved, this, &StoreBridge::workspaceIssueCountChanged);
    // With no field named, every model is filled; otherwise each would stay empty until a field it
    // shows changed.
    updateModels(std::nullopt);
    // The store itself does nothing on this command; the window answers it.
    commandObserver_ = store_.environment().commands.addObserver([this](StoreCommand command) {
        if (command == StoreCommand::openVelmoGlobally) emit openCommandBarRequested();
    });
}

// The callbacks would reach a destroyed bridge if either stayed registered.
StoreBridge::~StoreBridge() {
    store_.environment().commands.removeObserver(commandObserver_);
    store_.removeObserver(observer_);
}

// A row (T, foo, Foo, x) of the table becomes foo() and setFoo(), whose warnings name the field
// foo. The setter emits nothing itself: fooChanged comes from storeChanged once the store reports
// the field.
#define VELMO_STORE_FIELD(Type, name, Name, initial)                                                      \
    QVariant StoreBridge::name() const { return BridgeValue::toVariant(store_.name()); }                 \
    void StoreBridge::set##Name(const QVariant& value) {                                                  \
        assignFromQML<Type>(value, [this](Type parsed) { store_.set##Name(std::move(parsed)); }, #name); \
    }
#include "store/AppStoreFields.def"
#undef VELMO_STORE_FIELD

// The field's own signal goes out before the models are updated, so a direct handler of it still
// finds the old rows in them. The computed values are announced last, when the models are current.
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
    announceComputedValues(field);
}

// The computed values are told only when a value they are computed from
// changed, so a binding to one is not re-read on every change of the store.
void StoreBridge::announceComputedValues(AppStore::Field field) {
    using Field = AppStore::Field;
    // routerServer, activeServerCount and backupCount are missing here because their properties
    // use the field signals serversChanged and workspaceSummaryChanged, already emitted by
    // storeChanged.
    if (field == Field::servers || field == Field::selectedServerID) emit selectedServerChanged();
    // The search text and project usage count here as well as the list and the selected id, so a
    // change of any of the four makes the bindings read the secret again.
    if (field == Field::managedSecrets || field == Field::selectedSecretID || field == Field::searchText ||
        field == Field::projectUsageByName)
        emit selectedSecretChanged();
    if (field == Field::prompts || field == Field::selectedPromptID || field == Field::searchText)
        emit selectedPromptChanged();
    if (field == Field::skills || field == Field::selectedSkillID) emit selectedSkillChanged();
}

// Each model is brought up to date when a value it shows changed (all of
// them at first).
void StoreBridge::updateModels(std::optional<AppStore::Field> field) {
    using Field = AppStore::Field;
    // For searchText, the candidates {servers, searchText} give true and {servers} gives false;
    // with no field every test is true.
    const auto changed = [&field](std::initializer_list<Field> candidates) {
        return !field || std::find(candidates.begin(), candidates.end(), *field) != candidates.end();
    };
    // This list has no second input, so its other revision is a constant 0 and the callback
    // ignores that argument.
    if (changed({Field::servers}))
        updateFilteredRows(servers_, serversSource_,
                           FilteredRows<MCPServer>{Field::servers, store_.servers(), store_.visibleServers(), 0,
                                                   [this](AppStore::Revision since, AppStore::Revision) {
                                                       return store_.visibleServerRowsChangedSince(since);
                                                   }});
    // The search text's revision is the second input: typing changes which servers match even when
    // no server changed.
    if (changed({Field::servers, Field::searchText}))
        updateFilteredRows(filteredServers_, filteredServersSource_,
                           FilteredRows<MCPServer>{Field::servers, store_.servers(), store_.filteredServers(),
                                                   store_.fieldRevision(Field::searchText),
                                                   [this](AppStore::Revision since, AppStore::Revision search) {
                                                       return store_.filteredServerRowsChangedSince(since, search);
                                                   }});
    // Two fields besides the secrets themselves lead here, so the store's combined filter revision
    // stands in for the search text's alone.
    if (changed({Field::managedSecrets, Field::projectUsageByName, Field::searchText}))
        updateFilteredRows(filteredSecrets_, filteredSecretsSource_,
                           FilteredRows<ManagedSecret>{Field::managedSecrets, store_.managedSecrets(),
                                                       store_.filteredSecrets(), store_.secretFilterRevision(),
                                                       [this](AppStore::Revision since, AppStore::Revision filter) {
                                                           return store_.filteredSecretRowsChangedSince(since, filter);
                                                       }});
    if (changed({Field::prompts, Field::searchText}))
        updateFilteredRows(filteredPrompts_, filteredPromptsSource_,
                           FilteredRows<ManagedPrompt>{Field::prompts, store_.prompts(), store_.filteredPrompts(),
                                                       store_.fieldRevision(Field::searchText),
                                                       [this](AppStore::Revision since, AppStore::Revision search) {
                                                           return store_.filteredPromptRowsChangedSince(since, search);
                                                       }});
    // These models take the store's whole list and keep no revisions, so no row hints are passed
    // along.
    if (changed({Field::profiles})) profiles_.update(store_.profiles());
    if (changed({Field::instructionTargets})) instructionTargets_.update(store_.instructionTargets());
    if (changed({Field::clients})) clients_.update(store_.clients());
    if (changed({Field::managedSecrets})) secrets_.update(store_.managedSecrets());
    if (changed({Field::managedProjects})) projects_.update(store_.managedProjects());
    if (changed({Field::prompts})) prompts_.update(store_.prompts());
    if (changed({Field::skills})) skills_.update(store_.skills());
    if (changed({Field::marketplaceSkills})) marketplaceSkills_.update(store_.marketplaceSkills());
    if (changed({Field::activity})) activity_.update(store_.activity());
    if (changed({Field::configurationConflicts})) conflicts_.update(store_.configurationConflicts());
    // The attention queue is computed from these.
    if (changed({Field::servers, Field::clients, Field::discoveryWarnings, Field::deploymentStatus,
                 Field::workspaceSummary}))
        issues_.update(store_.workspaceIssues());
}

// Only the rows that changed in place are looked at when the store tells
// which they are, else only the rows of the records that changed when it
// tells those, since the model's last update.
template <class Record>
void StoreBridge::updateFilteredRows(RecordListModel<Record>& model, std::optional<RowsSource>& source,
                                     const FilteredRows<Record>& next) {
    // There is no source before the first fill, which therefore takes the full update below. A
    // null answer means the store cannot name the rows; a non-null empty list still counts as an
    // answer.
    const auto* inPlace = source ? next.changedRows(source->list, source->other) : nullptr;
    // Changed records suffice only while the other input is the same, since a new filter can add
    // or drop records that did not change. From a source of {7, 2}, a list now at 9 with other 2
    // asks for positions changed since 7; with other 3 it falls through to the full update.
    const auto* positions =
        source && source->other == next.other ? store_.changedPositionsSince(next.list, source->list) : nullptr;
    if (inPlace) {
        model.updateRows(next.rows, *inPlace);
    } else if (positions) {
        // Positions index all the records, not the filtered rows, so they are turned into keys:
        // the record at position 3 may be row 1 of the filtered list, or in none.
        std::vector<typename RecordListModel<Record>::Key> changed;
        for (std::size_t position : *positions) changed.push_back(BridgeRecords::key(next.all[position]));
        model.update(next.rows, std::move(changed));
    } else {
        model.update(next.rows);
    }
    // Recorded only after the model took the rows, so the next call asks for the changes since
    // exactly this state.
    source = RowsSource{store_.fieldRevision(next.list), next.other};
}

// The selected values are read from the store on each call; the bridge keeps no copy that could go
// stale.
QVariant StoreBridge::selectedServer() const { return BridgeValue::toVariant(store_.selectedServer()); }
QVariant StoreBridge::selectedSecret() const { return BridgeValue::toVariant(store_.selectedSecret()); }
QVariant StoreBridge::selectedPrompt() const { return BridgeValue::toVariant(store_.selectedPrompt()); }
QVariant StoreBridge::selectedSkill() const { return BridgeValue::toVariant(store_.selectedSkill()); }
QVariant StoreBridge::routerServer() const { return BridgeValue::toVariant(store_.routerServer()); }
// The count is narrowed to int to match the property's type.
int StoreBridge::activeServerCount() const { return static_cast<int>(store_.activeServerCount()); }
int StoreBridge::backupCount() const { return static_cast<int>(store_.workspaceSummary().backupCount); }

// Static, and its property is CONSTANT, so QML expects the same names for the bridge's whole life.
QStringList StoreBridge::managedSyncClients() {
    QStringList names;
    for (const std::string& name : AppStore::managedSyncClients()) names.append(QString::fromStdString(name));
    return names;
}

} // namespace velmo
