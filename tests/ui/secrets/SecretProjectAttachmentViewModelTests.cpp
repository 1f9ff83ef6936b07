/*
 * Checks the form that attaches a key to a project folder, from typed fields and folder dialogs to
 * the preview and the chosen project. Time, background work and dialogs are fakes moved by hand. A
 * field change starts a pause, the end of the pause queues a background read, and draining the
 * runtime delivers the result, so the tests can stop and look between those stages.
 */
#include "ui/secrets/SecretProjectAttachmentViewModel.h"

#include "TemporaryDirectory.h"
#include "store/testing/FakeStoreEnvironment.h"
#include "ui/bridge/StoreBridge.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

using namespace std::chrono_literals;

// Both folders exist before any test runs, and the key to attach is put in the store before
// setStore and prepare, because prepare takes the starting variable name from it.
class SecretProjectAttachmentViewModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(home.path() / "web");
        std::filesystem::create_directories(home.path() / "api");
        store.setAttachingProjectSecret(ManagedSecret({.environmentName = "OPENAI_API_KEY"}));
        form.setStore(&bridge);
        form.prepare();
    }

    // Sets fields by property name, through Qt's property system. The names must match declared
    // properties: for an unknown one Qt only adds a dynamic property and reports no error here.
    void type(const char* property, const QString& text) { form.setProperty(property, text); }
    QString previewed(const char* line) const { return form.preview().value(line).toString(); }

    testing::TemporaryDirectory home;
    FakeStoreEnvironment fakes{home.path()};
    AppStore store{fakes.environment()};
    StoreBridge bridge{store};
    SecretProjectAttachmentViewModel form;
};

TEST_F(SecretProjectAttachmentViewModelTest, ThePreviewReadsTheFolderOffTheMainThreadAMomentAfterTheLastChange) {
    EXPECT_EQ(form.property("environmentName").toString(), "OPENAI_API_KEY") << "the key's own name to start";
    type("projectPath", QString::fromStdString((home.path() / "web").string()));
    // One millisecond short of the pause. The second change comes at that moment and the same wait
    // follows, so nearly two full pauses pass without a read. Only the last millisecond completes
    // one uninterrupted pause and queues the job.
    fakes.runtime.advance(std::chrono::milliseconds(SecretProjectAttachmentViewModel::previewDelayMilliseconds) - 1ms);
    EXPECT_EQ(fakes.runtime.pendingBackgroundJobCount(), 0u) << "still typing: nothing is read yet";
    type("environmentName", "openai_api_key");
    fakes.runtime.advance(std::chrono::milliseconds(SecretProjectAttachmentViewModel::previewDelayMilliseconds) - 1ms);
    EXPECT_EQ(fakes.runtime.pendingBackgroundJobCount(), 0u) << "each change starts the pause again";
    fakes.runtime.advance(1ms);
    ASSERT_EQ(fakes.runtime.pendingBackgroundJobCount(), 1u);
    EXPECT_TRUE(form.preview().isEmpty()) << "nothing shows before the folder was read";
    fakes.runtime.runUntilIdle();
    EXPECT_EQ(previewed("envFile"), "Create .env");
    EXPECT_EQ(previewed("managedKeys"), "OPENAI_API_KEY");
    EXPECT_EQ(previewed("gitSafety"), "Add .env to .gitignore");
}

TEST_F(SecretProjectAttachmentViewModelTest, OnlyTheNewestPreviewShowsAndAnInvalidFormShowsNone) {
    type("projectPath", QString::fromStdString((home.path() / "web").string()));
    // A second is longer than the pause, so the read for .env is queued. It is left waiting while
    // the file name changes and a second read is queued behind it.
    fakes.runtime.advance(1s);
    ASSERT_EQ(fakes.runtime.pendingBackgroundJobCount(), 1u);
    type("envFileName", ".env.local");
    fakes.runtime.advance(1s);
    fakes.runtime.runUntilIdle();
    EXPECT_EQ(previewed("envFile"), "Create .env.local") << "the older read, finishing later, was dropped";

    // Each row breaks one field and then restores it, so the fields are never invalid together.
    // Restoring makes the form valid again, so the next invalid value must also cancel any pause
    // under way: no timer may be left that would read for a form that cannot be attached.
    const struct {
        const char* field;
        const char* value;
    } invalid[] = {{"environmentName", "MY-KEY"}, {"environmentName", "1KEY"}, {"envFileName", "../.bashrc"}};
    for (const auto& row : invalid) {
        SCOPED_TRACE(row.value);
        const QString before = form.property(row.field).toString();
        type(row.field, row.value);
        EXPECT_TRUE(form.preview().isEmpty());
        EXPECT_FALSE(form.canAttach());
        EXPECT_EQ(fakes.runtime.pendingTimerCount(), 0u);
        type(row.field, before);
    }
    EXPECT_FALSE(form.envFileNameRefused());
}

TEST_F(SecretProjectAttachmentViewModelTest, AChosenFolderFillsABlankNameAndPicksItsSavedProject) {
    // The name, path, env file and lifecycle differ from a blank form, so the checks below can
    // tell that they came from this project.
    const ManagedProject saved({.name = "API",
                                .path = (home.path() / "api").string(),
                                .lifecycleEnvironment = SecretEnvironment::prod,
                                .envFileName = ".env.local"});
    store.setManagedProjects({saved});

    // Opening the dialog only records a request; the form changes when the test answers it.
    form.chooseFolder();
    ASSERT_EQ(fakes.fileDialogs.requests.size(), 1u);
    EXPECT_EQ(fakes.fileDialogs.requests.back().kind, FileDialogRequest::Kind::folder);
    fakes.fileDialogs.answer(home.path() / "web");
    // The folder's own name fills the blank project name, and no saved project has this path, so
    // none is selected.
    EXPECT_EQ(form.property("projectName").toString(), "web");
    EXPECT_TRUE(form.selectedProjectID().isEmpty());

    form.chooseFolder();
    // The trailing slash is deliberate: the saved path has none, and the two must still be seen as
    // the same folder.
    fakes.fileDialogs.answer(home.path() / "api/");
    EXPECT_EQ(form.selectedProjectID(), QString::fromStdString(saved.id.text()));
    EXPECT_EQ(form.selectedProjectLabel(), "API · .env.local");
    EXPECT_EQ(form.property("lifecycleEnvironment").toString(), "Prod");

    form.chooseFolder();
    // An empty answer stands for a cancelled dialog.
    fakes.fileDialogs.answer(std::nullopt);
    EXPECT_EQ(form.selectedProjectLabel(), "API · .env.local") << "a cancelled dialog changes nothing";
    // Starting a new project drops the selected one but must not reset the variable, which belongs
    // to the key being attached.
    form.chooseNewProject();
    EXPECT_EQ(form.selectedProjectLabel(), "New Project");
    EXPECT_EQ(form.property("environmentName").toString(), "OPENAI_API_KEY") << "the variable stays";
}

} // namespace
} // namespace velmo
