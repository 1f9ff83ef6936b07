/*
 * Turns a parsed install command back into one line of text and names the credentials written
 * directly into it.
 */
#include "discovery/ParsedInstallCommand.h"

#include "discovery/ShellCommandTokenizer.h"
#include "workspace/ArgumentTokenDetector.h"

#include <algorithm>

namespace velmo {

std::string ParsedInstallCommand::commandOrURL() const {
    // A URL takes precedence; command and arguments are then ignored.
    if (!url.empty()) return url;
    std::vector<std::string> line{command};
    line.insert(line.end(), arguments.begin(), arguments.end());
    return ShellCommandTokenizer::join(line);
}

std::vector<std::string> ParsedInstallCommand::inlineCredentialNames() const {
    const ArgumentTokenDetector detector;
    std::vector<std::string> names;
    // Label and value must both look sensitive. A name found in both maps is listed twice.
    for (const auto* values : {&environment, &headers}) {
        for (const auto& [name, value] : *values) {
            if (detector.isSensitiveLabel(ArgumentTokenDetector::normalizedFlagLabel(name)) &&
                ArgumentTokenDetector::isSecretishValue(value)) {
                names.push_back(name);
            }
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace velmo
