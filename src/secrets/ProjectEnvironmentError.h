#pragma once

#include "platform/UserFacingError.h"

#include <string>

namespace velmo {

// Why a project's environment file was not written.
class ProjectEnvironmentError : public UserFacingError {
public:
    enum class Kind {
        invalidEnvironmentName, // payload: the variable name
        unsafeEnvFile,          // payload: the env file's path
        malformedManagedBlock,  // payload: the env file's path
        invalidProjectPath,     // no payload
        invalidEnvFileName,     // payload: the env file name
    };

    static ProjectEnvironmentError invalidEnvironmentName(const std::string& name);
    static ProjectEnvironmentError unsafeEnvFile(const std::string& path);
    static ProjectEnvironmentError malformedManagedBlock(const std::string& path);
    static ProjectEnvironmentError invalidProjectPath();
    // The env file name must be one plain file name inside the project
    // folder, so that secrets never land outside it.
    static ProjectEnvironmentError invalidEnvFileName(const std::string& name);

    Kind kind() const { return kind_; }
    const std::string& payload() const { return payload_; }

private:
    ProjectEnvironmentError(Kind kind, std::string payload);
    static std::string describe(Kind kind, const std::string& payload);

    Kind kind_;
    std::string payload_;
};

} // namespace velmo
