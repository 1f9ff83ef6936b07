#include "store/ClientSyncSteps.h"

#include "TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace velmo {
namespace {

// The login shell's PATH is read in the background and takes a moment;
// entries generated before it arrived would carry a PATH without it, and
// the next preview (made with it) would rewrite the file again.
TEST(ClientSyncSteps, EntryCommandsWaitForTheLoginShellsPATH) {
    testing::TemporaryDirectory home;
    const LoginShellPATH slowShell([]() -> std::optional<std::string> {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return "/opt/from-login-shell/bin";
    });
    const EntryCommands commands = ClientSyncSteps::entryCommands(home.path(), slowShell);
    EXPECT_NE(commands.resolver.childPATH().find("/opt/from-login-shell/bin"), std::string::npos);
    EXPECT_EQ(commands.resolver.childPATH(), ClientSyncSteps::entryCommands(home.path(), slowShell).resolver.childPATH());
}

} // namespace
} // namespace velmo
