#include "router/MCPSecretLauncher.h"

#include "mcp/MCPProcessTree.h"
#include "platform/PlatformTerms.h"
#include "platform/RuntimeResolver.h"
#include "platform/Subprocess.h"
#include "platform/UUID.h"
#include "platform/UserFacingError.h"
#include "secrets/KeychainSecretStore.h"
#include "secrets/SecretVaultService.h"
#include "workspace/CanonicalWorkspaceService.h"
#include "workspace/PlainTextCredentials.h"

#include <chrono>
#include <csignal>
#include <optional>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace velmo::MCPSecretLauncher {
namespace {

enum Status { usage = 64, dataError = 65, noInput = 66, software = 70, configuration = 78, notFound = 127 };

// Reads the bound secrets into `environment`, but for the variables the
// definition itself gives a value (`typed`); a failure status, or none.
std::optional<int> injectSecrets(const CanonicalMCPServer& server, const std::map<std::string, std::string>& typed,
                                 std::map<std::string, std::string>& environment) {
    const KeychainSecretStore keychain;
    const SecretVaultService vault;
    for (const auto& binding : server.effectiveSecretBindings()) {
        if (typed.contains(binding.environmentName)) continue;
        std::optional<std::string> value;
        try {
            value = keychain.value(binding.keychainName);
        } catch (const std::exception& error) {
            writeError(error.what());
            return software;
        }
        const auto now = std::chrono::system_clock::now();
        if (!value) {
            // Recorded so the application can show why the server did not start.
            try {
                vault.noteSecretFailure(binding.keychainName, "Missing while launching " + server.name + ".", now);
            } catch (const std::exception&) {
            }
            writeError(PlatformTerms::sentence("Required Keychain secret {} is missing.", {binding.keychainName}));
            return configuration;
        }
        environment[binding.environmentName] = *value;
        try {
            vault.noteSecretUsed(binding.keychainName, now);
        } catch (const std::exception&) {
        }
    }
    return std::nullopt;
}

// Everything below the launcher, the child included. Orphans come to us
// (we are their subreaper), so this also finds what the child started and
// left behind when it exited, or what left its process group.
std::vector<pid_t> everyDescendant() {
    return MCPProcessTree::descendants(::getpid());
}

// Runs the child on our own standard streams and waits for it. A signal
// that asks us to stop stops its whole tree; when it ends by itself, at the
// end of its input as a rule, what it left running is stopped too. The
// client's stream reaches the child directly, so the end of its input
// cannot be seen coming: the tree is found afterwards, through the
// subreaper.
int runChild(const Subprocess::Options& options) {
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    sigset_t handled, previous;
    sigemptyset(&handled);
    for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGCHLD}) sigaddset(&handled, signal);
    sigprocmask(SIG_BLOCK, &handled, &previous);
    std::optional<Subprocess> child;
    try {
        child.emplace(options);
    } catch (const UserFacingError& error) {
        sigprocmask(SIG_SETMASK, &previous, nullptr);
        writeError(error.what());
        return software;
    }
    std::optional<Subprocess::Result> result;
    while (!(result = child->poll())) {
        siginfo_t info{};
        int signal = sigwaitinfo(&handled, &info);
        if (signal == SIGTERM || signal == SIGINT || signal == SIGHUP) {
            ::kill(-child->pid(), signal);
            MCPProcessTree::stop(everyDescendant(), signal);
        }
    }
    MCPProcessTree::stop(everyDescendant(), SIGTERM);
    // The stopped orphans are our children now; what is not yet reaped
    // goes to init with us.
    while (::waitpid(-1, nullptr, WNOHANG) > 0) {
    }
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    return result->exitCode ? *result->exitCode : result->signal.value_or(software);
}

} // namespace

void writeError(std::string_view message) {
    std::string line = "Velmo launcher: " + std::string(message) + "\n";
    (void)!::write(STDERR_FILENO, line.data(), line.size());
}

std::vector<std::string> resolvedArguments(const CanonicalMCPServer& server,
                                           const std::map<std::string, std::string>& environment) {
    std::vector<std::string> arguments = server.arguments;
    const auto bindings = server.effectiveSecretBindings();
    for (auto& argument : arguments) {
        for (const auto& binding : bindings) {
            auto value = environment.find(binding.environmentName);
            if (value == environment.end()) continue;
            const std::string placeholder = "${" + binding.environmentName + "}";
            for (size_t at = argument.find(placeholder); at != std::string::npos;
                 at = argument.find(placeholder, at + value->second.size())) {
                argument.replace(at, placeholder.size(), value->second);
            }
        }
    }
    return arguments;
}

int run(const std::vector<std::string>& arguments) {
    std::optional<UUID> id;
    if (arguments.size() >= 3 && arguments[1] == "--launch-mcp") id = UUID::parse(arguments[2]);
    if (!id) {
        writeError("Invalid MCP launcher arguments.");
        return usage;
    }
    std::optional<CanonicalMCPServer> server;
    try {
        server = CanonicalWorkspaceService().loadServer(*id);
    } catch (const std::exception& error) {
        writeError(error.what());
        return software;
    }
    if (!server) {
        writeError("The managed MCP server could not be found.");
        return noInput;
    }
    if (!server->url.empty()) return runRemoteBridge(*server);
    if (server->transport != "stdio" || server->command.empty()) {
        writeError(PlatformTerms::localize("Only stdio and remote MCP servers can use the Keychain launcher."));
        return dataError;
    }
    const std::map<std::string, std::string> inherited = Subprocess::currentEnvironment();
    std::map<std::string, std::string> environment = inherited;
    // Left out of the client's entry. The window moves such a value into the
    // keyring whenever it loads the definition, so one found beside a
    // binding of its variable was typed after that binding was made: it is
    // the value the user wants, and the keyring is not asked for the old one.
    const auto typed = PlainTextCredentials::of(*server);
    for (const auto& [variable, value] : typed) environment[variable] = value;
    if (auto failure = injectSecrets(*server, typed, environment)) return *failure;

    // A launcher lives for one server; learning the login shell's PATH in the
    // background would only cost a shell start that nothing waits for.
    const RuntimeResolver resolver{.processEnvironment = inherited,
                                   .loginShellPATH = [] { return std::optional<std::string>(); }};
    ResolvedCommand resolved = resolver.resolve(server->command, resolvedArguments(*server, environment));
    if (resolved.failure) {
        writeError(resolved.failure->message());
        return notFound;
    }
    environment["PATH"] = resolver.childPATH();

    Subprocess::Options options;
    options.executable = resolved.executable;
    options.arguments = resolved.arguments;
    options.environment = environment;
    options.inheritStdio = true;
    if (!server->workingDirectory.empty()) options.workingDirectory = server->workingDirectory;
    return runChild(options);
}

} // namespace velmo::MCPSecretLauncher
