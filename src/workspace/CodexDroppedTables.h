#pragma once

#include "workspace/CodexDeploymentPreview.h"

#include <string>
#include <vector>

namespace velmo {

// The servers whose tables the preview's sync drops from config.toml: every
// managed table is generated, so a server not deployed now (the other
// routing mode's, a disabled one) loses its table. Read from the preview's
// managed texts, which are only the MCP tables; sorted.
std::vector<std::string> codexDroppedServerNames(const CodexDeploymentPreview& preview);

} // namespace velmo
