/*
 * Exercises the store's prompt library from its seeding with four starters through copying,
 * saving, duplicating, deleting, exporting and importing. Tests that need prompts begin by
 * refreshing an empty library and draining the fake runtime, then look prompts up by name. The
 * clipboard and file dialogs are fakes: a test sets whether the clipboard accepts text, or answers
 * a dialog with a path or a cancellation. Outcomes are read from the prompt list, the selection,
 * the notice or error, and the newest activity event.
 */
#include "StoreTestFixture.h"

#include "libraries/PromptLibraryService.h"
#include "store/StarterPrompts.h"

#include <sys/stat.h>

namespace velmo {
namespace {

using testing::writeFile;

// Keeps the list's order, so one comparison checks both which prompts exist and how they are
// arranged.
std::vector<std::string> namesOf(const std::vector<ManagedPrompt>& prompts)
{
    std::vector<std::string> names;
    for (const auto& prompt : prompts)
        names.push_back(prompt.name);
    return names;
}

class StorePromptsTest : public StoreTest {
protected:
    std::filesystem::path root() const { return home.path() / ".corvane"; }
    PromptLibraryService library() const { return PromptLibraryService(root()); }

    // On an empty library the refresh stores the starters. A repeated call adds nothing, which the
    // first test relies on.
    void seeded()
    {
        store->refreshPromptLibrary();
        fakes.runtime.runUntilIdle();
    }

    // Returns a copy of the stored prompt, so a test can edit it freely and must call this again
    // to see a later change such as a new usage count. The match is exact, including case.
    ManagedPrompt named(const std::string& name) const
    {
        for (const auto& prompt : store->prompts()) {
            if (prompt.name == name)
                return prompt;
        }
        // ASSERT macros cannot be used in a function that returns a value, so the failure is
        // recorded and a default prompt lets the test run on.
        ADD_FAILURE() << "no prompt " << name;
        return ManagedPrompt(ManagedPromptFields{});
    }

