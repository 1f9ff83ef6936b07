#pragma once

#include "workspace/RawValueEnum.h"

namespace velmo {

// The commands that reach the store from outside its screens: the items of
// the main menu, and the global shortcut. The raw value is the command's
// notification name.
enum class StoreCommand {
    addServer,
    refreshConfigurations,
    toggleInspector,
    addPrompt,
    importPrompts,
    usePrompt,
    duplicatePrompt,
    exportPrompt,
    copyPrompt,
    openVelmoGlobally,
};

template <>
struct RawValueTable<StoreCommand> {
    static constexpr std::array entries{
        std::pair{StoreCommand::addServer, std::string_view{"Tidepost.AddServer"}},
        std::pair{StoreCommand::refreshConfigurations, std::string_view{"Tidepost.RefreshConfigurations"}},
        std::pair{StoreCommand::toggleInspector, std::string_view{"Tidepost.ToggleInspector"}},
        std::pair{StoreCommand::addPrompt, std::string_view{"Tidepost.AddPrompt"}},
        std::pair{StoreCommand::importPrompts, std::string_view{"Tidepost.ImportPrompts"}},
        std::pair{StoreCommand::usePrompt, std::string_view{"Tidepost.UsePrompt"}},
        std::pair{StoreCommand::duplicatePrompt, std::string_view{"Tidepost.DuplicatePrompt"}},
        std::pair{StoreCommand::exportPrompt, std::string_view{"Tidepost.ExportPrompt"}},
        std::pair{StoreCommand::copyPrompt, std::string_view{"Tidepost.CopyPrompt"}},
        std::pair{StoreCommand::openVelmoGlobally, std::string_view{"Tidepost.OpenVelmoGlobally"}},
    };
};

} // namespace velmo
