#include "SecretBackend.h"

#include <libsecret/secret.h>

#include <memory>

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

// Consumes `error` and throws the matching SecretBackendError.
[[noreturn]] void throwFor(GError* error) {
    std::unique_ptr<GError, decltype(&g_error_free)> owned(error, g_error_free);
    if (isMissingService(error))
        throw SecretBackendError(SecretBackendError::Kind::noKeyring,
                                 std::string(SecretBackend::noKeyringMessage));
    if (error->domain == G_IO_ERROR && error->code == G_IO_ERROR_CANCELLED)
        throw SecretBackendError(SecretBackendError::Kind::cancelled,
                                 "The keyring prompt was dismissed.");
    if (error->domain == SECRET_ERROR && error->code == SECRET_ERROR_IS_LOCKED)
        throw SecretBackendError(SecretBackendError::Kind::locked,
                                 "The system keyring is locked. Unlock it and try again.");
    throw SecretBackendError(SecretBackendError::Kind::failed, error->message);
}

[[noreturn]] void raiseLocked() {
    throw SecretBackendError(SecretBackendError::Kind::locked,
                             "The system keyring is locked. Unlock it and try again.");
}

ServicePtr openService() {
    GError* error = nullptr;
    // Opening the session up front makes a missing service fail here, with
    // the one sentence, rather than halfway through an operation.
    SecretService* service = secret_service_open_sync(
        SECRET_TYPE_SERVICE, nullptr, SECRET_SERVICE_OPEN_SESSION, nullptr, &error);
    if (!service) {
        if (error) {
            g_error_free(error);
        }
        throw SecretBackendError(SecretBackendError::Kind::noKeyring,
                                 std::string(SecretBackend::noKeyringMessage));
    }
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

} // namespace

void SecretBackend::store(const std::string& account, std::string_view value) const {
    ServicePtr service = openService();
    ValuePtr secret(secret_value_new(value.data(), static_cast<gssize>(value.size()), "text/plain"));
    ItemList existing = search(service.get(), &account, SECRET_SEARCH_ALL | SECRET_SEARCH_UNLOCK);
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
    GError* error = nullptr;
    AttributesPtr itemAttributes = attributes(&account);
    if (!secret_service_store_sync(service.get(), schema(), itemAttributes.get(),
                                   SECRET_COLLECTION_DEFAULT, account.c_str(), secret.get(),
                                   nullptr, &error))
        throwFor(error);
}

std::optional<std::string> SecretBackend::lookup(const std::string& account) const {
    ServicePtr service = openService();
    ItemList items = search(service.get(), &account,
                            SECRET_SEARCH_ALL | SECRET_SEARCH_UNLOCK | SECRET_SEARCH_LOAD_SECRETS);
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
}

void SecretBackend::remove(const std::string& account) const {
    ServicePtr service = openService();
    GError* error = nullptr;
    AttributesPtr query = attributes(&account);
    // FALSE without an error means nothing matched, which is fine.
    if (!secret_service_clear_sync(service.get(), schema(), query.get(), nullptr, &error) && error)
        throwFor(error);
}

std::vector<std::string> SecretBackend::accounts() const {
    ServicePtr service = openService();
    ItemList items = search(service.get(), nullptr, SECRET_SEARCH_ALL);
    std::vector<std::string> names;
    for (GList* node = items.get(); node; node = node->next) {
        AttributesPtr itemAttributes(secret_item_get_attributes(itemAt(node)));
        if (!itemAttributes)
            continue;
        auto* account = static_cast<const gchar*>(g_hash_table_lookup(itemAttributes.get(), "account"));
        if (account)
            names.emplace_back(account);
    }
    return names;
}

} // namespace velmo
