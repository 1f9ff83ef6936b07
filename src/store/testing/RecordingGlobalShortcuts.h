#pragma once

#include "store/GlobalShortcuts.h"

#include <string>
#include <vector>

namespace velmo {

// Remembers each registration and answers with `status` (as a key grab that
// succeeded, was refused or failed would), or "Disabled" for an option
// without a key.
class RecordingGlobalShortcuts final : public GlobalShortcuts {
public:
    std::string registerShortcut(const GlobalShortcutOption& option) override
    {
        registrations.push_back(option);
        return option.keySymbol ? status : std::string(GlobalShortcutStatus::disabled);
    }

    std::string status{GlobalShortcutStatus::active};
    std::vector<GlobalShortcutOption> registrations;
};

} // namespace velmo
