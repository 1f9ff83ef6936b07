// Where a bare command is looked for on Linux before the login shell's PATH
// is known: Homebrew on Linux and the usual local folders, never the
// macOS-only Homebrew and MacPorts folders.
#include "platform/RuntimeResolver.h"

#include "TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sys/stat.h>

namespace velmo {
namespace {

namespace fs = std::filesystem;

TEST(LinuxToolFoldersTest, SystemFoldersAreThoseOfLinux) {
    EXPECT_EQ(RuntimeResolver::defaultSystemDirectories(),
              (std::vector<fs::path>{"/home/linuxbrew/.linuxbrew/bin", "/usr/local/bin"}));
}

TEST(LinuxToolFoldersTest, WithoutTheLoginShellThePrivateRuntimeComesFirstThenTheSystemFolders) {
    testing::TemporaryDirectory home;
    const fs::path runtime = home / ".corvane/runtime/node/bin";
    testing::writeFile(runtime / "node", "#!/bin/sh\necho v20.0.0\n");
    ::chmod((runtime / "node").c_str(), 0755);
    RuntimeResolver resolver;
    resolver.home = home.path();
    resolver.processEnvironment = {{"PATH", "/usr/bin:/bin"}};
    resolver.bundledRuntimeBin = RuntimeResolver::bundledRuntimeDirectory(home.path());
    resolver.loginShellPATH = [] { return std::optional<std::string>(); };

    const std::vector<fs::path> expected{
        runtime,
        "/home/linuxbrew/.linuxbrew/bin",
        "/usr/local/bin",
        home / "bin",
        home / ".local/bin",
        home / ".cargo/bin",
        home / ".bun/bin",
        home / ".volta/bin",
        "/usr/bin",
        "/bin",
    };
    EXPECT_EQ(resolver.searchDirectories(), expected);
    const std::string path = resolver.childPATH();
    for (const char* macOnly : {"/opt/homebrew", "/opt/local"}) {
        SCOPED_TRACE(macOnly);
        EXPECT_EQ(path.find(macOnly), std::string::npos);
    }
}

} // namespace
} // namespace velmo
