#pragma once

#include "store/AppStoreValues.h"
#include "store/ObserverList.h"
#include "store/RequestGeneration.h"
#include "store/StoreEnvironment.h"
#include "store/StoreRuntime.h"
#include "store/WorkspaceOperationResult.h"
#include "store/WorkspaceWriteLanes.h"
#include "workspace/WorkspaceIssue.h"

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace velmo {

// The one object that owns everything the windows and the menu-bar panel
// present. Screens read its values and call its operations, never the
// services. It lives on the main executor of its runtime and changes its
// values only there; each operation copies what it needs, runs the service
// calls in the background, and applies the result back on the main
// executor (see perform, in AppStoreOperation.h).
//
// Every presented value is a row of AppStoreFields.def: a getter name(), a
// setter setName() that tells the observers only when the value changes,
// and an enumerator of Field. Observers hear which field changed and the
// store's revision after the change. Computed values (visibleServers,
// workspaceIssues, filtered*, selected*) are member functions, recomputed
// on every call.
//
// The class is split by feature: this header and AppStore.cpp hold the
// state and its observation, AppStoreWorkspace.cpp the deployment status,
// activity feed and attention queue, AppStoreFilters.cpp the selection and
// list filters, AppStoreDiscovery.cpp the discovery refresh.
class AppStore {
public:
    enum class Field {
#define VELMO_STORE_FIELD(Type, name, Name, initial) name,
#include "store/AppStoreFields.def"
#undef VELMO_STORE_FIELD
    };
    static constexpr std::size_t fieldCount = 0
#define VELMO_STORE_FIELD(Type, name, Name, initial) +1
#include "store/AppStoreFields.def"
#undef VELMO_STORE_FIELD
        ;
    using Revision = std::uint64_t;
    using ObserverID = ObserverList<Field, Revision>::ID;

    // The activity feed keeps this many events, the newest; the drift
    // monitor logs every few seconds, so the feed may not grow for ever.
    static constexpr std::size_t activityLimit = 1000;

    // Reads the onboarding flag from the preferences; starts nothing.
    explicit AppStore(StoreEnvironment environment);
    ~AppStore();
    AppStore(const AppStore&) = delete;
    AppStore& operator=(const AppStore&) = delete;

    const StoreEnvironment& environment() const { return environment_; }

    // -- Observation --------------------------------------------------------

    // The observer is called on the main executor after each change.
    ObserverID addObserver(std::function<void(Field, Revision)> observer);
    void removeObserver(ObserverID id);
    // Counts every change of a presented value since the store was made.
    Revision revision() const { return revision_; }
    // The field's name as the table spells it ("searchText").
    static std::string_view fieldName(Field field);

    // -- Presented values ---------------------------------------------------

#define VELMO_STORE_FIELD(Type, name, Name, initial)                                                                \
    const Type& name() const { return name##_; }                                                                    \
    void set##Name(Type value) { assign(name##_, std::move(value), Field::name); }
#include "store/AppStoreFields.def"
#undef VELMO_STORE_FIELD

    // Set by the root view the first time its launch sequence plays; tells
    // nobody.
    bool hasPlayedAppEntrance() const { return hasPlayedAppEntrance_; }
    void setHasPlayedAppEntrance(bool played) { hasPlayedAppEntrance_ = played; }

    // -- Deployment status and attention queue (AppStoreWorkspace.cpp) ------

    // False unless the status is pending; then true for a client not synced
    // since the status became pending.
    bool hasPendingChanges(std::string_view clientName) const;
    // The issues of the visible servers, the clients and the discovery
    // warnings, led by "pending-sync" while changes wait for the clients.
    std::vector<WorkspaceIssue> workspaceIssues() const;
    // Goes where the issue points; the target is not checked for existence.
    void openWorkspaceIssue(const WorkspaceIssue& issue);

    // -- Selection and list filters (AppStoreFilters.cpp) -------------------

    // The server rows without the router's own entry.
    std::vector<MCPServer> visibleServers() const;
    // The remembered row while it is visible, else the first visible row.
    std::optional<MCPServer> selectedServer() const;
    std::vector<MCPServer> filteredServers() const;
    // The clients whose files define a server of this name (any case),
    // in the user's order.
    std::vector<std::string> configuredClientNames(const MCPServer& server) const;
    std::vector<ManagedSecret> filteredSecrets() const;
    // The remembered secret (found also when the search hides it), else
    // the first filtered secret, else the first secret.
    std::optional<ManagedSecret> selectedSecret() const;
    std::vector<ManagedPrompt> filteredPrompts() const;
    std::size_t activeServerCount() const;

    // -- Discovery (AppStoreDiscovery.cpp) ----------------------------------

    // Scans the clients' files and the global npm packages in the
    // background and publishes the clients, the discovered servers and the
    // summary; does nothing while a scan runs.
    void refreshDiscovery();

private:
    friend class AppStoreTesting;

    // What an operation clears when it starts.
    enum class Clears { nothing, error, errorAndNotice };

    // How perform runs one operation; see AppStoreOperation.h.
    struct OperationOptions {
        // The feature's busy flag (a bool field): a call while it is set
        // does nothing. None for refreshes, which always run.
        std::optional<Field> busy{};
        Clears clears = Clears::error;
        TaskPriority priority = TaskPriority::utility;
        // Newest request wins: the result is applied only while no later
        // request of the same counter was made.
        RequestGeneration* generation = nullptr;
        // The workspace document the body writes; bodies that write one
        // document run one after another.
        std::optional<std::filesystem::path> document{};
        // Takes the failure sentence; none: it becomes workspaceError.
        std::function<void(const std::string&)> onFailure{};
    };

    template <class Body, class Apply>
    void perform(OperationOptions options, Body body, Apply apply);

    // Inserts a new event at the front of the feed, timed by the runtime's
    // wall clock, and drops the oldest beyond activityLimit.
    void recordActivity(std::string title, std::string detail, std::string symbol);

    template <class Value>
    void assign(Value& member, Value value, Field field);
    // Counts the change, applies the rules that follow from it and tells
    // the observers.
    void didChange(Field field);
    bool& busyFlag(Field field);
    // Hands the job to the background, on the document's lane when it has one.
    void submit(const OperationOptions& options, StoreRuntime::Job job);

    StoreEnvironment environment_;
    WorkspaceWriteLanes lanes_;
    // Main-executor continuations hold it weakly and do nothing once the
    // store is gone.
    std::shared_ptr<char> lifetime_ = std::make_shared<char>();
    ObserverList<Field, Revision> observers_;
    Revision revision_ = 0;
    bool hasPlayedAppEntrance_ = false;

#define VELMO_STORE_FIELD(Type, name, Name, initial) Type name##_ = initial;
#include "store/AppStoreFields.def"
#undef VELMO_STORE_FIELD
};

namespace AppStoreDetail {

// Whether a value can be compared for a change. The standard containers
// declare == whatever their elements allow, so they are looked into.
template <class Value>
struct IsComparable : std::bool_constant<std::equality_comparable<Value>> {};
template <class Element>
struct IsComparable<std::vector<Element>> : IsComparable<Element> {};
template <class Element>
struct IsComparable<std::optional<Element>> : IsComparable<Element> {};
template <class Element>
struct IsComparable<std::set<Element>> : IsComparable<Element> {};
template <class Key, class Element>
struct IsComparable<std::map<Key, Element>> : std::bool_constant<IsComparable<Key>::value && IsComparable<Element>::value> {};

} // namespace AppStoreDetail

template <class Value>
void AppStore::assign(Value& member, Value value, Field field)
{
    // Values whose type cannot be compared count as changed on every set.
    if constexpr (AppStoreDetail::IsComparable<Value>::value) {
        if (member == value)
            return;
    }
    member = std::move(value);
    didChange(field);
}

} // namespace velmo
