#include "router/MCPSecretLauncher.h"

#include "platform/PlatformTerms.h"
#include "platform/RuntimeResolver.h"
#include "platform/Subprocess.h"
#include "platform/UUID.h"
#include "platform/UserFacingError.h"
#include "secrets/KeychainSecretStore.h"
#include "secrets/SecretVaultService.h"
#include "workspace/CanonicalWorkspaceService.h"

#include <csignal>
#include <optional>
#include <unistd.h>

namespace velmo::MCPSecretLauncher {
namespace {

enum Status { usage = 64, dataError = 65, noInput = 66, software = 70, configuration = 78, notFound = 127 };

// Reads the bound secrets into `environment`; a failure status, or none.
std::optional<int> injectSecrets(const CanonicalMCPServer& server, std::map<std::string, std::string>& environment) {
    const KeychainSecretStore keychain;
    const SecretVaultService vault;
    for (const auto& binding : server.effectiveSecretBindings()) {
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
            writeError(PlatformTerms::localize("Required Keychain secret " + binding.keychainName + " is missing."));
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

// Runs the child on our own standard streams and waits for it, passing on
// the signals that ask us to stop so the server ends with us.
int runChild(const Subprocess::Options& options) {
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
    for (;;) {
        if (auto result = child->poll()) {
            sigprocmask(SIG_SETMASK, &previous, nullptr);
            return result->exitCode ? *result->exitCode : result->signal.value_or(software);
        }
        siginfo_t info{};
        int signal = sigwaitinfo(&handled, &info);
        if (signal == SIGTERM || signal == SIGINT || signal == SIGHUP) ::kill(-child->pid(), signal);
    }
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
    std::vector<CanonicalMCPServer> servers;
    try {
        servers = CanonicalWorkspaceService().loadServers();
    } catch (const std::exception& error) {
        writeError(error.what());
        return software;
    }
    auto server = std::find_if(servers.begin(), servers.end(), [&](const auto& candidate) { return candidate.id == *id; });
    if (server == servers.end()) {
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
    if (auto failure = injectSecrets(*server, environment)) return *failure;

    // A launcher lives for one server; learning the login shell's PATH in the
    // background would only cost a shell start that nothing waits for.
    RuntimeResolver resolver;
    resolver.processEnvironment = inherited;
    resolver.loginShellPATH = [] { return std::optional<std::string>(); };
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
