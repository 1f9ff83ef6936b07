#pragma once

#include "store/AppStore.h"

#include <string>
#include <vector>

namespace velmo {

// What the store reported while it started: each error as it appeared (a
// later operation clears the error of an earlier one, so the last state
// alone would hide it), the activity it recorded, and, once the start-up has
// settled, the warnings it holds (discovery, audit, refused client files).
// On the demo home a sound start-up reports no problem at all.
class StoreStartupLog {
public:
    // Records from now on.
    explicit StoreStartupLog(AppStore& store);
    ~StoreStartupLog();
    StoreStartupLog(const StoreStartupLog&) = delete;
    StoreStartupLog& operator=(const StoreStartupLog&) = delete;

    // Stops recording and adds the warnings the store holds now.
    void close();

    // Every error and warning, each as one line naming its kind.
    const std::vector<std::string>& problems() const { return problems_; }
    // The activity the store recorded, oldest first.
    std::vector<std::string> activity() const;

private:
    void note(AppStore::Field field);
    void noteAll(std::string_view kind, const std::vector<std::string>& messages);

    AppStore& store_;
    std::optional<AppStore::ObserverID> observer_;
    std::vector<std::string> problems_;
};

} // namespace velmo
