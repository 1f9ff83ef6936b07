// The libcurl functions our code calls, loading libcurl on first use (see
// LazyLibrary.h). Names are written in parentheses so that curl.h's
// checking macros of the same names stay out of the way.
#include "platform/LazyLibrary.h"

#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include <cstdarg>

namespace {

// A function-local static, so nothing here depends on the order in which globals are initialised.
// The 4 is libcurl's ABI number, not its release.
velmo::LazyLibrary& curlLibrary() {
    static velmo::LazyLibrary library("libcurl.so.4");
    return library;
}

} // namespace

VELMO_LAZY_STUB CURLcode(curl_global_init)(long flags) {
    VELMO_LAZY_FUNCTION(curlLibrary(), curl_global_init);
    return real(flags);
}

// Returns null on failure. A handle belongs to the caller until curl_easy_cleanup.
VELMO_LAZY_STUB CURL*(curl_easy_init)(void) {
    VELMO_LAZY_FUNCTION(curlLibrary(), curl_easy_init);
    return real();
}

VELMO_LAZY_STUB void(curl_easy_cleanup)(CURL* handle) {
    VELMO_LAZY_FUNCTION(curlLibrary(), curl_easy_cleanup);
    real(handle);
}

// The third argument's type follows from the option's range, as curl.h
// numbers them: a long, a pointer, a function pointer or a curl_off_t.
VELMO_LAZY_STUB CURLcode(curl_easy_setopt)(CURL* handle, CURLoption option, ...) {
    VELMO_LAZY_FUNCTION(curlLibrary(), curl_easy_setopt);
    // C++ cannot pass "..." on to another variadic function, so the one argument is taken out with
    // its own type and handed over again with that type.
    va_list arguments;
    va_start(arguments, option);
    CURLcode result;
    // The bases ascend (0, 10000, 20000, 30000, 40000), so the first bound above the option
    // decides and the tests must stay in this order. CURLOPT_URL is 10002: not below 10000, but
    // below 20000, so a pointer is read. Callers must pass exactly the type read: 30L for a long
    // option, not 30.
    if (option < CURLOPTTYPE_OBJECTPOINT)
        result = real(handle, option, va_arg(arguments, long));
    else if (option < CURLOPTTYPE_FUNCTIONPOINT)
        result = real(handle, option, va_arg(arguments, void*));
    else if (option < CURLOPTTYPE_OFF_T)
        result = real(handle, option, va_arg(arguments, void (*)(void)));
    else if (option < CURLOPTTYPE_BLOB)
        result = real(handle, option, va_arg(arguments, curl_off_t));
    else
        result = real(handle, option, va_arg(arguments, void*));
    // The branches join here instead of returning one by one, because va_end must run before the
    // function returns.
    va_end(arguments);
    return result;
}

// Every kind of information is written through a pointer.
VELMO_LAZY_STUB CURLcode(curl_easy_getinfo)(CURL* handle, CURLINFO info, ...) {
    VELMO_LAZY_FUNCTION(curlLibrary(), curl_easy_getinfo);
    va_list arguments;
    va_start(arguments, info);
    // The pointer passes through untouched and libcurl writes the type that `info` implies, so the
    // caller's variable must match: a long for the response code, not an int.
    const CURLcode result = real(handle, info, va_arg(arguments, void*));
    va_end(arguments);
    return result;
}

// The text belongs to libcurl and must not be freed.
VELMO_LAZY_STUB const char*(curl_easy_strerror)(CURLcode code) {
    VELMO_LAZY_FUNCTION(curlLibrary(), curl_easy_strerror);
    return real(code);
}

// For strings that libcurl allocated, such as those from curl_url_get.
VELMO_LAZY_STUB void(curl_free)(void* pointer) {
    VELMO_LAZY_FUNCTION(curlLibrary(), curl_free);
    real(pointer);
}

// A null list starts a new one. Null is also the failure result, and the old list then still
// exists, so keep the old pointer until the result is checked.
VELMO_LAZY_STUB struct curl_slist*(curl_slist_append)(struct curl_slist* list, const char* text) {
    VELMO_LAZY_FUNCTION(curlLibrary(), curl_slist_append);
    return real(list, text);
}

