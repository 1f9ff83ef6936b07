#pragma once

#include <string>

namespace velmo {

// State of installing a skill from a pasted link.
class SkillURLInstallStatus {
public:
    enum class Kind { idle, installing, success, failure };

    static SkillURLInstallStatus idle() { return {Kind::idle, {}}; }
    static SkillURLInstallStatus installing() { return {Kind::installing, {}}; }
    static SkillURLInstallStatus success(std::string message) { return {Kind::success, std::move(message)}; }
    static SkillURLInstallStatus failure(std::string message) { return {Kind::failure, std::move(message)}; }

    Kind kind() const { return kind_; }
    // The message of success and failure; empty otherwise.
    const std::string& message() const { return message_; }

    bool operator==(const SkillURLInstallStatus&) const = default;

private:
    SkillURLInstallStatus(Kind kind, std::string message) : kind_(kind), message_(std::move(message)) {}

    Kind kind_;
    std::string message_;
};

} // namespace velmo
