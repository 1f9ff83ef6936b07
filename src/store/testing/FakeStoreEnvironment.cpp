/*
 * Builds what a store needs from folders under the test's home, this object's fakes and a runtime,
 * its own or the caller's.
 */
#include "store/testing/FakeStoreEnvironment.h"

#include "store/StorePorts.h"

namespace velmo {

FakeStoreEnvironment::FakeStoreEnvironment(std::filesystem::path home) : home(std::move(home)) {}

StoreEnvironment FakeStoreEnvironment::environment() { return environment(runtime); }

StoreEnvironment FakeStoreEnvironment::environment(StoreRuntime& mainRuntime)
{
    StoreEnvironment built = storeEnvironment(
        {.home = home,
         .workspaceRoot = home / ".corvane",
         .systemRoot = home / "system",
         .processEnvironment = std::map<std::string, std::string>{{"HOME", home.string()}, {"PATH", ""}}},
        mainRuntime, *this);
    // The pointer is read at this call, so a test with its own coordinator sets it first.
    built.oauth = oauth;
    built.appVersion = appVersion;
    return built;
}

} // namespace velmo
