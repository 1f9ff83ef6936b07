/*
 * Checks through the C library and a made-up library name how symbols are looked up at run time
 * and how failures are worded.
 */
#include "platform/LazyLibrary.h"

#include "platform/UserFacingError.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace velmo {
namespace {

std::string failureOf(LazyLibrary& library, const char* name) {
    try {
        // The pointer type is only a placeholder, since the result is never called; only the
        // exception text matters.
        library.function<void (*)()>(name);
    } catch (const UserFacingError& error) {
        return error.what();
    }
    return "no failure";
}

TEST(LazyLibrary, FindsAFunctionOfTheLibraryOnFirstUse) {
    LazyLibrary library("libc.so.6");
    const auto length = library.function<decltype(&std::strlen)>("strlen");
    EXPECT_EQ(length("seven c"), 7u);
}

TEST(LazyLibrary, NamesWhatCannotBeFound) {
    LazyLibrary missing("libvelmo-not-installed.so.0");
    // rfind with position 0 tests for a prefix, which leaves the reason after the colon open.
    EXPECT_EQ(failureOf(missing, "anything").rfind("Could not load libvelmo-not-installed.so.0: ", 0), 0u);
    // The library is looked for once; the answer stays.
    EXPECT_EQ(failureOf(missing, "anything"), failureOf(missing, "other"));
    LazyLibrary c("libc.so.6");
    EXPECT_EQ(failureOf(c, "velmo_no_such_function"), "Could not find velmo_no_such_function in libc.so.6.");
}

} // namespace
} // namespace velmo
