// The prompts screens' view models over a real store on a temporary home:
// what the editor saves reaches the library, the render sheet starts from
// the clipboard and closes after its copy, and the instructions draft
// follows the store's document.
#include "ui/prompts/InstructionsViewModel.h"
#include "ui/prompts/PromptEditorViewModel.h"
#include "ui/prompts/PromptRenderViewModel.h"

#include "TemporaryDirectory.h"
#include "libraries/PromptLibraryService.h"
#include "store/testing/FakeStoreEnvironment.h"
#include "ui/bridge/StoreBridge.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

// Members are built in the order they are declared and destroyed in reverse: the fakes need the
// home's path, the store needs the fakes' environment and the bridge needs the store. Keep that
// order when adding a member. View models are made inside each test body, so they are gone before
// the bridge they point to.
class PromptViewModelsTest : public ::testing::Test {
protected:
    testing::TemporaryDirectory home;
    FakeStoreEnvironment fakes{home.path()};
    AppStore store{fakes.environment()};
    StoreBridge bridge{store};

    // Loads the prompts through a fresh service instead of asking the store, so a test sees what
    // reached the library. A missing name is recorded with ADD_FAILURE because the fatal
    // assertions cannot be used in a function that returns a value; the test then goes on with an
    // empty prompt.
    ManagedPrompt stored(const std::string& name) {
        for (const ManagedPrompt& prompt : PromptLibraryService(home.path() / ".corvane").loadPrompts())
            if (prompt.name == name) return prompt;
        ADD_FAILURE() << "no prompt " << name;
        return ManagedPrompt(ManagedPromptFields{});
    }

    static ManagedPrompt withVariants() {
        ManagedPromptFields fields;
        fields.name = "Review";
        fields.body = "Review {diff} for {goal}";
        fields.variants = {PromptVariant(UUID::generate(), "Claude Code", "Code text", std::chrono::system_clock::now()),
                           PromptVariant(UUID::generate(), "Claude Desktop", "Desktop text", std::chrono::system_clock::now()),
                           PromptVariant(UUID::generate(), "Visual Studio Code", "VS text", std::chrono::system_clock::now())};
        return ManagedPrompt(std::move(fields));
    }
};

TEST_F(PromptViewModelsTest, SavingAnEditedPromptKeepsTheVariantsTheFormDoesNotShow) {
    const ManagedPrompt original = withVariants();
    // The prompt is in the library before editing begins, so the save meets an entry that already
    // has its three variants.
    PromptLibraryService(home.path() / ".corvane").upsert(original);
    store.beginEditingPrompt(original);

    PromptEditorViewModel editor;
    editor.setStore(&bridge);
    EXPECT_TRUE(editor.editing());
    EXPECT_EQ(editor.form().value("claudeVariant").toString(), "Code text");
    editor.setField("summary", "Now with a summary");
    editor.save();
    // Drains the fake runtime so that work queued by the save is finished before the library is
    // read back.
    fakes.runtime.runUntilIdle();

    const ManagedPrompt saved = stored("Review");
    EXPECT_EQ(saved.summary, "Now with a summary");
    // Joining client and body into one string per variant lets a single comparison cover the
    // count, the order and the text.
    std::vector<std::string> variants;
    for (const PromptVariant& variant : saved.variants) variants.push_back(variant.clientName + ": " + variant.body);
    EXPECT_EQ(variants, (std::vector<std::string>{"Claude Code: Code text", "Claude Desktop: Desktop text",
                                                  "Visual Studio Code: VS text"}));
    EXPECT_FALSE(store.showPromptEditor()) << "a successful save closes the editor";
}

TEST_F(PromptViewModelsTest, TheRendererStartsFromTheClipboardAndClosesAfterItsCopy) {
    const ManagedPrompt prompt = withVariants();
    store.setPrompts({prompt});
    store.beginUsingPrompt(prompt);
    // Set after beginUsingPrompt and still used below, so the clipboard must not be read before
    // the view model is set up.
    fakes.pasteboard.contents = "{goal}";

    PromptRenderViewModel render;
    render.setStore(&bridge);
    // The clipboard's "{goal}" goes into {diff} while the real {goal} is still empty, hence the
    // trailing space. Filling the text in repeated passes would break the next check, giving
    // "Review speed for speed" instead of "Review {goal} for speed".
    EXPECT_EQ(render.renderedPrompt(), "Review {goal} for ") << "a value holding a placeholder stays as it is";
    render.setValue("goal", "speed");
    EXPECT_EQ(render.renderedPrompt(), "Review {goal} for speed");

    // The chosen client's variant replaces the shared body, and as it has no placeholders the
    // entered values leave no trace in it.
    render.setSelectedClient("Visual Studio Code");
    EXPECT_EQ(render.renderedPrompt(), "VS text");
    render.copy();
    EXPECT_EQ(fakes.pasteboard.written, std::vector<std::string>{"VS text"});
    EXPECT_FALSE(store.showPromptRenderer());
    EXPECT_FALSE(store.renderingPrompt());
}

TEST_F(PromptViewModelsTest, TheDraftIsSeededOnceThenFollowsTheStoreUnlessItHoldsEdits) {
    InstructionsViewModel page;
    page.setStore(&bridge);
    EXPECT_EQ(page.draft(), "");
    EXPECT_TRUE(page.showsStarterOffer());

    // No drain of the runtime follows, so the page must take up the store's change at once.
    store.setCanonicalInstructions("# Refreshed");
    EXPECT_EQ(page.draft(), "# Refreshed") << "a refresh fills the untouched, empty editor";
    page.setDraft("# Mine");
    // The draft now differs from the store's text, and a refresh must not overwrite what the user
    // typed.
    store.setCanonicalInstructions("# Again");
    EXPECT_EQ(page.draft(), "# Mine");
    EXPECT_TRUE(page.hasUnsavedChanges());

    page.save();
    fakes.runtime.runUntilIdle();
    EXPECT_EQ(store.canonicalInstructions(), "# Mine") << "saved, then read back by the refresh";
    EXPECT_EQ(page.draft(), "# Mine");
    EXPECT_FALSE(page.hasUnsavedChanges());
}

} // namespace
} // namespace velmo
