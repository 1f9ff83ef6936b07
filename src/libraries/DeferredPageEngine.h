#pragma once

#include "libraries/PageEngine.h"

#include <functional>
#include <memory>

namespace velmo {

// A page engine made on its first load or evaluation, so that what making
// it costs (the allowed origins are read with libcurl, which is opened on
// first use) falls on the first page load, off the window's thread, and not
// on the start of the application that creates the catalog. Until then
// stopping and closing have nothing to do. Not thread-safe, like the engine
// it makes: callers take turns through a PageEngineQueue.
class DeferredPageEngine final : public PageEngine {
public:
    using Factory = std::function<std::unique_ptr<PageEngine>()>;

    explicit DeferredPageEngine(Factory make);

    void load(const PageLoadRequest& request) override;
    std::optional<std::string> evaluate(const std::string& script, std::chrono::milliseconds maximumWait) override;
    void stop() override;
    void close() override;

private:
    PageEngine& engine();

    Factory make_;
    std::unique_ptr<PageEngine> engine_;
};

} // namespace velmo
