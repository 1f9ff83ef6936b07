#pragma once

#include "store/StoreEnvironment.h"
#include "store/testing/InMemoryPreferences.h"
#include "store/testing/ManualStoreRuntime.h"
#include "store/testing/RecordingClientApplications.h"
#include "store/testing/RecordingCommandBus.h"
#include "store/testing/RecordingFileDialogs.h"
#include "store/testing/RecordingGlobalShortcuts.h"
#include "store/testing/RecordingLaunchPreparation.h"
#include "store/testing/RecordingNotifications.h"
#include "store/testing/RecordingOpener.h"
#include "store/testing/RecordingPasteboard.h"

#include <filesystem>

namespace velmo {

// A store's surroundings for a test: the hand-driven runtime and a recording
// fake of every port, over a home folder the test owns (a temporary one).
// The workspace is home/.corvane; system-wide folders are looked for under
// home/system, and child processes find no programs on their PATH, so
// nothing of the machine running the test shows through.
class FakeStoreEnvironment {
public:
    explicit FakeStoreEnvironment(std::filesystem::path home);
    FakeStoreEnvironment(const FakeStoreEnvironment&) = delete;
    FakeStoreEnvironment& operator=(const FakeStoreEnvironment&) = delete;

    // What a store is built with; refers to the members below.
    StoreEnvironment environment();
    // The same fakes on another runtime (the window benchmark's Qt one).
    StoreEnvironment environment(StoreRuntime& mainRuntime);

    std::filesystem::path home;
    ManualStoreRuntime runtime;
    InMemoryPreferences preferences;
    RecordingCommandBus commands;
    RecordingPasteboard pasteboard;
    RecordingOpener opener;
    RecordingFileDialogs fileDialogs;
    RecordingNotifications notifications;
    RecordingGlobalShortcuts globalShortcuts;
    RecordingClientApplications clientApplications;
    RecordingLaunchPreparation launchPreparation;
    // The sign-in's coordinator; none: the process's.
    OAuthCoordinator* oauth = nullptr;
    // What the application's brand gives, build number included.
    std::string appVersion = "Version 1.4 (27)";
};

} // namespace velmo
