// velmo-oauth-access-token <server file> <lock folder>: asks for the access
// token of a server as a router or launcher process would, and prints its
// SHA-256 (never the token). Tests start several at once to see that only
// one of them refreshes.
#include "mcp/OAuthCoordinator.h"
#include "platform/Digest.h"
#include "platform/FileIO.h"

#include <iostream>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: velmo-oauth-access-token <server file> <lock folder>\n";
        return 64;
    }
    try {
        const auto text = velmo::FileIO::readTextIfExists(argv[1]);
        if (!text) throw std::runtime_error("no server file");
        const auto server = velmo::CanonicalMCPServer::fromFileText(*text, argv[1]);
        auto& coordinator = velmo::OAuthCoordinator::shared();
        coordinator.lockFolder = argv[2];
        const auto token = coordinator.accessToken(server);
        if (!token) {
            std::cerr << "no access token\n";
            return 1;
        }
        std::cout << velmo::Digest::sha256Hex(*token) << "\n";
        return 0;
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        return 70;
    }
}
