/*
 * Makes the real engine with the factory on the first load or evaluation and forwards calls to it.
 */
#include "libraries/DeferredPageEngine.h"

namespace velmo {

DeferredPageEngine::DeferredPageEngine(Factory make) : make_(std::move(make)) {}

PageEngine& DeferredPageEngine::engine() {
    // If the factory throws, engine_ stays empty and the next call tries again.
    if (!engine_) engine_ = make_();
    return *engine_;
}

void DeferredPageEngine::load(const PageLoadRequest& request) { engine().load(request); }

std::optional<std::string> DeferredPageEngine::evaluate(const std::string& script,
                                                        std::chrono::milliseconds maximumWait) {
    return engine().evaluate(script, maximumWait);
}

void DeferredPageEngine::stop() {
    if (engine_) engine_->stop();
}

// Keeps the engine, so a later load reuses it.
void DeferredPageEngine::close() {
    if (engine_) engine_->close();
}

} // namespace velmo
