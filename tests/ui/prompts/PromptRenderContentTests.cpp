/*
 * Checks how a prompt becomes the text that is copied: a target client chooses the body, seed
 * proposes values for the body's variables, render puts them in, and canCopy decides whether the
 * result is worth copying. The values live in a map that seed changes in place and that outlives a
 * change of target, so typed text has to survive later calls. Names are compared without regard to
 * case when choosing a variant or spotting clipboard-like variables, whereas rendering goes by the
 * exact spelling.
 */
#include "ui/prompts/PromptRenderContent.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

namespace Content = PromptRenderContent;
using Strings = std::vector<std::string>;

ManagedPrompt withVariants(std::string body, std::vector<PromptVariant> variants, Strings clients = {}) {
    ManagedPromptFields fields;
    fields.name = "Review";
    fields.body = std::move(body);
    fields.variants = std::move(variants);
    fields.availableClients = std::move(clients);
    return ManagedPrompt(std::move(fields));
}

PromptVariant variant(const char* client, const char* body) {
    return PromptVariant(UUID::generate(), client, body, std::chrono::system_clock::now());
}

TEST(PromptRenderContent, RenderingReplacesEachVariableOnceInItsOwnSpelling) {
    // Text put in is not searched again: Diff becomes "{goal}" and stays so, although goal has a
    // value. The later {diff} is only another spelling of Diff and is left as written, unlike a
    // variable without a value, which turns into nothing. In "{goal {goal}" the first brace never
    // closes, so only the second part is replaced.
    const struct {
        const char* label;
        std::string body;
        Content::VariableValues values;
        std::string rendered;
    } rows[] = {
        {"a value holding a placeholder stays as typed", "{Diff} {diff} {goal} {x1} {1abc} {my-var}",
         {{"Diff", "{goal}"}, {"goal", "ship"}, {"x1", "one"}}, "{goal} {diff} ship one {1abc} {my-var}"},
        {"no value leaves nothing", "Goal: {goal}.", {}, "Goal: ."},
        {"every occurrence", "{topic} and {topic}", {{"topic", "tests"}}, "tests and tests"},
        {"not placeholders", "{ topic } {1st} {a-b}", {{"topic", "x"}}, "{ topic } {1st} {a-b}"},
        {"no variables", "Plain text", {}, "Plain text"},
        {"an unclosed brace", "{goal {goal}", {{"goal", "G"}}, "{goal G"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(Content::render(row.body, row.values), row.rendered);
    }
}

TEST(PromptRenderContent, SeedingFillsASoleOrClipboardLikeVariableAndKeepsTypedValues) {
    Content::VariableValues values;
    // With two variables only the clipboard-like diff takes the clipboard text; goal still gets an
    // entry, but an empty one.
    Content::seed(values, "{goal} {diff}", "patch", false);
    EXPECT_EQ(values, (Content::VariableValues{{"diff", "patch"}, {"goal", ""}}));

    values["goal"] = "typed";
    values["diff"] = "typed diff";
    // Only the new selected_text is filled. The other two already hold typed values, and a newer
    // clipboard must not overwrite them.
    Content::seed(values, "{goal} {diff} {selected_text}", "patch 2", false);
    EXPECT_EQ(values, (Content::VariableValues{{"diff", "typed diff"}, {"goal", "typed"}, {"selected_text", "patch 2"}}));

    // The last argument forces the fill, so even a typed value is replaced.
    Content::seed(values, "{goal}", "forced", true);
    EXPECT_EQ(values["goal"], "forced");
    EXPECT_EQ(values["diff"], "typed diff") << "values of names the text lacks stay";

    Content::VariableValues sole;
    // topic is not clipboard-like, but as the only variable in the text it is filled anyway.
    Content::seed(sole, "About {topic}", "clip", false);
    EXPECT_EQ(sole["topic"], "clip");
}

TEST(PromptRenderContent, ClipboardLikeNames) {
    // The match looks inside the name and ignores case: "myDiff" counts for its diff and
    // "user_input" for its input.
    for (const char* name : {"clipboard", "selected_text", "myDiff", "CHANGES", "user_input"})
        EXPECT_TRUE(Content::isClipboardLike(name)) << name;
    for (const char* name : {"goal", "topic", "context"}) EXPECT_FALSE(Content::isClipboardLike(name)) << name;
}

TEST(PromptRenderContent, TargetsAreDefaultThenThePromptsClientsSorted) {
    // Without a prompt only "Default" is offered, whatever clients the store knows.
    EXPECT_EQ(Content::clientOptions(std::nullopt, {"Cursor"}), Strings{"Default"});
    // A prompt with clients of its own offers just those, so Windsurf from the store stays out.
    // Only a prompt open to all takes the store's clients, without repeats and with ChatGPT added.
    EXPECT_EQ(Content::clientOptions(withVariants("x", {}, {"Cursor", "Claude Code"}), {"Windsurf"}),
              (Strings{"Default", "Claude Code", "Cursor"}));
    EXPECT_EQ(Content::clientOptions(withVariants("x", {}), {"Windsurf", "Cursor", "Cursor", "Claude Code"}),
              (Strings{"Default", "ChatGPT", "Claude Code", "Cursor", "Windsurf"}));
}

TEST(PromptRenderContent, TheTargetChoosesItsVariant) {
    const auto prompt = withVariants("Default {goal}", {variant("Cursor", "Cursor {diff}")});
    EXPECT_EQ(Content::activeBody(prompt, "Default"), "Default {goal}");
    // The variant is stored for "Cursor" and found by "cursor". A client without a variant, such
    // as Windsurf below, gets the prompt's own body.
    EXPECT_EQ(Content::activeBody(prompt, "cursor"), "Cursor {diff}");
    EXPECT_EQ(Content::activeBody(prompt, "Windsurf"), "Default {goal}");
    EXPECT_EQ(Content::activeBody(std::nullopt, "Cursor"), "");
    // "Default" is an entry in the list and not a client, so it gives no client name.
    EXPECT_EQ(Content::selectedClientName("Default"), std::nullopt);
    EXPECT_EQ(Content::selectedClientName("Cursor"), "Cursor");
}

TEST(PromptRenderContent, OnlyTextBeyondWhiteSpaceCanBeCopied) {
    EXPECT_FALSE(Content::canCopy(""));
    EXPECT_FALSE(Content::canCopy("  \n "));
    // White space around real text does no harm; only a text made of nothing else is refused.
    EXPECT_TRUE(Content::canCopy(" x "));
}

} // namespace
} // namespace velmo
