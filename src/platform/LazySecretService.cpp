// The libsecret and GLib functions the keyring backend and the desktop
// notifier call, opening the libraries on the first call (see
// LazyLibrary.h). The launcher reads the keyring only for a server with
// secrets, and the window's start needs neither; GLib's variadic functions
// are left out, since their arguments cannot be passed on.
#include "platform/LazyLibrary.h"

#include <libsecret/secret.h>

namespace {

// The function-local static is built on the first call, and building it only stores the name. The
// dlopen happens when a stub first asks for a symbol, so having these four accessors costs nothing
// at start.
velmo::LazyLibrary& glibLibrary() {
    static velmo::LazyLibrary library("libglib-2.0.so.0");
    return library;
}

// GObject, GIO and libsecret all depend on GLib, yet the loader keeps one copy of a library per
// process. Opening each by its own name therefore shares a single GLib, and memory that libsecret
// allocated can be released by the g_free found through glibLibrary().
velmo::LazyLibrary& gobjectLibrary() {
    static velmo::LazyLibrary library("libgobject-2.0.so.0");
    return library;
}

// The number after .so is the ABI version. This is the runtime name, so the unversioned link that
// development packages install is not needed.
velmo::LazyLibrary& gioLibrary() {
    static velmo::LazyLibrary library("libgio-2.0.so.0");
    return library;
}

// Each library fails on its own: without libsecret the secret_ stubs throw UserFacingError, while
// the D-Bus and GLib stubs still work.
velmo::LazyLibrary& secretLibrary() {
    static velmo::LazyLibrary library("libsecret-1.so.0");
    return library;
}

} // namespace

// The parentheses around the name matter in each definition here: a function-like macro expands
// only when an opening parenthesis follows its name directly, so a header that also offers the
// function as a macro cannot rewrite the definition.
VELMO_LAZY_STUB void(g_clear_error)(GError** error) {
    // If the lookup throws, the static stays uninitialised and the next call tries again. A
    // library that failed to open is not opened again, though: its once_flag is already spent, so
    // the same failure is thrown.
    VELMO_LAZY_FUNCTION(glibLibrary(), g_clear_error);
    real(error);
}

// Stubs have C linkage, so a signature that differs from the header's is a compile error rather
// than a silent overload, and decltype gives the real pointer the same type.
VELMO_LAZY_STUB void(g_error_free)(GError* error) {
    VELMO_LAZY_FUNCTION(glibLibrary(), g_error_free);
    real(error);
}

// Our code that passes g_free as a destroy callback passes the address of this stub, so GLib then
// calls back through here. Null is allowed, as with free.
VELMO_LAZY_STUB void(g_free)(gpointer memory) {
    VELMO_LAZY_FUNCTION(glibLibrary(), g_free);
    real(memory);
}

// The copy belongs to the caller and goes back through g_free. A null text gives null.
VELMO_LAZY_STUB gchar*(g_strdup)(const gchar* text) {
    VELMO_LAZY_FUNCTION(glibLibrary(), g_strdup);
    return real(text);
}

// This and g_str_equal are mostly handed over as a pair of pointers when a table with string keys
// is made; equal strings must hash alike, so they belong together.
VELMO_LAZY_STUB guint(g_str_hash)(gconstpointer text) {
    VELMO_LAZY_FUNCTION(glibLibrary(), g_str_hash);
    return real(text);
}

VELMO_LAZY_STUB gboolean(g_str_equal)(gconstpointer first, gconstpointer second) {
    VELMO_LAZY_FUNCTION(glibLibrary(), g_str_equal);
    return real(first, second);
}

// The two destroy functions decide who owns keys and values: a null one leaves them to the caller,
// while g_free makes the table release them on removal, replacement or destruction.
VELMO_LAZY_STUB GHashTable*(g_hash_table_new_full)(GHashFunc hash, GEqualFunc equal, GDestroyNotify destroyKey, GDestroyNotify destroyValue) {
    VELMO_LAZY_FUNCTION(glibLibrary(), g_hash_table_new_full);
    return real(hash, equal, destroyKey, destroyValue);
}

