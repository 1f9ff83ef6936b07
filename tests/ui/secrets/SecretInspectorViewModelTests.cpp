/*
 * Checks that the key inspector's view model signals exactly when the key it shows has changed.
 * The store is changed through its setters, the bridge carries that to the view model, and a
 * signal spy counts what a view would hear. Too many signals would redraw the view for nothing,
 * and too few would leave it stale.
 */
#include "ui/secrets/SecretInspectorViewModel.h"

#include "TemporaryDirectory.h"
#include "store/testing/FakeStoreEnvironment.h"
#include "ui/bridge/StoreBridge.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace velmo {
namespace {

// The inspector is declared last so that it is destroyed before the bridge and store it is
// attached to. SetUp fills the store before attaching the inspector and selecting the first key,
// so each test starts with a key on show.
class SecretInspectorViewModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        store.setManagedSecrets(keys);
        inspector.setStore(&bridge);
        inspector.setSecretID(QString::fromStdString(keys[0].id.text()));
    }

    testing::TemporaryDirectory home;
    FakeStoreEnvironment fakes{home.path()};
    AppStore store{fakes.environment()};
    StoreBridge bridge{store};
    std::vector<ManagedSecret> keys{ManagedSecret({.displayName = "OpenAI", .environmentName = "OPENAI_API_KEY"}),
                                    ManagedSecret({.displayName = "Notion", .environmentName = "NOTION_API_KEY"})};
    SecretInspectorViewModel inspector;
};

TEST_F(SecretInspectorViewModelTest, TellsTheViewOnlyWhenWhatItShowsChanged) {
    ASSERT_EQ(inspector.displayName(), "OpenAI");
    // Created after SetUp has finished, so the signals of the first selection are not counted.
    QSignalSpy told(&inspector, &SecretInspectorViewModel::secretChanged);

    // The second key is not the one on show, so saving a new note on it must stay silent although
    // the whole list is set again.
    keys[1].note = "rotated by the billing team";
    store.setManagedSecrets(keys);
    store.setSearchText("o");
    EXPECT_EQ(told.count(), 0) << "another key's save and a search leave the shown key as it was";

    // The steps run in order and build on each other. The third moves the inspector to keys[1],
    // which is why pop_back in the fourth removes the key on show. The last clears an ID whose key
    // is already gone, and that still counts as a change.
    const struct {
        const char* change;
        std::function<void()> apply;
    } changes[] = {
        {"its own save", [&] {
             keys[0].displayName = "OpenAI (team)";
             store.setManagedSecrets(keys);
         }},
        {"the keyring gains it", [&] { store.setStoredSecretNames({"OPENAI_API_KEY"}); }},
        {"another key is shown", [&] { inspector.setSecretID(QString::fromStdString(keys[1].id.text())); }},
        {"the shown key is removed", [&] {
             keys.pop_back();
             store.setManagedSecrets(keys);
         }},
        {"no key is shown", [&] { inspector.setSecretID({}); }},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.change);
        // Resets the count so that every step is judged alone: exactly one signal, neither a
        // missed one nor a double.
        told.clear();
        change.apply();
        EXPECT_EQ(told.count(), 1);
    }
    EXPECT_FALSE(inspector.hasSecret());
}

} // namespace
} // namespace velmo
