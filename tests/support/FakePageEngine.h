/*
 * Pairs a clock that tests move by hand with a scripted engine that stamps its evaluations with
 * that clock's time. A load selects the current address and rewinds its answers; each evaluation
 * then takes the next answer for that address, and the outcome becomes a return value or a throw.
 * Tests fill the public answers and hooks beforehand and read the public logs afterwards. Only the
 * engine's calls take the mutex, so the logs should be read when no call is running.
 */
#pragma once

// A page engine for the web catalog tests: each address has a list of
// answers its evaluations get in turn (the last one repeats), and every
// call is recorded. Addresses without answers show an empty document.
// Runs on a VirtualCatalogClock, so page deadlines cost no time.

#include "libraries/CatalogClock.h"
#include "libraries/PageEngine.h"
#include "libraries/PageEngineError.h"
#include "platform/HTTPClient.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace velmo::testing {

// Time that moves only when the code under test sleeps.
class VirtualCatalogClock final : public CatalogClock {
public:
    Dates::TimePoint now() const override { return wallStart + elapsed_; }
    MonotonicTime monotonicNow() const override { return MonotonicTime{} + elapsed_; }
    // Cancellation is checked on both sides: a sleep already cancelled adds no time, and one
    // cancelled by `onSleep` throws after its full duration was added. Nothing really waits.
    void sleep(std::chrono::milliseconds duration, const std::function<bool()>& isCancelled) const override {
        throwIfCancelled(isCancelled);
        elapsed_ += duration;
        if (onSleep) onSleep();
        throwIfCancelled(isCancelled);
    }

    void advance(std::chrono::milliseconds duration) { elapsed_ += duration; }
    std::chrono::milliseconds elapsed() const { return elapsed_; }

    Dates::TimePoint wallStart = Dates::wholeSeconds(std::chrono::system_clock::now());
    std::function<void()> onSleep;

private:
    // Mutable because the interface's sleep is const. Wall and monotonic time both derive from it
    // and so move in step.
    mutable std::chrono::milliseconds elapsed_{0};
};

// What one evaluation gives: a string value, no value, or an error.
struct FakeEvaluation {
    // std::monostate stands for an evaluation that worked but gave no value, which is distinct
    // from an empty string.
    std::variant<std::string, std::monostate, PageEngineError> outcome;

    static FakeEvaluation value(std::string text) { return {std::move(text)}; }
    static FakeEvaluation json(const nlohmann::json& payload) { return {payload.dump()}; }
    static FakeEvaluation noValue() { return {std::monostate{}}; }
    static FakeEvaluation error(PageEngineError error) { return {std::move(error)}; }
};

class FakePageEngine final : public PageEngine {
public:
    struct Evaluation {
        std::string url;
        std::string script;
        std::chrono::milliseconds at;
    };

    explicit FakePageEngine(const VirtualCatalogClock& clock) : clock_(clock) {}

    // A set `loadError` throws before anything is recorded, so a failed load leaves the logs and
    // the current address as they were. Loading an address again starts its answers from the
    // first.
    void load(const PageLoadRequest& request) override {
        const std::lock_guard lock(mutex_);
        if (loadError) throw *loadError;
        loads.push_back(request);
        current_ = request.url;
        polls_[current_] = 0;
        events.push_back("load " + request.url);
    }

    // The timeout is ignored, and the clock is not moved here. Before any load the current address
    // is empty.
    std::optional<std::string> evaluate(const std::string& script, std::chrono::milliseconds) override {
        FakeEvaluation answer = FakeEvaluation::value(blankDocument);
        std::string url;
        {
            // The lock ends with this block, so `onEvaluate` can call back into the engine without
            // deadlocking on the mutex.
            const std::lock_guard lock(mutex_);
            url = current_;
            evaluations.push_back({current_, script, clock_.elapsed()});
            events.push_back("evaluate " + current_);
            if (const auto found = pages.find(current_); found != pages.end() && !found->second.empty()) {
                std::size_t& poll = polls_[current_];
                // With two answers, polls 0, 1, 2 pick indexes 0, 1, 1. The check for an empty
                // list above keeps size() - 1 from wrapping around.
                answer = found->second[std::min(poll, found->second.size() - 1)];
                ++poll;
            }
        }
        if (onEvaluate) onEvaluate(url);
        if (const auto* text = std::get_if<std::string>(&answer.outcome)) return *text;
        if (const auto* failure = std::get_if<PageEngineError>(&answer.outcome)) throw *failure;
        return std::nullopt;
    }

    // Counted and logged only; the current address and its place in the answers stay.
    void stop() override {
        const std::lock_guard lock(mutex_);
        ++stops;
        events.push_back("stop");
    }

    void close() override {
        const std::lock_guard lock(mutex_);
        ++closes;
        events.push_back("close");
    }

    std::vector<std::string> loadedURLs() const {
        std::vector<std::string> urls;
        for (const auto& request : loads) urls.push_back(request.url);
        return urls;
    }
    std::size_t evaluationsOf(const std::string& url) const {
        std::size_t count = 0;
        for (const auto& evaluation : evaluations) count += evaluation.url == url ? 1 : 0;
        return count;
    }

    // An empty rendered document, as a page shows before its scripts ran.
    static inline const std::string blankDocument =
        R"({"title":"","body":"","cards":[],"codeBlocks":[],"links":[]})";

    std::map<std::string, std::vector<FakeEvaluation>> pages;
    std::optional<PageEngineError> loadError;
    std::function<void(const std::string& url)> onEvaluate;

    std::vector<PageLoadRequest> loads;
    std::vector<Evaluation> evaluations;
    // Loads, evaluations, stops and closes in one list, so a test can check their order across
    // kinds.
    std::vector<std::string> events;
    int stops = 0;
    int closes = 0;

private:
    // Held by reference, so the clock has to outlive the engine.
    const VirtualCatalogClock& clock_;
    std::mutex mutex_;
    std::string current_;
    std::map<std::string, std::size_t> polls_;
};

} // namespace velmo::testing
