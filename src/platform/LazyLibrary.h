#pragma once

#include <mutex>
#include <string>

// Symbols defined to stand in for a library's own take this, so that only
// our code binds to them: a library loaded beside ours (Qt brings GLib)
// keeps calling the real functions directly.
#define VELMO_LAZY_STUB extern "C" __attribute__((visibility("hidden")))

namespace velmo {

// A shared library opened the first time one of its functions is needed.
//
// The worker that clients start for each local server must start about as
// fast as the server itself, and loading libcurl (with its TLS, Kerberos
// and LDAP chain), libsecret with GLib, libcrypto or ICU (with its 30 MB
// of data) costs several times that. So nothing links those libraries:
// small files (LazyCurl.cpp, LazySecretService.cpp, LazyCrypto.cpp,
// LazyICU.cpp) define the functions of theirs
// that our code calls, each of which finds the real function in the library
// opened on first use. A call of a function none of them defines fails to
// link, naming it; add it there.
class LazyLibrary {
public:
    explicit LazyLibrary(std::string soname) : soname_(std::move(soname)) {}
    LazyLibrary(const LazyLibrary&) = delete;
    LazyLibrary& operator=(const LazyLibrary&) = delete;

    // The function `name` of the library, which is opened now if it was
    // not yet. Throws UserFacingError when either cannot be found.
    template <typename Function>
    Function function(const char* name) {
        return reinterpret_cast<Function>(symbol(name));
    }

private:
    void* symbol(const char* name);

    std::string soname_;
    std::once_flag opening_;
    void* handle_ = nullptr;
    std::string failure_;
};

} // namespace velmo

// Inside a stub: the real function of that name, found once. The name is
// quoted after expansion, so that a header's renaming macro (ICU's
// version suffixes) names the symbol the library exports.
#define VELMO_LAZY_QUOTED(name) #name
#define VELMO_LAZY_FUNCTION(library, name) \
    static const auto real = (library).function<decltype(&::name)>(VELMO_LAZY_QUOTED(name))
