/*
 * Runs a Node.js server as a child process and gives tests its loopback URL. The constructor sets
 * PORT to 0, names a port file in the child's environment and waits for that file to appear, so
 * url() is usable once the object exists. Check installed() first, because the constructor
 * dereferences the node lookup without testing it.
 */
#pragma once

// The reference server-everything from tests/peers in its Streamable HTTP
// mode, on a port of the system's choosing, refusing other computers.
// Header-only so that the launcher's tests can start it too.

#include "TemporaryDirectory.h"
#include "platform/Subprocess.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

namespace velmo::testing {

class ServerEverythingHTTP {
public:
    static std::filesystem::path entryPoint() {
        return std::filesystem::path(VELMO_SOURCE_DIR) / "tests" / "peers" / "node_modules" / "@modelcontextprotocol" /
               "server-everything" / "dist" / "index.js";
    }
    static bool installed() {
        return std::filesystem::exists(entryPoint()) && Subprocess::findExecutable("node", std::nullopt);
    }

    ServerEverythingHTTP() {
        const auto portFile = folder_ / "port";
        auto environment = Subprocess::currentEnvironment();
        environment["PORT"] = "0";
        environment["VELMO_TEST_PORT_FILE"] = portFile.string();
        Subprocess::Options options;
        options.executable = *Subprocess::findExecutable("node", std::nullopt);
        // Node.js loads the --require script before the entry point, so it is in effect before the
        // server starts to listen.
        options.arguments = {"--require",
                             (std::filesystem::path(VELMO_SOURCE_DIR) / "tests" / "conformance" / "loopback-only.cjs").string(),
                             entryPoint().string(), "streamableHttp"};
        options.environment = environment;
        options.workingDirectory = entryPoint().parent_path();
        options.pipeStdin = options.pipeStdout = options.pipeStderr = false;
        process_ = std::make_unique<Subprocess>(options);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!std::filesystem::exists(portFile)) {
            // A server that exits early ends the wait at once, while one that hangs gets 30
            // seconds. On a throw the members already built, process_ and folder_, are still
            // destroyed.
            if (!process_->running() || std::chrono::steady_clock::now() > deadline)
                throw std::runtime_error("server-everything did not start listening");
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        port_ = readFile(portFile);
    }

    std::string url() const { return "http://127.0.0.1:" + port_ + "/mcp"; }

private:
    // Declared before process_, so the folder is removed only after the process object is gone.
    TemporaryDirectory folder_;
    std::unique_ptr<Subprocess> process_; // stopped with its group when the test ends
    std::string port_;
};

} // namespace velmo::testing
