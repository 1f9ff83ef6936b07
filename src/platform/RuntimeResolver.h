#pragma once

#include "platform/NodeVersion.h"
#include "platform/ResolvedCommand.h"

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

// Turns a server's command, as a user would type it in a terminal, into an
// absolute executable and arguments that can be started directly: bare names
// are searched in the login shell's PATH, tool folders, nvm installations and
// the private node runtime; node scripts run through the node they were
// installed with; shell one-liners that exec such a script are rewritten.
// A plain value with no cache of its own; safe to use from any thread.
struct RuntimeResolver {
    using PATHSource = std::function<std::optional<std::string>()>;

    std::filesystem::path home = defaultHome();
    std::map<std::string, std::string> processEnvironment = defaultEnvironment();
    std::vector<std::filesystem::path> systemDirectories = defaultSystemDirectories();
    std::optional<std::filesystem::path> bundledRuntimeBin = bundledRuntimeDirectory(defaultHome());
    PATHSource loginShellPATH = defaultLoginShellPATH();

    // The resolver for the user whose home folder is `home`: this process's
    // environment, the default system folders, the private runtime under
    // that home (not under $HOME) and the login shell's cached PATH.
    static RuntimeResolver forHome(const std::filesystem::path& home);

    // Never throws and never starts the server; failures are in the result.
    ResolvedCommand resolve(const std::string& command, const std::vector<std::string>& arguments) const;

    // Where bare commands are searched, in order, without duplicates.
    std::vector<std::filesystem::path> searchDirectories() const;
    // The search directories joined with ":", the PATH a started child gets.
    std::string childPATH() const;

    // Whether resolve() looks at the arguments of `command` (a shell that
    // runs a one-liner). For any other command it only puts leading
    // arguments of its own before them, so one lookup serves every call.
    static bool readsArguments(const std::string& command);

    // ".corvane/runtime/node/bin" under `home`, else "node/bin" beside this
    // program, whichever holds an executable "node"; else none.
    static std::optional<std::filesystem::path> bundledRuntimeDirectory(const std::filesystem::path& home);
    static std::vector<std::filesystem::path> defaultSystemDirectories();

    // "v9.0.0-rc.1" gives {9, 0, 0, 1}; text without a digit gives {}.
    static NodeVersion::Components versionComponents(std::string_view text);
    // Component by component, a missing component counting as 0.
    static bool isNewer(const NodeVersion::Components& a, const NodeVersion::Components& b);
    static bool isNewer(std::string_view a, std::string_view b);

private:
    static std::filesystem::path defaultHome();
    static std::map<std::string, std::string> defaultEnvironment();
    static PATHSource defaultLoginShellPATH();

    std::optional<ResolvedCommand> resolveShellWrapper(const std::string& command,
                                                       const std::vector<std::string>& arguments) const;
    ResolvedCommand resolveExplicitPath(const std::string& command, const std::vector<std::string>& arguments) const;
    ResolvedCommand resolveBareCommand(const std::string& command, const std::vector<std::string>& arguments) const;
    std::vector<std::filesystem::path> nvmBinDirectories() const;
    bool isInsideForeignApplication(const std::filesystem::path& path) const;
};

} // namespace velmo
