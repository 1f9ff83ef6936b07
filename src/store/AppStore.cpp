#include "store/AppStore.h"

#include "store/Preferences.h"

#include <type_traits>
#include <utility>

// The store is plain C++: the worker and the tests link it without Qt, and
// the windowed application reaches it only through its bridge. A build that
// links Qt into the store fails here (and in cmake/VelmoNoQt.cmake).
#if defined(QT_CORE_LIB) || defined(QT_VERSION)
#error "velmo_store must not use Qt"
#endif

namespace velmo {

AppStore::AppStore(StoreEnvironment environment) : environment_(std::move(environment)), lanes_(environment_.runtime)
{
    showOnboarding_ = !environment_.preferences.boolValue(PreferenceKeys::onboardingCompleted).value_or(false);
}

AppStore::~AppStore() = default;

AppStore::ObserverID AppStore::addObserver(std::function<void(Field, Revision)> observer)
{
    return observers_.add(std::move(observer));
}

void AppStore::removeObserver(ObserverID id)
{
    observers_.remove(id);
}

std::string_view AppStore::fieldName(Field field)
{
    switch (field) {
#define VELMO_STORE_FIELD(Type, name, Name, initial)                                                                \
    case Field::name:                                                                                               \
        return #name;
#include "store/AppStoreFields.def"
#undef VELMO_STORE_FIELD
    }
    return {};
}

const std::vector<std::size_t>* AppStore::changedPositionsSince(Field field, Revision since) const
{
    const auto index = static_cast<std::size_t>(field);
    const ListChange& change = listChanges_[index];
    if (change.from != since || change.to != fieldRevisions_[index] || !change.positions)
        return nullptr;
    return &*change.positions;
}

void AppStore::didChange(Field field)
{
    ++revision_;
    const auto index = static_cast<std::size_t>(field);
    listChanges_[index] = {fieldRevisions_[index], revision_, std::exchange(changingPositions_, std::nullopt)};
    fieldRevisions_[index] = revision_;
    // Deployed: every client carries the workspace. Settled before the
    // observers read the clients' pending changes.
    if (field == Field::deploymentStatus && deploymentStatus_ != DeploymentStatus::conflict)
        workspaceChangedSinceStart_ = deploymentStatus_ == DeploymentStatus::pending;
    observers_.notify(field, revision_);
    // Changes not yet in any client: no client has been synced since.
    if (field == Field::deploymentStatus && deploymentStatus_ == DeploymentStatus::pending)
        setClientsSyncedSinceWorkspaceChange({});
}

namespace {

// A field's storage when it is a flag; none for the other types.
template <class Value>
bool* flagStorage(Value& member)
{
    if constexpr (std::is_same_v<Value, bool>)
        return &member;
    else
        return nullptr;
}

} // namespace

bool& AppStore::busyFlag(Field field)
{
    bool* flag = nullptr;
    switch (field) {
#define VELMO_STORE_FIELD(Type, name, Name, initial)                                                                \
    case Field::name:                                                                                               \
        flag = flagStorage(name##_);                                                                                \
        break;
#include "store/AppStoreFields.def"
#undef VELMO_STORE_FIELD
    }
    // BusyFlag admits Bool fields only, so every flag has its storage.
    return *flag;
}

bool AppStore::refusedWhileBusy()
{
    if (!isWorkspaceBusy_)
        return false;
    setWorkspaceWarning(std::string(busyRefusal));
    return true;
}

void AppStore::submit(const OperationOptions& options, StoreRuntime::Job job)
{
    // An inventory load that has not read yet reads behind this write; one
    // that has may not be applied over what the write's caller shows.
    if (options.document == serversDocument())
        inventoryLoads_.noteWrite();
    if (options.document)
        lanes_.submit(*options.document, options.priority, std::move(job));
    else
        environment_.runtime.runInBackground(options.priority, std::move(job));
}

} // namespace velmo
