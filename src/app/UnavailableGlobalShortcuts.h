#pragma once

#include "store/GlobalShortcuts.h"

namespace velmo {

// Until the X11 key grab is built, no shortcut can be registered, and the
// store says so in its own words.
class UnavailableGlobalShortcuts final : public GlobalShortcuts {
public:
    std::string registerShortcut(const GlobalShortcutOption&) override {
        return std::string(GlobalShortcutStatus::failed);
    }
};

} // namespace velmo
