#pragma once

#include "platform/RuntimeResolver.h"

#include <filesystem>
#include <optional>
#include <string>

namespace velmo {

// What generated client entries start: the worker that launcher and router
// entries name, and the resolver that turns a direct command into what a
// terminal would run. The top-level caller (the worker's main, the store)
// builds it and hands it to every preview; no service looks either up
// itself, so tests give their own.
struct EntryCommands {
    // None: launcher and router entries keep the server's own command.
    std::optional<std::string> launcherExecutablePath;
    RuntimeResolver resolver;

    // This program's answer for the user whose home folder is `home`: the
    // worker WorkerRuntime has recorded and the resolver for that home.
    static EntryCommands current(const std::filesystem::path& home);
};

} // namespace velmo