// For a key already present, the table keeps its old key and destroys the one passed in, along
// with the old value. The caller must not touch a key it gave to an owning table.
VELMO_LAZY_STUB gboolean(g_hash_table_insert)(GHashTable* table, gpointer key, gpointer value) {
    VELMO_LAZY_FUNCTION(glibLibrary(), g_hash_table_insert);
    return real(table, key, value);
}

VELMO_LAZY_STUB void(g_hash_table_unref)(GHashTable* table) {
    VELMO_LAZY_FUNCTION(glibLibrary(), g_hash_table_unref);
    real(table);
}

// The destroy function runs on each element before the links are freed. This suits the list from
// secret_service_search_sync, whose items are references that the caller owns.
VELMO_LAZY_STUB void(g_list_free_full)(GList* list, GDestroyNotify destroy) {
    VELMO_LAZY_FUNCTION(glibLibrary(), g_list_free_full);
    real(list, destroy);
}

// Called by the G_VARIANT_TYPE macro, so it is needed although callers do not write its name.
VELMO_LAZY_STUB const GVariantType*(g_variant_type_checked_)(const gchar* type) {
    VELMO_LAZY_FUNCTION(glibLibrary(), g_variant_type_checked_);
    return real(type);
}

// The g_variant_new_ functions return a floating reference. A container or a D-Bus call that takes
// the value sinks it, so a value passed on that way needs no unref by its maker.
VELMO_LAZY_STUB GVariant*(g_variant_new_string)(const gchar* text) {
    VELMO_LAZY_FUNCTION(glibLibrary(), g_variant_new_string);
    return real(text);
}

// Together with the dict entry and the builder, this assembles nested values piece by piece,
// without the variadic g_variant_new and its format string.
VELMO_LAZY_STUB GVariant*(g_variant_new_tuple)(GVariant* const* children, gsize count) {
    VELMO_LAZY_FUNCTION(glibLibrary(), g_variant_new_tuple);
    return real(children, count);
}

VELMO_LAZY_STUB GVariant*(g_variant_new_dict_entry)(GVariant* key, GVariant* value) {
    VELMO_LAZY_FUNCTION(glibLibrary(), g_variant_new_dict_entry);
    return real(key, value);
}

// The builder is the caller's own storage, often on the stack. It must be initialised before
// values are added, and g_variant_builder_end both yields the result and clears it.
VELMO_LAZY_STUB void(g_variant_builder_init)(GVariantBuilder* builder, const GVariantType* type) {
    VELMO_LAZY_FUNCTION(glibLibrary(), g_variant_builder_init);
    real(builder, type);
}

VELMO_LAZY_STUB void(g_variant_builder_add_value)(GVariantBuilder* builder, GVariant* value) {
    VELMO_LAZY_FUNCTION(glibLibrary(), g_variant_builder_add_value);
    real(builder, value);
}

VELMO_LAZY_STUB GVariant*(g_variant_builder_end)(GVariantBuilder* builder) {
    VELMO_LAZY_FUNCTION(glibLibrary(), g_variant_builder_end);
    return real(builder);
}

VELMO_LAZY_STUB gboolean(g_variant_is_of_type)(GVariant* value, const GVariantType* type) {
    VELMO_LAZY_FUNCTION(glibLibrary(), g_variant_is_of_type);
    return real(value, type);
}

// Children come back as new references, which the caller must unref; the same holds for
// g_variant_get_variant, g_variant_lookup_value and g_variant_iter_next_value.
VELMO_LAZY_STUB GVariant*(g_variant_get_child_value)(GVariant* value, gsize index) {
    VELMO_LAZY_FUNCTION(glibLibrary(), g_variant_get_child_value);
    return real(value, index);
}

VELMO_LAZY_STUB GVariant*(g_variant_get_variant)(GVariant* value) {
    VELMO_LAZY_FUNCTION(glibLibrary(), g_variant_get_variant);
    return real(value);
}

