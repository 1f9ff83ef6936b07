#pragma once

#include <string>
#include <utility>
#include <variant>

namespace velmo {

// What a background body of the store hands back: its value, or the
// sentence that tells the user why it failed.
template <class Value>
class WorkspaceOperationResult {
public:
    static WorkspaceOperationResult success(Value value) { return WorkspaceOperationResult(std::move(value)); }
    static WorkspaceOperationResult failure(std::string message) { return WorkspaceOperationResult(Failure{std::move(message)}); }

    bool isSuccess() const { return std::holds_alternative<Value>(outcome_); }
    // Only on success.
    Value& value() { return std::get<Value>(outcome_); }
    const Value& value() const { return std::get<Value>(outcome_); }
    // Only on failure.
    const std::string& failureMessage() const { return std::get<Failure>(outcome_).message; }

private:
    struct Failure {
        std::string message;
    };

    explicit WorkspaceOperationResult(Value value) : outcome_(std::move(value)) {}
    explicit WorkspaceOperationResult(Failure failure) : outcome_(std::move(failure)) {}

    std::variant<Value, Failure> outcome_;
};

} // namespace velmo
