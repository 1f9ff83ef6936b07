#pragma once

#include "platform/UserFacingError.h"

#include <string>

namespace velmo {

// The failures of the prompt library of its own; file-system and decoding
// errors pass through as they are.
class PromptLibraryError : public UserFacingError {
public:
    enum class Case { unreadableImport };

    explicit PromptLibraryError(Case errorCase);

    Case errorCase() const { return case_; }
    static std::string text(Case errorCase);

private:
    Case case_;
};

} // namespace velmo
