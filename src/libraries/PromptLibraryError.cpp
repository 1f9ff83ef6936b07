/*
 * Supplies the user-facing sentence for each failure case; the constructor passes it to the base
 * class and keeps the case.
 */
#include "libraries/PromptLibraryError.h"

namespace velmo {

PromptLibraryError::PromptLibraryError(Case errorCase) : UserFacingError(text(errorCase)), case_(errorCase) {}

std::string PromptLibraryError::text(Case errorCase) {
    switch (errorCase) {
    case Case::unreadableImport:
        return "The selected file does not contain an Velmo prompt or prompt library.";
    }
    return {};
}

} // namespace velmo