// The text belongs to the variant, so it must be copied if it is to outlive the last unref. The
// length pointer may be null.
VELMO_LAZY_STUB const gchar*(g_variant_get_string)(GVariant* value, gsize* length) {
    VELMO_LAZY_FUNCTION(glibLibrary(), g_variant_get_string);
    return real(value, length);
}

// Null means that the key is absent or that its value has another type than the one asked for.
VELMO_LAZY_STUB GVariant*(g_variant_lookup_value)(GVariant* dictionary, const gchar* key, const GVariantType* type) {
    VELMO_LAZY_FUNCTION(glibLibrary(), g_variant_lookup_value);
    return real(dictionary, key, type);
}

VELMO_LAZY_STUB gsize(g_variant_iter_init)(GVariantIter* iterator, GVariant* value) {
    VELMO_LAZY_FUNCTION(glibLibrary(), g_variant_iter_init);
    return real(iterator, value);
}

// Null marks the end of the container, which ends a caller's loop.
VELMO_LAZY_STUB GVariant*(g_variant_iter_next_value)(GVariantIter* iterator) {
    VELMO_LAZY_FUNCTION(glibLibrary(), g_variant_iter_next_value);
    return real(iterator);
}

VELMO_LAZY_STUB gboolean(g_variant_get_boolean)(GVariant* value) {
    VELMO_LAZY_FUNCTION(glibLibrary(), g_variant_get_boolean);
    return real(value);
}

VELMO_LAZY_STUB void(g_variant_unref)(GVariant* value) {
    VELMO_LAZY_FUNCTION(glibLibrary(), g_variant_unref);
    real(value);
}

// Reference counting of objects lives in GObject, not in GLib, hence the other library.
VELMO_LAZY_STUB void(g_object_unref)(gpointer object) {
    VELMO_LAZY_FUNCTION(gobjectLibrary(), g_object_unref);
    real(object);
}

// Cast macros such as G_DBUS_PROXY expand to this call unless cast checks are disabled, and those
// macros also call the matching get_type function.
VELMO_LAZY_STUB GTypeInstance*(g_type_check_instance_cast)(GTypeInstance* instance, GType type) {
    VELMO_LAZY_FUNCTION(gobjectLibrary(), g_type_check_instance_cast);
    return real(instance, type);
}

// The G_IO_ERROR macro is a call of this function. Error codes are only unique within a domain, so
// a caller compares the domain before the code; g_dbus_error_quark and secret_error_get_quark
// serve the same purpose.
VELMO_LAZY_STUB GQuark(g_io_error_quark)(void) {
    VELMO_LAZY_FUNCTION(gioLibrary(), g_io_error_quark);
    return real();
}

VELMO_LAZY_STUB GQuark(g_dbus_error_quark)(void) {
    VELMO_LAZY_FUNCTION(gioLibrary(), g_dbus_error_quark);
    return real();
}

VELMO_LAZY_STUB GType(g_dbus_proxy_get_type)(void) {
    VELMO_LAZY_FUNCTION(gioLibrary(), g_dbus_proxy_get_type);
    return real();
}

VELMO_LAZY_STUB GDBusConnection*(g_dbus_proxy_get_connection)(GDBusProxy* proxy) {
    VELMO_LAZY_FUNCTION(gioLibrary(), g_dbus_proxy_get_connection);
    return real(proxy);
}

VELMO_LAZY_STUB const gchar*(g_dbus_proxy_get_name)(GDBusProxy* proxy) {
    VELMO_LAZY_FUNCTION(gioLibrary(), g_dbus_proxy_get_name);
    return real(proxy);
}

// Floating parameters are consumed by the call. A null result means failure, with the reason in
// error, and a timeout of -1 selects the D-Bus default.
VELMO_LAZY_STUB GVariant*(g_dbus_proxy_call_sync)(GDBusProxy* proxy, const gchar* method, GVariant* parameters, GDBusCallFlags flags, gint timeoutMilliseconds, GCancellable* cancellable, GError** error) {
    VELMO_LAZY_FUNCTION(gioLibrary(), g_dbus_proxy_call_sync);
    return real(proxy, method, parameters, flags, timeoutMilliseconds, cancellable, error);
}

