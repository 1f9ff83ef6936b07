/*
 * Holds one step of the onboarding import as a value that can be compared, together with the table
 * that pairs each state with its text.
 */
#pragma once

#include "workspace/RawValueEnum.h"

#include <string>

namespace velmo {

// One progress row of the onboarding import.
class OnboardingImportProgress {
public:
    enum class State { pending, running, completed, failed };

    // The initialisers follow the order of declaration, in which id_ comes last.
    OnboardingImportProgress(std::string id, std::string title, std::string detail, State state)
        : title(std::move(title)), detail(std::move(detail)), state(state), id_(std::move(id)) {}

    // The id can be read but not assigned on its own, unlike the public fields.
    const std::string& id() const { return id_; }

    std::string title;
    std::string detail;
    State state;

    // Compares all four fields, so a change of state alone makes two rows unequal.
    bool operator==(const OnboardingImportProgress&) const = default;

private:
    std::string id_;
};

template <>
struct RawValueTable<OnboardingImportProgress::State> {
    static constexpr std::array entries{
        std::pair{OnboardingImportProgress::State::pending, std::string_view{"Waiting"}},
        std::pair{OnboardingImportProgress::State::running, std::string_view{"In progress"}},
        std::pair{OnboardingImportProgress::State::completed, std::string_view{"Complete"}},
        std::pair{OnboardingImportProgress::State::failed, std::string_view{"Needs attention"}},
    };
};

} // namespace velmo
