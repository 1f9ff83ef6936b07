#pragma once

#include "platform/UserFacingError.h"

#include <string>

namespace velmo {

// Why a marketplace skill could not be written into the library.
class SkillMarketplaceError : public UserFacingError {
public:
    enum class Kind { alreadyInstalled, emptySkillDocument };

    static SkillMarketplaceError alreadyInstalled(const std::string& skillName);
    static SkillMarketplaceError emptySkillDocument();

    Kind kind() const { return kind_; }

private:
    SkillMarketplaceError(Kind kind, const std::string& text) : UserFacingError(text), kind_(kind) {}

    Kind kind_;
};

} // namespace velmo