VELMO_LAZY_STUB GVariant*(g_dbus_connection_call_sync)(GDBusConnection* connection, const gchar* busName, const gchar* objectPath, const gchar* interfaceName, const gchar* method, GVariant* parameters, const GVariantType* replyType, GDBusCallFlags flags, gint timeoutMilliseconds, GCancellable* cancellable, GError** error) {
    VELMO_LAZY_FUNCTION(gioLibrary(), g_dbus_connection_call_sync);
    return real(connection, busName, objectPath, interfaceName, method, parameters, replyType, flags, timeoutMilliseconds, cancellable, error);
}

// Returns before the reply arrives. The callback runs later, from the main context that was the
// thread's default at the time of this call, so that context has to be iterated.
VELMO_LAZY_STUB void(g_dbus_connection_call)(GDBusConnection* connection, const gchar* busName, const gchar* objectPath, const gchar* interfaceName, const gchar* method, GVariant* parameters, const GVariantType* replyType, GDBusCallFlags flags, gint timeoutMilliseconds, GCancellable* cancellable, GAsyncReadyCallback callback, gpointer userData) {
    VELMO_LAZY_FUNCTION(gioLibrary(), g_dbus_connection_call);
    real(connection, busName, objectPath, interfaceName, method, parameters, replyType, flags, timeoutMilliseconds, cancellable, callback, userData);
}

// Belongs in the callback of g_dbus_connection_call, where it turns the result into the reply or
// an error.
VELMO_LAZY_STUB GVariant*(g_dbus_connection_call_finish)(GDBusConnection* connection, GAsyncResult* result, GError** error) {
    VELMO_LAZY_FUNCTION(gioLibrary(), g_dbus_connection_call_finish);
    return real(connection, result, error);
}

VELMO_LAZY_STUB GMainContext*(g_main_context_new)(void) {
    VELMO_LAZY_FUNCTION(glibLibrary(), g_main_context_new);
    return real();
}

// Lets a thread without a main loop wait for asynchronous calls: push a context of its own, start
// the call, then iterate until the callback has run. The pop must come from the same thread, in
// reverse order of the pushes.
VELMO_LAZY_STUB void(g_main_context_push_thread_default)(GMainContext* context) {
    VELMO_LAZY_FUNCTION(glibLibrary(), g_main_context_push_thread_default);
    real(context);
}

VELMO_LAZY_STUB void(g_main_context_pop_thread_default)(GMainContext* context) {
    VELMO_LAZY_FUNCTION(glibLibrary(), g_main_context_pop_thread_default);
    real(context);
}

VELMO_LAZY_STUB gboolean(g_main_context_iteration)(GMainContext* context, gboolean mayBlock) {
    VELMO_LAZY_FUNCTION(glibLibrary(), g_main_context_iteration);
    return real(context, mayBlock);
}

VELMO_LAZY_STUB void(g_main_context_unref)(GMainContext* context) {
    VELMO_LAZY_FUNCTION(glibLibrary(), g_main_context_unref);
    real(context);
}

VELMO_LAZY_STUB GQuark(secret_error_get_quark)(void) {
    VELMO_LAZY_FUNCTION(secretLibrary(), secret_error_get_quark);
    return real();
}

VELMO_LAZY_STUB GType(secret_service_get_type)(void) {
    VELMO_LAZY_FUNCTION(secretLibrary(), secret_service_get_type);
    return real();
}

VELMO_LAZY_STUB GType(secret_item_get_type)(void) {
    VELMO_LAZY_FUNCTION(secretLibrary(), secret_item_get_type);
    return real();
}

// The type is usually that of secret_service_get_type, and a null bus name selects the default
// service.
VELMO_LAZY_STUB SecretService*(secret_service_open_sync)(GType type, const gchar* busName, SecretServiceFlags flags, GCancellable* cancellable, GError** error) {
    VELMO_LAZY_FUNCTION(secretLibrary(), secret_service_open_sync);
    return real(type, busName, flags, cancellable, error);
}

