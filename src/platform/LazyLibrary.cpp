#include "platform/LazyLibrary.h"

#include "platform/UserFacingError.h"

#include <dlfcn.h>

namespace velmo {

void* LazyLibrary::symbol(const char* name) {
    std::call_once(opening_, [this] {
        // Its own functions stay out of the global scope: the stubs of ours
        // are what our code calls.
        handle_ = ::dlopen(soname_.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle_) failure_ = ::dlerror();
    });
    if (!handle_) throw UserFacingError("Could not load " + soname_ + ": " + failure_ + ".");
    void* found = ::dlsym(handle_, name);
    if (!found) throw UserFacingError("Could not find " + std::string(name) + " in " + soname_ + ".");
    return found;
}

} // namespace velmo
