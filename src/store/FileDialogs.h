#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velmo {

// What the store asks a file dialog for.
struct FileDialogRequest {
    // open: one existing file; folder: one existing folder.
    enum class Kind { open, save, folder };

    Kind kind = Kind::open;
    std::string title;
    std::string buttonTitle{}; // the confirming button: "Import", "Export"
    std::string suggestedFileName;              // save dialogs
    std::vector<std::string> allowedExtensions; // without the dot; empty: any file
    std::optional<std::filesystem::path> startFolder;

    bool operator==(const FileDialogRequest&) const = default;
};

// Open and save dialogs in two phases: the store asks, the windowed
// application shows the dialog and answers later, on the main executor,
// with the chosen file or none when the user cancelled.
class FileDialogs {
public:
    using Answer = std::function<void(std::optional<std::filesystem::path> chosen)>;

    virtual ~FileDialogs() = default;

    // Answers exactly once; never inside this call.
    virtual void present(FileDialogRequest request, Answer answer) = 0;
};

} // namespace velmo