    // Valid only once something has been logged, because front() needs a non-empty list.
    const ActivityEvent& lastEvent() const { return store->activity().front(); }
};

TEST_F(StorePromptsTest, AnEmptyLibraryGetsTheFourStartersInTheirOrder)
{
    seeded();
    EXPECT_EQ(namesOf(store->prompts()), (std::vector<std::string>{"Product spec builder", "Strict code review",
                                                                    "Architecture review", "Release notes"}));
    // Seeding also selects the first starter, as nothing was selected before.
    EXPECT_EQ(store->selectedPrompt()->name, "Product spec builder");
    EXPECT_EQ(store->selectedPromptID(), store->prompts().front().id);

    const auto review = named("Strict code review");
    EXPECT_EQ(review.summary, "Find bugs, regressions, missing tests, and risky assumptions.");
    EXPECT_EQ(review.tags, (std::vector<std::string>{"code", "quality", "review"}));
    EXPECT_EQ(review.availableClients, (std::vector<std::string>{"Claude Code", "OpenAI Codex"}));
    // Names come back in the expected order without their braces, ready to be shown as fields to
    // fill in.
    EXPECT_EQ(ManagedPrompt::extractVariableNames(review.body), (std::vector<std::string>{"goal", "diff"}));
    ASSERT_EQ(review.variants.size(), 1u);
    EXPECT_EQ(review.variants.front().clientName, "OpenAI Codex");
    EXPECT_TRUE(review.variants.front().body.starts_with("Review the current repository change"));
    EXPECT_EQ(review.source, "~/.corvane/prompts.json");
    const auto architecture = named("Architecture review");
    EXPECT_FALSE(architecture.enabled);
    EXPECT_FALSE(architecture.favorite);
    EXPECT_EQ(architecture.scope, "Project");
    EXPECT_EQ(ManagedPrompt::extractVariableNames(architecture.body),
              (std::vector<std::string>{"proposal", "context", "constraints"}));
    EXPECT_EQ(named("Release notes").scope, "Work profile");
    EXPECT_EQ(named("Product spec builder").availableClients,
              (std::vector<std::string>{"ChatGPT", "Claude Desktop", "OpenAI Codex"}));

    // Only an empty library is seeded; a selection already made stays.
    const UUID chosen = UUID::generate();
    // This id belongs to no prompt, so its survival shows that a refresh leaves an existing
    // selection alone even when nothing matches it.
    store->setSelectedPromptID(chosen);
    seeded();
    EXPECT_EQ(store->prompts().size(), 4u);
    EXPECT_EQ(store->selectedPromptID(), chosen);
}

TEST_F(StorePromptsTest, CopyingCountsAUseOnlyWhenTheClipboardTookTheText)
{
    seeded();
    const auto review = named("Strict code review");

    // The fake refuses the text, so the copy must return false and leave the usage count at 0.
    fakes.pasteboard.accepts = false;
    EXPECT_FALSE(store->copyPromptText(review.body, review, std::nullopt, false));
    fakes.runtime.runUntilIdle();
    EXPECT_EQ(store->workspaceError(), "Strict code review could not be copied to the clipboard.");
    EXPECT_EQ(store->workspaceNotice(), std::nullopt);
    EXPECT_EQ(named("Strict code review").usageCount, 0);

    store->setWorkspaceError(std::nullopt);
    // Whitespace alone counts as no text. The clipboard still refuses here, yet the message is
    // about the empty prompt, so the text is judged before the clipboard result.
    EXPECT_FALSE(store->copyPromptText(" \n ", review, std::nullopt, false));
    EXPECT_EQ(store->workspaceError(), "Strict code review does not contain any prompt text to copy.");

    fakes.pasteboard.accepts = true;
    // Opens the renderer first, so that renderingPrompt() has a value whose count can be checked
    // after the copy.
    store->beginUsingPrompt(review);
    EXPECT_TRUE(store->copyPromptText("rendered text", review, std::string("OpenAI Codex"), true));
    fakes.runtime.runUntilIdle();
    // Exactly one entry: neither the refused copy nor the blank one left anything in the fake
    // clipboard.
    EXPECT_EQ(fakes.pasteboard.written, std::vector<std::string>{"rendered text"});
    EXPECT_EQ(store->pasteboardText(), "rendered text") << "the renderer reads back what was copied";
    EXPECT_EQ(named("Strict code review").usageCount, 1);
    // Exact equality works because the time comes from the fake runtime's clock.
    EXPECT_EQ(named("Strict code review").lastUsedAt, fakes.runtime.wallNow());
    EXPECT_EQ(store->renderingPrompt()->usageCount, 1) << "the renderer follows the new count";
    EXPECT_EQ(store->selectedPromptID(), review.id);
    EXPECT_EQ(store->workspaceNotice(), "Strict code review copied to clipboard.");
    EXPECT_EQ(lastEvent().title, "Prompt copied");
    EXPECT_EQ(lastEvent().detail, "Strict code review \u00B7 OpenAI Codex");
    EXPECT_EQ(lastEvent().symbol, "doc.on.clipboard");
    EXPECT_EQ(store->workspaceError(), "Strict code review does not contain any prompt text to copy.")
        << "a copy does not clear an earlier error";
}

TEST_F(StorePromptsTest, ThePromptSavedDetailKeepsThePluralForOneVariable)
{
    seeded();
    auto edited = named("Release notes");
    // A single placeholder, to pin the wording "1 variables" in the activity detail.
    edited.body = "Notes for {audience}.";
    store->beginEditingPrompt(edited);
    store->savePrompt(edited);
    fakes.runtime.runUntilIdle();
    EXPECT_EQ(lastEvent().title, "Prompt saved");
    EXPECT_EQ(lastEvent().detail, "Release notes \u00B7 1 variables");
}

TEST_F(StorePromptsTest, SavingDeletingAndDuplicatingKeepTheSelectionWhereTheUserIs)
{
    seeded();
    auto edited = named("Release notes");
    // Three placeholders but two distinct names, since {audience} appears twice, so the detail
    // says "2 variables".
    edited.body = "Notes for {audience} about {changes} and {audience} again.";
    store->beginEditingPrompt(edited);
    store->savePrompt(edited);
    fakes.runtime.runUntilIdle();
    EXPECT_FALSE(store->showPromptEditor());
    EXPECT_EQ(store->editingPrompt(), std::nullopt);
    EXPECT_EQ(store->workspaceNotice(), "Release notes saved to the prompt repository.");
    EXPECT_EQ(lastEvent().detail, "Release notes \u00B7 2 variables");
    EXPECT_EQ(named("Release notes").versions.size(), 1u) << "the old body kept as a version";

    store->duplicatePrompt(edited);
    fakes.runtime.runUntilIdle();
    // The first copy already took "Release notes Copy", so the second becomes "Release notes Copy
    // 2". The notice names the original while the event names the copy.
    store->duplicatePrompt(edited);
    fakes.runtime.runUntilIdle();
    EXPECT_EQ(store->workspaceNotice(), "Release notes duplicated.");
    EXPECT_EQ(lastEvent().detail, "Release notes Copy 2");
    EXPECT_EQ(store->selectedPrompt()->name, "Release notes Copy 2");

    store->deletePrompt(named("Release notes Copy 2"));
    fakes.runtime.runUntilIdle();
    // The deleted prompt was the selected one, so the selection falls back to the first in the
    // list.
    EXPECT_EQ(store->selectedPromptID(), store->prompts().front().id);
    EXPECT_EQ(store->workspaceNotice(), "Release notes Copy 2 removed from the prompt repository.");
    EXPECT_EQ(lastEvent().title, "Prompt removed");

    const auto selected = store->selectedPromptID();
    store->beginUsingPrompt(named("Release notes Copy"));
    // Puts the selection back after the renderer is opened, so the check below concerns the
    // deletion alone.
    store->setSelectedPromptID(selected);
    store->deletePrompt(named("Release notes Copy"));
    fakes.runtime.runUntilIdle();
    EXPECT_EQ(store->selectedPromptID(), selected) << "deleting another prompt keeps the selection";
    EXPECT_FALSE(store->showPromptRenderer()) << "the renderer of a deleted prompt closes";
}

TEST_F(StorePromptsTest, ExportAsksForAPlaceThenWritesAPrivateFile)
{
    seeded();
    auto prompt = named("Strict code review");
    // Two spaces in a row become two hyphens in the suggested file name, while the notice keeps
    // the name as it is.
    prompt.name = "Strict  code review";
    store->exportPrompt(prompt);
    ASSERT_EQ(fakes.fileDialogs.requests.size(), 1u);
    const auto& request = fakes.fileDialogs.requests.front();
    EXPECT_EQ(request.kind, FileDialogRequest::Kind::save);
    EXPECT_EQ(request.title, "Export Prompt");
    EXPECT_EQ(request.buttonTitle, "Export");
    EXPECT_EQ(request.suggestedFileName, "Strict--code-review-prompt.json");
    EXPECT_EQ(request.allowedExtensions, std::vector<std::string>{"json"});

    const auto destination = home.path() / "exports" / "review.json";
    std::filesystem::create_directories(destination.parent_path());
    fakes.fileDialogs.answer(destination);
    fakes.runtime.runUntilIdle();
    struct stat info {};
    ASSERT_EQ(::stat(destination.c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(store->workspaceNotice(), "Strict  code review exported.");
    EXPECT_EQ(lastEvent().detail, "review.json");

    // Cancelled: nothing at all.
    const auto events = store->activity().size();
    store->exportPrompt(prompt);
    fakes.fileDialogs.answer(std::nullopt);
    fakes.runtime.runUntilIdle();
    EXPECT_EQ(store->activity().size(), events);
}

TEST_F(StorePromptsTest, TheClipboardReadsAsEmptyWhileItHoldsNoText)
{
    EXPECT_EQ(store->pasteboardText(), "");
    // No runtime drain is needed, as the store returns the new contents on the next call.
    fakes.pasteboard.contents = "git diff";
    EXPECT_EQ(store->pasteboardText(), "git diff");
}

TEST_F(StorePromptsTest, TheProposedExportNameIsOneSafeFileName)
{
    seeded();
    // A slash, space, tab, newline or delete character becomes one hyphen, while dots and accented
    // letters stay. "line\x7F" thus gives "line-" and, with the suffix, "line--prompt.json".
    const struct {
        std::string name;
        std::string proposed;
    } cases[] = {
        {"Release notes", "Release-notes-prompt.json"},
        {"../../.ssh/authorized_keys", "..-..-.ssh-authorized_keys-prompt.json"},
        {"Tab\tand\nline\x7F", "Tab-and-line--prompt.json"},
        {"Caf\u00E9 review", "Caf\u00E9-review-prompt.json"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        auto prompt = named("Release notes");
        prompt.name = row.name;
        // Emptied for each row so that the count of one and front() refer to this row's dialog.
        fakes.fileDialogs.requests.clear();
        store->exportPrompt(prompt);
        ASSERT_EQ(fakes.fileDialogs.requests.size(), 1u);
        EXPECT_EQ(fakes.fileDialogs.requests.front().suggestedFileName, row.proposed);
        // Cancelling finishes this export before the next row opens another dialog.
        fakes.fileDialogs.answer(std::nullopt);
    }
}

TEST_F(StorePromptsTest, ImportTakesASinglePromptOrSaysTheFileHoldsNone)
{
    seeded();
    const auto file = home.path() / "shared" / "one.json";
    // A bare object instead of an array. Its lowercase name collides with the starter "Release
    // notes", so it is stored as "release notes 2": the clash ignores case and the imported
    // spelling is kept.
    writeFile(file, R"({"name": "release notes", "body": "Summarise {changes}."})");
    store->importPromptLibrary();
    ASSERT_EQ(fakes.fileDialogs.requests.size(), 1u);
    EXPECT_EQ(fakes.fileDialogs.requests.front().title, "Import Prompts");
    EXPECT_EQ(fakes.fileDialogs.requests.front().buttonTitle, "Import");
    fakes.fileDialogs.answer(file);
    fakes.runtime.runUntilIdle();
    EXPECT_EQ(store->selectedPrompt()->name, "release notes 2");
    EXPECT_EQ(store->workspaceNotice(), "Imported 1 prompt.");
    EXPECT_EQ(lastEvent().detail, "1 from one.json");

    const auto empty = home.path() / "shared" / "empty.json";
    // A well-formed array whose only prompt has a blank body. That entry does not count, so the
    // import finds nothing and reports an error.
    writeFile(empty, R"([{"name": "blank", "body": "  "}])");
    store->importPromptLibrary();
    fakes.fileDialogs.answer(empty);
    fakes.runtime.runUntilIdle();
    EXPECT_EQ(store->workspaceError(),
              "The selected file does not contain an Velmo prompt or prompt library.");
}

} // namespace
} // namespace velmo
