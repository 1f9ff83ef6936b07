#include "SecretBackend.h"

#include <libsecret/secret.h>

// libsecret and GLib are opened on the first keyring call (LazySecretService.cpp):
// the calls here stay clear of GLib's variadic functions, which cannot be
// passed on.

#include "platform/Paths.h"
#include "platform/SessionBusLocator.h"

#include <atomic>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <unistd.h>

namespace velmo {

SecretBackendError::SecretBackendError(Kind kind, const std::string& message)
    : UserFacingError(message), kind_(kind) {}

namespace {

struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
struct HashTableUnref {
    void operator()(GHashTable* table) const { g_hash_table_unref(table); }
};
struct SecretValueUnref {
    void operator()(SecretValue* value) const { secret_value_unref(value); }
};
struct ItemListFree {
    void operator()(GList* list) const { g_list_free_full(list, g_object_unref); }
};

using ServicePtr = std::unique_ptr<SecretService, GObjectUnref>;
using AttributesPtr = std::unique_ptr<GHashTable, HashTableUnref>;
using ValuePtr = std::unique_ptr<SecretValue, SecretValueUnref>;
using ItemList = std::unique_ptr<GList, ItemListFree>;

// One schema for every item. The flag keeps the schema name out of searches
// and deletions, so the two attributes alone identify an item.
const SecretSchema* schema() {
    static const SecretSchema itemSchema = [] {
        SecretSchema built{};
        built.name = "com.corvane.mcp-secrets";
        built.flags = SECRET_SCHEMA_DONT_MATCH_NAME;
        built.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
        built.attributes[1] = {"account", SECRET_SCHEMA_ATTRIBUTE_STRING};
        return built;
    }();
    return &itemSchema;
}

bool isMissingService(const GError* error) {
    if (error->domain == G_DBUS_ERROR) {
        switch (error->code) {
        case G_DBUS_ERROR_SERVICE_UNKNOWN:
        case G_DBUS_ERROR_NAME_HAS_NO_OWNER:
        case G_DBUS_ERROR_NO_SERVER:
        case G_DBUS_ERROR_NO_REPLY:
        case G_DBUS_ERROR_DISCONNECTED:
        case G_DBUS_ERROR_SPAWN_EXEC_FAILED:
        case G_DBUS_ERROR_SPAWN_FAILED:
        case G_DBUS_ERROR_SPAWN_CHILD_EXITED:
        case G_DBUS_ERROR_SPAWN_SERVICE_NOT_FOUND:
        case G_DBUS_ERROR_SPAWN_SERVICE_INVALID:
            return true;
        default:
            return false;
        }
    }
    return error->domain == G_IO_ERROR && error->code == G_IO_ERROR_CLOSED;
}

// An item that another process removed between finding and reading it.
struct VanishedItem {
    std::string message;
};

// gnome-keyring answers calls on a removed item with UnknownMethod.
bool isVanishedItem(const GError* error) {
    return (error->domain == SECRET_ERROR && error->code == SECRET_ERROR_NO_SUCH_OBJECT) ||
           (error->domain == G_DBUS_ERROR &&
            (error->code == G_DBUS_ERROR_UNKNOWN_OBJECT || error->code == G_DBUS_ERROR_UNKNOWN_METHOD));
}

SecretBackendError noKeyring() {
    return SecretBackendError(SecretBackendError::Kind::noKeyring, std::string(SecretBackend::noKeyringMessage));
}

[[noreturn]] void raiseLocked() {
    throw SecretBackendError(SecretBackendError::Kind::locked,
                             "The system keyring is locked. Unlock it and try again.");
}

// Consumes `error` and throws the matching SecretBackendError (or
// VanishedItem, which the operation's retry turns into one).
[[noreturn]] void throwFor(GError* error) {
    std::unique_ptr<GError, decltype(&g_error_free)> owned(error, g_error_free);
    if (isVanishedItem(error))
        throw VanishedItem{error->message};
    if (isMissingService(error))
        throw noKeyring();
    if (error->domain == G_IO_ERROR && error->code == G_IO_ERROR_CANCELLED)
        throw SecretBackendError(SecretBackendError::Kind::cancelled,
                                 "The keyring prompt was dismissed.");
    if (error->domain == SECRET_ERROR && error->code == SECRET_ERROR_IS_LOCKED)
        raiseLocked();
    throw SecretBackendError(SecretBackendError::Kind::failed, error->message);
}

// The service on GLib's session bus connection; nullptr when it does not
// answer there.
SecretService* serviceOnSessionBus(SecretServiceFlags flags) {
    GError* error = nullptr;
    SecretService* service = secret_service_open_sync(SECRET_TYPE_SERVICE, nullptr, flags, nullptr, &error);
    g_clear_error(&error);
    return service;
}

// Which bus the keyring is on, decided by the first call that finds it
// and kept for the process. A bus the environment names is the one used.
// A worker started by an AI client has no DBUS_SESSION_BUS_ADDRESS; GLib
// would then try $XDG_RUNTIME_DIR/bus only and go on to start dbus-launch,
// which makes a new, empty bus. So then each of the locator's addresses is
// named to GLib just while it opens its session bus connection, which it
// keeps for the process: libsecret builds its proxies on that connection
// only, and nothing started later (a server's child) inherits the name.
class KeyringBus {
public:
    static KeyringBus& shared() {
        static KeyringBus bus;
        return bus;
    }