// A list set on a handle is not copied by it, so free it only once the transfer is over.
VELMO_LAZY_STUB void(curl_slist_free_all)(struct curl_slist* list) {
    VELMO_LAZY_FUNCTION(curlLibrary(), curl_slist_free_all);
    real(list);
}

VELMO_LAZY_STUB CURLM*(curl_multi_init)(void) {
    VELMO_LAZY_FUNCTION(curlLibrary(), curl_multi_init);
    return real();
}

// Remove the easy handles first; this does not free them.
VELMO_LAZY_STUB CURLMcode(curl_multi_cleanup)(CURLM* multi) {
    VELMO_LAZY_FUNCTION(curlLibrary(), curl_multi_cleanup);
    return real(multi);
}

VELMO_LAZY_STUB CURLMcode(curl_multi_add_handle)(CURLM* multi, CURL* handle) {
    VELMO_LAZY_FUNCTION(curlLibrary(), curl_multi_add_handle);
    return real(multi, handle);
}

VELMO_LAZY_STUB CURLMcode(curl_multi_remove_handle)(CURLM* multi, CURL* handle) {
    VELMO_LAZY_FUNCTION(curlLibrary(), curl_multi_remove_handle);
    return real(multi, handle);
}

VELMO_LAZY_STUB CURLMcode(curl_multi_perform)(CURLM* multi, int* running) {
    VELMO_LAZY_FUNCTION(curlLibrary(), curl_multi_perform);
    return real(multi, running);
}

VELMO_LAZY_STUB CURLMcode(curl_multi_poll)(CURLM* multi, struct curl_waitfd extra[], unsigned int count,
                                            int timeoutMilliseconds, int* ready) {
    VELMO_LAZY_FUNCTION(curlLibrary(), curl_multi_poll);
    return real(multi, extra, count, timeoutMilliseconds, ready);
}

// Returns null once the queue is empty. Copy what is needed from a message before removing its
// handle, which invalidates it.
VELMO_LAZY_STUB CURLMsg*(curl_multi_info_read)(CURLM* multi, int* queued) {
    VELMO_LAZY_FUNCTION(curlLibrary(), curl_multi_info_read);
    return real(multi, queued);
}

VELMO_LAZY_STUB CURLSH*(curl_share_init)(void) {
    VELMO_LAZY_FUNCTION(curlLibrary(), curl_share_init);
    return real();
}

// Sharing takes an int, the lock functions function pointers, the user's
// data a pointer.
VELMO_LAZY_STUB CURLSHcode(curl_share_setopt)(CURLSH* share, CURLSHoption option, ...) {
    VELMO_LAZY_FUNCTION(curlLibrary(), curl_share_setopt);
    va_list arguments;
    va_start(arguments, option);
    CURLSHcode result;
    // Share options are numbered without type ranges, unlike the easy options, so they are told
    // apart by name. The int is the promoted curl_lock_data value. An option not named here is
    // read as a pointer.
    if (option == CURLSHOPT_SHARE || option == CURLSHOPT_UNSHARE)
        result = real(share, option, va_arg(arguments, int));
    else if (option == CURLSHOPT_LOCKFUNC || option == CURLSHOPT_UNLOCKFUNC)
        result = real(share, option, va_arg(arguments, void (*)(void)));
    else
        result = real(share, option, va_arg(arguments, void*));
    va_end(arguments);
    return result;
}

VELMO_LAZY_STUB CURLU*(curl_url)(void) {
    VELMO_LAZY_FUNCTION(curlLibrary(), curl_url);
    return real();
}

VELMO_LAZY_STUB void(curl_url_cleanup)(CURLU* handle) {
    VELMO_LAZY_FUNCTION(curlLibrary(), curl_url_cleanup);
    real(handle);
}

// On success `*value` is a new string that the caller releases with curl_free.
VELMO_LAZY_STUB CURLUcode(curl_url_get)(CURLU* handle, CURLUPart part, char** value, unsigned int flags) {
    VELMO_LAZY_FUNCTION(curlLibrary(), curl_url_get);
    return real(handle, part, value, flags);
}

// A null value clears the part.
VELMO_LAZY_STUB CURLUcode(curl_url_set)(CURLU* handle, CURLUPart part, const char* value, unsigned int flags) {
    VELMO_LAZY_FUNCTION(curlLibrary(), curl_url_set);
    return real(handle, part, value, flags);
}
