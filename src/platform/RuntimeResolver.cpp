/*
 * Turns a configured command into the program and arguments to start. Shell one-liners are tried
 * first, then paths, then bare names, which are looked up in an ordered list of folders and finish
 * as paths. A script whose shebang names node is redirected to the node binary installed next to
 * it, so that it does not depend on the node the child's PATH would find. The same folder list
 * also forms the PATH for children, and failures come back inside the result.
 */
#include "platform/RuntimeResolver.h"

#include "platform/FileIO.h"
#include "platform/LoginShellPATH.h"
#include "platform/Paths.h"
#include "platform/ResolutionSupport.h"
#include "platform/RunningExecutable.h"
#include "platform/Runtime.h"
#include "platform/Subprocess.h"
#include "platform/Text.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <limits>
#include <unistd.h>

namespace velmo {

namespace fs = std::filesystem;
using ResolutionSupport::isExecutableFile;
using ResolutionSupport::standardized;

namespace {

// How many folders, from a script's own folder upwards, may hold the
// "bin/node" that installed it (deep enough for nvm's package layout).
constexpr int ownerSearchDepth = 12;
// A shebang line fits in this many bytes; more is never read.
constexpr std::size_t shebangReadLimit = 128;

constexpr std::array<std::string_view, 6> wrapperShells{"sh", "bash", "zsh", "dash", "ksh", "fish"};
constexpr std::array<std::string_view, 5> homeToolFolders{"bin", ".local/bin", ".cargo/bin", ".bun/bin",
                                                          ".volta/bin"};

// Compares whole components, so "/opt/app2" does not begin with "/opt/app".
bool beginsWith(const fs::path& path, const fs::path& prefix) {
    auto [pathEnd, prefixEnd] = std::mismatch(path.begin(), path.end(), prefix.begin(), prefix.end());
    return prefixEnd == prefix.end();
}

// One level of a symbolic link: an absolute destination as stored, a
// relative one taken against the link's folder. None when not a link.
std::optional<fs::path> linkDestination(const fs::path& path) {
    std::error_code error;
    fs::path destination = fs::read_symlink(path, error);
    if (error)
        return std::nullopt;
    if (destination.is_absolute())
        return destination;
    // For /n/bin/npx pointing to ../lib/node_modules/npm/bin/npx-cli.js this gives
    // /n/lib/node_modules/npm/bin/npx-cli.js.
    return standardized(path.parent_path() / destination);
}

// True when the file's first line is a shebang that names node. Only the
// first bytes are read; a character cut at the limit makes them unusable.
// Read with one system call rather than a stream: every server start
// looks at its program this way, and a stream's buffer and locale cost a
// short-lived launcher more than the look itself.
std::string fileHead(const fs::path& path) {
    std::string head(shebangReadLimit, '\0');
    // O_NONBLOCK keeps the open from waiting for a writer should the path be a named pipe, and
    // O_NOCTTY keeps a terminal from becoming the controlling one.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return {};
    ssize_t count;
    do
        count = ::read(fd, head.data(), head.size());
    while (count < 0 && errno == EINTR);
    ::close(fd);
    // A failed read leaves an empty head, which the caller treats as a file without a shebang.
    head.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
    return head;
}

bool usesEnvShebang(const fs::path& path) {
    const std::string head = fileHead(path);
    if (!FileIO::isValidUTF8(head))
        return false;
    static const std::array<std::string_view, 7> lineBreaks{"\n", "\r", "\v", "\f", "\u0085", "\u2028", "\u2029"};
    std::string_view rest = head;
    while (!rest.empty()) {
        std::size_t end = rest.size();
        std::size_t breakLength = 0;
        // Finds the earliest of the line breaks. A break that does not occur yields npos, which is
        // never below `end`.
        for (std::string_view lineBreak : lineBreaks) {
            std::size_t found = rest.find(lineBreak);
            if (found < end) {
                end = found;
                breakLength = lineBreak.size();
            }
        }
        std::string_view line = rest.substr(0, end);
        // The first line with any content decides, and empty lines before it are passed over.
        // Without a break the whole rest is that line.
        if (!line.empty())
            return line.starts_with("#!") && line.find("node") != std::string_view::npos;
        rest.remove_prefix(end + breakLength);
    }
    return false;
}

std::optional<fs::path> owningNodeBinary(const fs::path& script) {
    // Starts from where a link leads, since a launcher in a bin folder is often a link into the
    // package. From /n/lib/node_modules/npm/bin/npx-cli.js the climb tries npm/bin, npm,
    // node_modules and lib before /n, the fifth folder, offers /n/bin/node.
    fs::path folder = standardized(linkDestination(script).value_or(script)).parent_path();
    for (int examined = 0; examined < ownerSearchDepth; ++examined) {
        fs::path node = folder / "bin" / "node";
        if (isExecutableFile(node))
            return standardized(node);
        fs::path parent = folder.parent_path();
        // The root is its own parent, so the climb ends there even before the depth limit.
        if (parent == folder)
            return std::nullopt;
        folder = parent;
    }
    return std::nullopt;
}

// The program a shell one-liner ends up running: the word after the first
// "exec" when it is an absolute path, else the last absolute path that names
// an executable file.
std::optional<std::string> execTarget(std::string_view script) {
    std::vector<std::string> tokens;
    std::string token;
    auto finishToken = [&] {
        // Neighbouring separators, as in "; ", produce empty tokens, which are dropped here.
        if (std::string_view unquoted = Text::trimmingCharacters(token, "\"'"); !unquoted.empty())
            tokens.emplace_back(unquoted);
        token.clear();
    };
    for (char character : script) {
        if (character == ' ' || character == ';' || character == '\n')
            finishToken();
        else
            token += character;
    }
    finishToken();

    auto exec = std::find(tokens.begin(), tokens.end(), "exec");
    // This word is returned without a look at the disk; if it cannot be run, resolving it fails
    // and the caller leaves the script alone.
    if (exec != tokens.end() && std::next(exec) != tokens.end() && std::next(exec)->starts_with("/"))
        return *std::next(exec);
    // Walking backwards makes the last match win: in "cd /srv; /opt/tool -v" the folder /srv is
    // not a regular file, so /opt/tool is chosen.
    for (auto candidate = tokens.rbegin(); candidate != tokens.rend(); ++candidate) {
        if (candidate->starts_with("/") && isExecutableFile(*candidate))
            return *candidate;
    }
    return std::nullopt;
}

// Written so that the shell takes the element literally inside a script.
std::string shellWord(const std::string& element) {
    // Only the characters listed here trigger quoting; an element without them is returned
    // unchanged.
    if (element.find_first_of(" \"\\$`") == std::string::npos)
        return element;
    std::string quoted = "\"";
    for (char character : element) {
        if (character == '"' || character == '\\' || character == '$' || character == '`')
            quoted += '\\';
        quoted += character;
    }
    return quoted + "\"";
}

std::string replacingAll(std::string text, const std::string& target, const std::string& replacement) {
    // The replacement may contain the target, as when a script path becomes node followed by that
    // same path. Continuing behind the inserted text keeps this from looping forever.
    for (std::size_t at = text.find(target); at != std::string::npos;
         at = text.find(target, at + replacement.size()))
        text.replace(at, target.size(), replacement);
    return text;
}

} // namespace

ResolvedCommand RuntimeResolver::resolve(const std::string& command, const std::vector<std::string>& arguments) const {
    if (command.empty())
        return {"", arguments, false, ResolutionFailure::commandNotFound("")};
    // Must come before the path test, or "/bin/sh" with a script would be taken as a plain path. A
    // shell call with nothing to redirect yields none and goes on below as an ordinary command.
    if (auto wrapped = resolveShellWrapper(command, arguments))
        return *wrapped;
    // A slash anywhere means a path, which is taken against the working directory and never
    // searched for in the folders.
    if (command.starts_with(".") || command.find('/') != std::string::npos)
        return resolveExplicitPath(command, arguments);
    return resolveBareCommand(command, arguments);
}

std::optional<ResolvedCommand> RuntimeResolver::resolveShellWrapper(const std::string& command,
                                                                    const std::vector<std::string>& arguments) const {
    if (!readsArguments(command))
        return std::nullopt;
    // Combined flags such as "-lc" count too, and the element after the flag is taken as the
    // script.
    auto option = std::find_if(arguments.begin(), arguments.end(), [](const std::string& argument) {
        return argument.starts_with("-") && argument.find('c') != std::string::npos;
    });
    if (option == arguments.end() || std::next(option) == arguments.end())
        return std::nullopt;
    auto script = std::next(option);
    std::optional<std::string> target = execTarget(*script);
    if (!target)
        return std::nullopt;
    // Resolved without arguments, so a target that is itself a shell has no option to find and the
    // recursion ends there.
    ResolvedCommand inner = resolve(*target, {});
    // Only a redirection through node is worth editing the script for; otherwise the shell gets it
    // exactly as configured.
    if (inner.failure || !inner.rewritten)
        return std::nullopt;

    std::string replacement = shellWord(inner.executable);
    for (const std::string& argument : inner.arguments)
        replacement += " " + shellWord(argument);
    std::vector<std::string> rewrittenArguments = arguments;
    std::size_t scriptIndex = static_cast<std::size_t>(script - arguments.begin());
    // With /n/bin/npx resolved to /n/bin/node and its script /n/lib/npx-cli.js, "exec /n/bin/npx
    // -y pkg" becomes "exec /n/bin/node /n/lib/npx-cli.js -y pkg". The shell stays the command,
    // and its other arguments keep their places.
    rewrittenArguments[scriptIndex] = replacingAll(*script, *target, replacement);
    return ResolvedCommand{command, std::move(rewrittenArguments), true, std::nullopt};
}

bool RuntimeResolver::readsArguments(const std::string& command) {
    // Only the file name is compared, so "bash" and "/usr/bin/bash" are both recognised.
    const std::string shell = fs::path(command).filename().string();
    return std::find(wrapperShells.begin(), wrapperShells.end(), shell) != wrapperShells.end();
}

ResolvedCommand RuntimeResolver::resolveExplicitPath(const std::string& command,
                                                     const std::vector<std::string>& arguments) const {
    fs::path path = standardized(command);
    // The failure carries the command as it was passed, not the normalised path, so the message
    // shows what the user typed.
    if (!isExecutableFile(path))
        return {command, arguments, false, ResolutionFailure::commandNotFound(command)};
    if (usesEnvShebang(path)) {
        // When no owning node is found, the script is started directly and its shebang chooses the
        // interpreter.
        if (std::optional<fs::path> node = owningNodeBinary(path)) {
            // Node needs the script as its first argument, ahead of the caller's. A link is
            // followed one level, the same step owningNodeBinary starts from.
            std::vector<std::string> nodeArguments{linkDestination(path).value_or(path).string()};
            nodeArguments.insert(nodeArguments.end(), arguments.begin(), arguments.end());
            return {node->string(), std::move(nodeArguments), true, std::nullopt};
        }
    }
    return {path.string(), arguments, false, std::nullopt};
}

ResolvedCommand RuntimeResolver::resolveBareCommand(const std::string& command,
                                                    const std::vector<std::string>& arguments) const {
    std::vector<fs::path> hits;
    // Hits keep the order of the search folders, so the front one is the default choice.
    for (const fs::path& directory : searchDirectories()) {
        fs::path candidate = directory / command;
        if (isExecutableFile(candidate))
            hits.push_back(candidate);
    }
    std::optional<Runtime> runtime = Runtime::owning(command);
    if (hits.empty()) {
        // A known tool is reported by its runtime: a missing "npx" yields "Node.js", a missing
        // "uvx" yields "Python".
        if (runtime)
            return {command, arguments, false, ResolutionFailure::runtimeNotInstalled(std::string(runtime->displayName()))};
        return {command, arguments, false, ResolutionFailure::commandNotFound(command)};
    }
    fs::path best = hits.front();
    // Folder order alone could pick an outdated node, so node tools are compared by version. Other
    // commands, Python's included, keep the first hit.
    if (runtime && runtime->kind == Runtime::Kind::node && hits.size() > 1) {
        NodeVersion::Components bestVersion = NodeVersion::of(best);
        for (auto hit = std::next(hits.begin()); hit != hits.end(); ++hit) {
            NodeVersion::Components version = NodeVersion::of(*hit);
            // Only a strictly newer version displaces the current best, so among equals the
            // earlier folder wins.
            if (isNewer(version, bestVersion)) {
                best = *hit;
                bestVersion = std::move(version);
            }
        }
    }
    // Going through the path branch gives a found "npx" the same redirection to its own node as a
    // path to it would get.
    return resolveExplicitPath(best.string(), arguments);
}

// The order of the appends is the priority: bundled runtime, login shell PATH, system folders, nvm
// versions, tool folders in the home, then this process's PATH. Moving a block changes which copy
// of a tool is started.
std::vector<fs::path> RuntimeResolver::searchDirectories() const {
    std::vector<fs::path> directories;
    auto append = [&](const fs::path& candidate) {
        // Normalising first lets "/usr/bin/" and "/usr/bin" count as one folder, which keeps its
        // earliest and thus strongest position.
        fs::path directory = standardized(candidate);
        if (std::find(directories.begin(), directories.end(), directory) != directories.end())
            return;
        if (isInsideForeignApplication(directory))
            return;
        directories.push_back(std::move(directory));
    };
    if (bundledRuntimeBin)
        append(*bundledRuntimeBin);
    // Both the source and its answer may be absent: an empty function is skipped, and so is a
    // lookup that returns none.
    if (loginShellPATH) {
        if (std::optional<std::string> shellPATH = loginShellPATH()) {
            for (const std::string& entry : Text::splitDroppingEmpty(*shellPATH, ':'))
                append(entry);
        }
    }
    for (const fs::path& directory : systemDirectories)
        append(directory);
    for (const fs::path& directory : nvmBinDirectories())
        append(directory);
    for (std::string_view folder : homeToolFolders)
        append(home / folder);
    if (auto processPATH = processEnvironment.find("PATH"); processPATH != processEnvironment.end()) {
        for (const std::string& entry : Text::splitDroppingEmpty(processPATH->second, ':'))
            append(entry);
    }
    return directories;
}

// Built from the search folders in their order, so a child looking up a bare name meets the same
// folders. Joining adds a colon only between entries, because an empty PATH entry would stand for
// the working directory.
std::string RuntimeResolver::childPATH() const {
    std::string path;
    for (const fs::path& directory : searchDirectories()) {
        if (!path.empty())
            path += ':';
        path += directory.string();
    }
    return path;
}

std::vector<fs::path> RuntimeResolver::nvmBinDirectories() const {
    std::vector<fs::path> versions;
    std::error_code error;
    // Without nvm the folder cannot be opened; the error ends the loop at once and the list stays
    // empty.
    for (fs::directory_iterator entry(home / ".nvm/versions/node", error), end; !error && entry != end;
         entry.increment(error)) {
        if (!entry->path().filename().string().starts_with("."))
            versions.push_back(entry->path());
    }
    // Newest first, so "v20.9.0" precedes "v18.20.1". This has to happen before "bin" is appended,
    // while the last component is still the version.
    std::stable_sort(versions.begin(), versions.end(), [](const fs::path& a, const fs::path& b) {
        return isNewer(a.filename().string(), b.filename().string());
    });
    for (fs::path& version : versions)
        version /= "bin";
    return versions;
}

// Tool folders inside another application's bundle stay out of the search
// and out of children's PATH; this program's own folder and its private
// runtime stay usable.
bool RuntimeResolver::isInsideForeignApplication(const fs::path& path) const {
    // One component ending in ".app" anywhere in the path is enough, so folders deep inside a
    // bundle are caught too.
    bool inBundle = std::any_of(path.begin(), path.end(),
                                [](const fs::path& component) { return component.string().ends_with(".app"); });
    if (!inBundle)
        return false;
    if (bundledRuntimeBin && beginsWith(path, standardized(*bundledRuntimeBin)))
        return false;
    std::optional<fs::path> executable = runningExecutable();
    // If the running program is unknown, its folder cannot be exempted and the path counts as
    // foreign.
    return !(executable && beginsWith(path, executable->parent_path()));
}

RuntimeResolver RuntimeResolver::forHome(const fs::path& home) {
    RuntimeResolver resolver;
    resolver.home = home;
    // Derived from the same home that was just set, so the bundled runtime and the home tool
    // folders belong together. The members not assigned here keep their defaults.
    resolver.bundledRuntimeBin = bundledRuntimeDirectory(home);
    return resolver;
}

std::optional<fs::path> RuntimeResolver::bundledRuntimeDirectory(const fs::path& home) {
    // The runtime in the home folder takes precedence over one next to the program. Each counts
    // only if its node can be executed, so a folder without a working node is passed over.
    fs::path privateRuntime = home / ".corvane/runtime/node/bin";
    if (isExecutableFile(privateRuntime / "node"))
        return privateRuntime;
    if (std::optional<fs::path> executable = runningExecutable()) {
        fs::path shipped = executable->parent_path() / "node/bin";
        if (isExecutableFile(shipped / "node"))
            return shipped;
    }
    return std::nullopt;
}

std::vector<fs::path> RuntimeResolver::defaultSystemDirectories() {
    return {"/home/linuxbrew/.linuxbrew/bin", "/usr/local/bin"};
}

NodeVersion::Components RuntimeResolver::versionComponents(std::string_view text) {
    // Anything before the first digit is skipped: "v20.11.1" gives 20, 11, 1. Text without digits
    // gives an empty list, which compares like version 0.
    std::size_t firstDigit = text.find_first_of("0123456789");
    if (firstDigit == std::string_view::npos)
        return {};
    NodeVersion::Components components;
    for (const std::string& piece : Text::splitDroppingEmpty(text.substr(firstDigit), '.')) {
        // Only the leading digits count; a piece without them, or too large
        // for a signed 64-bit value, counts as 0.
        std::uint64_t value = 0;
        // Parsing stops at the first non-digit, so the piece "0-rc" counts as 0. On overflow
        // from_chars reports an error, and the piece becomes 0 as well.
        bool parsed = std::from_chars(piece.data(), piece.data() + piece.size(), value).ec == std::errc();
        bool usable = parsed && value <= std::numeric_limits<std::int64_t>::max();
        components.push_back(usable ? static_cast<std::int64_t>(value) : 0);
    }
    return components;
}

bool RuntimeResolver::isNewer(const NodeVersion::Components& a, const NodeVersion::Components& b) {
    // Missing components count as 0, so 20.1 and 20.1.0 are equal, and numbers are compared as
    // numbers, so 20.10 is newer than 20.9. Equal versions must yield false, because the sort
    // above needs a strict order.
    for (std::size_t index = 0; index < std::max(a.size(), b.size()); ++index) {
        std::int64_t left = index < a.size() ? a[index] : 0;
        std::int64_t right = index < b.size() ? b[index] : 0;
        if (left != right)
            return left > right;
    }
    return false;
}

bool RuntimeResolver::isNewer(std::string_view a, std::string_view b) {
    return isNewer(versionComponents(a), versionComponents(b));
}

fs::path RuntimeResolver::defaultHome() {
    return Paths::homeDirectory();
}

std::map<std::string, std::string> RuntimeResolver::defaultEnvironment() {
    return Subprocess::currentEnvironment();
}

RuntimeResolver::PATHSource RuntimeResolver::defaultLoginShellPATH() {
    // The lookup is wrapped in a function so that it happens only when the search folders are
    // built; a command given as a path never triggers it.
    return [] { return LoginShellPATH::cached(); };
}

} // namespace velmo