    SecretService* open(SecretServiceFlags flags) {
        if (decided_.load(std::memory_order_acquire)) return serviceOnSessionBus(flags);
        std::lock_guard lock(deciding_);
        if (decided_.load(std::memory_order_relaxed)) return serviceOnSessionBus(flags);
        return decide(flags);
    }

private:
    static constexpr const char* addressVariable = "DBUS_SESSION_BUS_ADDRESS";

    SecretService* decide(SecretServiceFlags flags) {
        if (const char* named = std::getenv(addressVariable); named && *named) {
            SecretService* service = serviceOnSessionBus(flags);
            if (!service) throw noKeyring();
            return chosen(service);
        }
        std::map<std::string, std::string> environment;
        if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) environment["XDG_RUNTIME_DIR"] = runtime;
        const auto addresses = SessionBusLocator::fallbackAddresses(environment, Paths::homeDirectory(), ::getuid());
        if (addresses.empty())
            throw SecretBackendError(SecretBackendError::Kind::noKeyring,
                                     std::string(SecretBackend::noSessionBusMessage));
        for (const std::string& address : addresses) {
            GDBusConnection* bus = sessionBusAt(address);
            if (!bus) continue;
            if (SecretService* service = serviceOnSessionBus(flags)) {
                located_ = bus;
                return chosen(service);
            }
            g_object_unref(bus);
        }
        throw noKeyring();
    }

    // GLib's session bus connection to `address`; the variable is set only
    // while GLib reads it. libsecret's service is always made on GLib's
    // session bus connection (its constructor sets the session bus type, and
    // GLib then refuses a connection of ours), so naming the address to GLib
    // is the one way to point it at the bus found.
    static GDBusConnection* sessionBusAt(const std::string& address) {
        ::setenv(addressVariable, address.c_str(), 1);
        GError* error = nullptr;
        GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
        ::unsetenv(addressVariable);
        g_clear_error(&error);
        return bus;
    }

    SecretService* chosen(SecretService* service) {
        decided_.store(true, std::memory_order_release);
        return service;
    }

    std::mutex deciding_;
    std::atomic<bool> decided_ = false;
    GDBusConnection* located_ = nullptr; // held for the process, so GLib keeps that connection
};

// Opening the session up front makes a missing service fail here, with the
// one sentence, rather than halfway through an operation. An operation that
// moves no secret value may open none: its first call then fails the same way.
ServicePtr openService(SecretServiceFlags flags = SECRET_SERVICE_OPEN_SESSION) {
    SecretService* service = KeyringBus::shared().open(flags);
    if (!service) throw noKeyring();
    return ServicePtr(service);
}

AttributesPtr attributes(const std::string* account) {
    AttributesPtr table(g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free));
    g_hash_table_insert(table.get(), g_strdup("service"), g_strdup(SecretBackend::service.data()));
    if (account)
        g_hash_table_insert(table.get(), g_strdup("account"), g_strdup(account->c_str()));
    return table;
}

ItemList search(SecretService* service, const std::string* account, int flags) {
    GError* error = nullptr;
    AttributesPtr query = attributes(account);
    GList* items = secret_service_search_sync(service, schema(), query.get(),
                                              static_cast<SecretSearchFlags>(flags),
                                              nullptr, &error);
    if (error)
        throwFor(error);
    return ItemList(items);
}

SecretItem* itemAt(GList* node) { return SECRET_ITEM(node->data); }