// An empty result is a null list, just like a failure, so only error tells the two apart.
VELMO_LAZY_STUB GList*(secret_service_search_sync)(SecretService* service, const SecretSchema* schema, GHashTable* attributes, SecretSearchFlags flags, GCancellable* cancellable, GError** error) {
    VELMO_LAZY_FUNCTION(secretLibrary(), secret_service_search_sync);
    return real(service, schema, attributes, flags, cancellable, error);
}

// An item with the same attributes is updated instead of duplicated. A null collection means the
// default one.
VELMO_LAZY_STUB gboolean(secret_service_store_sync)(SecretService* service, const SecretSchema* schema, GHashTable* attributes, const gchar* collection, const gchar* label, SecretValue* value, GCancellable* cancellable, GError** error) {
    VELMO_LAZY_FUNCTION(secretLibrary(), secret_service_store_sync);
    return real(service, schema, attributes, collection, label, value, cancellable, error);
}

VELMO_LAZY_STUB gboolean(secret_service_clear_sync)(SecretService* service, const SecretSchema* schema, GHashTable* attributes, GCancellable* cancellable, GError** error) {
    VELMO_LAZY_FUNCTION(secretLibrary(), secret_service_clear_sync);
    return real(service, schema, attributes, cancellable, error);
}

VELMO_LAZY_STUB gboolean(secret_item_get_locked)(SecretItem* item) {
    VELMO_LAZY_FUNCTION(secretLibrary(), secret_item_get_locked);
    return real(item);
}

// Gives null while the secret is not loaded, for instance because the item is locked. Otherwise
// the caller owns a reference, to be dropped with secret_value_unref.
VELMO_LAZY_STUB SecretValue*(secret_item_get_secret)(SecretItem* item) {
    VELMO_LAZY_FUNCTION(secretLibrary(), secret_item_get_secret);
    return real(item);
}

VELMO_LAZY_STUB gboolean(secret_item_set_secret_sync)(SecretItem* item, SecretValue* value, GCancellable* cancellable, GError** error) {
    VELMO_LAZY_FUNCTION(secretLibrary(), secret_item_set_secret_sync);
    return real(item, value, cancellable, error);
}

// A length of -1 means that the secret is null-terminated; otherwise the bytes may hold nulls.
VELMO_LAZY_STUB SecretValue*(secret_value_new)(const gchar* secret, gssize length, const gchar* contentType) {
    VELMO_LAZY_FUNCTION(secretLibrary(), secret_value_new);
    return real(secret, length, contentType);
}

// The bytes stay owned by the value, so they must be used or copied before secret_value_unref.
VELMO_LAZY_STUB const gchar*(secret_value_get)(SecretValue* value, gsize* length) {
    VELMO_LAZY_FUNCTION(secretLibrary(), secret_value_get);
    return real(value, length);
}

VELMO_LAZY_STUB void(secret_value_unref)(gpointer value) {
    VELMO_LAZY_FUNCTION(secretLibrary(), secret_value_unref);
    real(value);
}

// Hands out the connection that the process shares for this bus, while
// g_dbus_connection_new_for_address_sync makes a separate one. Both give the caller a reference to
// unref.
VELMO_LAZY_STUB GDBusConnection*(g_bus_get_sync)(GBusType type, GCancellable* cancellable, GError** error) {
    VELMO_LAZY_FUNCTION(gioLibrary(), g_bus_get_sync);
    return real(type, cancellable, error);
}

VELMO_LAZY_STUB GDBusConnection*(g_dbus_connection_new_for_address_sync)(const gchar* address, GDBusConnectionFlags flags, GDBusAuthObserver* observer, GCancellable* cancellable, GError** error) {
    VELMO_LAZY_FUNCTION(gioLibrary(), g_dbus_connection_new_for_address_sync);
    return real(address, flags, observer, cancellable, error);
}
