/*
 * Turns store trouble into text lines: an observer copies an error out when its field changes, and
 * close() ends that and appends the warnings held by then. Activity is read from the store on
 * request, so the store must outlive the log.
 */
#include "StoreStartupLog.h"

namespace velmo {

StoreStartupLog::StoreStartupLog(AppStore& store)
    : store_(store), observer_(store.addObserver([this](AppStore::Field field, AppStore::Revision) { note(field); })) {}

StoreStartupLog::~StoreStartupLog() {
    // The callback captures this, so it must not outlive the log; after close() the id is already
    // gone.
    if (observer_) store_.removeObserver(*observer_);
}

void StoreStartupLog::close() {
    // A second call stops here, so no warning is listed twice.
    if (!observer_) return;
    store_.removeObserver(*observer_);
    observer_.reset();
    noteAll("discovery warning", store_.discoveryWarnings());
    if (const auto& report = store_.auditReport()) noteAll("audit warning", report->warnings);
    noteAll("client file refused", store_.permissionBlockedClients());
}

std::vector<std::string> StoreStartupLog::activity() const {
    std::vector<std::string> lines;
    // Walks the store's list from its back; title "Synced" with detail "Cursor" gives "Synced:
    // Cursor".
    for (auto event = store_.activity().rbegin(); event != store_.activity().rend(); ++event)
        lines.push_back(event->detail.empty() ? event->title : event->title + ": " + event->detail);
    return lines;
}

void StoreStartupLog::note(AppStore::Field field) {
    const auto noteError = [this](std::string_view kind, const std::optional<std::string>& error) {
        // A change that clears the error leaves no value and adds no line.
        if (error) noteAll(kind, {*error});
    };
    if (field == AppStore::Field::workspaceError) noteError("workspace error", store_.workspaceError());
    if (field == AppStore::Field::discoveryError) noteError("discovery error", store_.discoveryError());
    if (field == AppStore::Field::marketplaceSkillError)
        noteError("skill marketplace error", store_.marketplaceSkillError());
}

void StoreStartupLog::noteAll(std::string_view kind, const std::vector<std::string>& messages) {
    for (const std::string& message : messages) problems_.push_back(std::string(kind) + ": " + message);
}

} // namespace velmo