// Whether a new item could go into the default collection without a prompt:
// there is one and it is unlocked. Asked of the service itself, since
// storing into a locked (or missing) default collection prompts.
bool defaultCollectionOpen(SecretService* service) {
    GDBusProxy* proxy = G_DBUS_PROXY(service);
    GVariant* alias[] = {g_variant_new_string("default")};
    GError* error = nullptr;
    GVariant* found = g_dbus_proxy_call_sync(proxy, "ReadAlias", g_variant_new_tuple(alias, 1), G_DBUS_CALL_FLAGS_NONE,
                                             -1, nullptr, &error);
    if (!found)
        throwFor(error);
    GVariant* pathValue = g_variant_get_child_value(found, 0);
    const std::string path = g_variant_get_string(pathValue, nullptr);
    g_variant_unref(pathValue);
    g_variant_unref(found);
    if (path == "/")
        return false;
    GVariant* request[] = {g_variant_new_string("org.freedesktop.Secret.Collection"), g_variant_new_string("Locked")};
    GVariant* reply = g_dbus_connection_call_sync(
        g_dbus_proxy_get_connection(proxy), g_dbus_proxy_get_name(proxy), path.c_str(),
        "org.freedesktop.DBus.Properties", "Get", g_variant_new_tuple(request, 2), G_VARIANT_TYPE("(v)"),
        G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
    if (!reply)
        throwFor(error);
    GVariant* boxed = g_variant_get_child_value(reply, 0);
    GVariant* locked = g_variant_get_variant(boxed);
    const bool open = g_variant_is_of_type(locked, G_VARIANT_TYPE_BOOLEAN) && !g_variant_get_boolean(locked);
    g_variant_unref(locked);
    g_variant_unref(boxed);
    g_variant_unref(reply);
    return open;
}

// The "account" attribute in the reply to a Get of an item's attributes;
// none when the item was gone (no reply) or has none.
std::optional<std::string> accountIn(GVariant* reply) {
    if (!reply)
        return std::nullopt;
    GVariant* boxed = g_variant_get_child_value(reply, 0);
    GVariant* itemAttributes = g_variant_get_variant(boxed);
    std::optional<std::string> account;
    if (g_variant_is_of_type(itemAttributes, G_VARIANT_TYPE("a{ss}"))) {
        if (GVariant* value = g_variant_lookup_value(itemAttributes, "account", G_VARIANT_TYPE_STRING)) {
            account = g_variant_get_string(value, nullptr);
            g_variant_unref(value);
        }
    }
    g_variant_unref(itemAttributes);
    g_variant_unref(boxed);
    g_variant_unref(reply);
    return account;
}

// One item's attribute read in flight, and what came back.
struct AccountRead {
    std::optional<std::string> account;
    std::size_t* outstanding = nullptr;
};

void receiveAccount(GObject* connection, GAsyncResult* result, gpointer data) {
    auto& read = *static_cast<AccountRead*>(data);
    read.account = accountIn(
        g_dbus_connection_call_finish(reinterpret_cast<GDBusConnection*>(connection), result, nullptr));
    --*read.outstanding;
}

// The "account" attribute of each item, in the order of `itemPaths`. Every
// Get is sent before the first reply is awaited, so the listing waits about
// one round trip rather than one per item; the replies come on a main
// context of this call's own, so no other GLib user of the thread sees them.
std::vector<std::optional<std::string>> accountsOf(GDBusProxy* service, const std::vector<std::string>& itemPaths) {
    std::vector<AccountRead> reads(itemPaths.size());
    std::size_t outstanding = 0;
    GMainContext* context = g_main_context_new();
    g_main_context_push_thread_default(context);
    for (std::size_t index = 0; index < itemPaths.size(); ++index) {
        GVariant* request[] = {g_variant_new_string("org.freedesktop.Secret.Item"),
                               g_variant_new_string("Attributes")};
        reads[index].outstanding = &outstanding;
        ++outstanding;
        g_dbus_connection_call(g_dbus_proxy_get_connection(service), g_dbus_proxy_get_name(service),
                               itemPaths[index].c_str(), "org.freedesktop.DBus.Properties", "Get",
                               g_variant_new_tuple(request, 2), G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE, -1,
                               nullptr, receiveAccount, &reads[index]);
    }
    while (outstanding > 0)
        g_main_context_iteration(context, TRUE);
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
    std::vector<std::optional<std::string>> accounts;
    accounts.reserve(reads.size());
    for (auto& read : reads)
        accounts.push_back(std::move(read.account));
    return accounts;
}

// The application, every router and every launcher use the same items, so
// an item found by a search may be removed by another process before it is
// read; the operation then starts over with a fresh search.
template <typename Operation>
auto retryingVanishedItems(Operation operation) {
    constexpr int attempts = 5;
    for (int attempt = 1;; ++attempt) {
        try {
            return operation();
        } catch (const VanishedItem& vanished) {
            if (attempt == attempts)
                throw SecretBackendError(SecretBackendError::Kind::failed, vanished.message);
        }
    }
}

} // namespace

