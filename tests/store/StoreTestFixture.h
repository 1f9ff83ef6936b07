#pragma once

#include "TemporaryDirectory.h"
#include "store/AppStore.h"
#include "store/testing/FakeStoreEnvironment.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace velmo {

// A store on a temporary home with the hand-driven runtime and fakes. It
// records every change as the field's name, and fails the test when a
// change is told anywhere but on the main executor.
class StoreTest : public ::testing::Test {
protected:
    StoreTest() { observe(); }

    void rebuildStore()
    {
        store.reset();
        store = std::make_unique<AppStore>(fakes.environment());
        changes.clear();
        observe();
    }

    testing::TemporaryDirectory home;
    FakeStoreEnvironment fakes{home.path()};
    std::unique_ptr<AppStore> store = std::make_unique<AppStore>(fakes.environment());
    std::vector<std::string> changes;

private:
    void observe()
    {
        store->addObserver([this](AppStore::Field field, AppStore::Revision) {
            EXPECT_TRUE(fakes.runtime.isOnMainExecutor()) << AppStore::fieldName(field) << " changed off the main executor";
            changes.emplace_back(AppStore::fieldName(field));
        });
    }
};

} // namespace velmo