int SecretBackend::unlocking() const {
    return prompting_ == Prompting::allowed ? SECRET_SEARCH_UNLOCK : 0;
}

void SecretBackend::store(const std::string& account, std::string_view value) const {
    retryingVanishedItems([&] {
        ServicePtr service = openService();
        ValuePtr secret(secret_value_new(value.data(), static_cast<gssize>(value.size()), "text/plain"));
        ItemList existing = search(service.get(), &account, SECRET_SEARCH_ALL | unlocking());
        if (existing) {
            // Every item of the name gets the value, so a duplicate left by
            // another tool can never hand back a stale one.
            for (GList* node = existing.get(); node; node = node->next) {
                if (secret_item_get_locked(itemAt(node)))
                    raiseLocked();
                GError* error = nullptr;
                if (!secret_item_set_secret_sync(itemAt(node), secret.get(), nullptr, &error))
                    throwFor(error);
            }
            return;
        }
        if (prompting_ == Prompting::never && !defaultCollectionOpen(service.get()))
            raiseLocked();
        GError* error = nullptr;
        AttributesPtr itemAttributes = attributes(&account);
        if (!secret_service_store_sync(service.get(), schema(), itemAttributes.get(),
                                       SECRET_COLLECTION_DEFAULT, account.c_str(), secret.get(),
                                       nullptr, &error))
            throwFor(error);
    });
}

std::optional<std::string> SecretBackend::lookup(const std::string& account) const {
    return retryingVanishedItems([&]() -> std::optional<std::string> {
        ServicePtr service = openService();
        ItemList items = search(service.get(), &account, SECRET_SEARCH_ALL | unlocking() | SECRET_SEARCH_LOAD_SECRETS);
        if (!items)
            return std::nullopt;
        for (GList* node = items.get(); node; node = node->next) {
            if (secret_item_get_locked(itemAt(node)))
                continue;
            ValuePtr secret(secret_item_get_secret(itemAt(node)));
            if (!secret)
                continue;
            gsize length = 0;
            const gchar* bytes = secret_value_get(secret.get(), &length);
            return std::string(bytes, length);
        }
        raiseLocked();
    });
}

void SecretBackend::remove(const std::string& account) const {
    retryingVanishedItems([&] {
        ServicePtr service = openService();
        GError* error = nullptr;
        AttributesPtr query = attributes(&account);
        // FALSE without an error means nothing matched, which is fine.
        if (!secret_service_clear_sync(service.get(), schema(), query.get(), nullptr, &error) && error)
            throwFor(error);
    });
}

// Listing asks the service directly for item paths and reads each item's
// attributes by itself (all the reads at once), so an item removed meanwhile
// by another process is simply left out instead of failing the whole list.
// It reads no value, so it opens no encrypted session: the session's key
// exchange cost about a fifth of a listing of fifty items.
std::vector<std::string> SecretBackend::accounts() const {
    ServicePtr service = openService(SECRET_SERVICE_NONE);
    GDBusProxy* proxy = G_DBUS_PROXY(service.get());
    GVariantBuilder query;
    g_variant_builder_init(&query, G_VARIANT_TYPE("a{ss}"));
    g_variant_builder_add_value(&query, g_variant_new_dict_entry(g_variant_new_string("service"),
                                                                 g_variant_new_string(SecretBackend::service.data())));
    GVariant* attributes = g_variant_builder_end(&query);
    GError* error = nullptr;
    GVariant* found = g_dbus_proxy_call_sync(proxy, "SearchItems", g_variant_new_tuple(&attributes, 1),
                                             G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
    if (!found)
        throwFor(error);
    std::vector<std::string> itemPaths;
    for (gsize list = 0; list < 2; ++list) { // unlocked items, then locked ones
        GVariant* paths = g_variant_get_child_value(found, list);
        GVariantIter iterator;
        g_variant_iter_init(&iterator, paths);
        while (GVariant* path = g_variant_iter_next_value(&iterator)) {
            itemPaths.emplace_back(g_variant_get_string(path, nullptr));
            g_variant_unref(path);
        }
        g_variant_unref(paths);
    }
    g_variant_unref(found);
    std::vector<std::string> names;
    for (auto& account : accountsOf(proxy, itemPaths)) {
        if (account)
            names.push_back(std::move(*account));
    }
    return names;
}

} // namespace velmo
