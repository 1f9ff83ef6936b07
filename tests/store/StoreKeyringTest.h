#pragma once

#include "PrivateKeyring.h"
#include "StoreTestFixture.h"

#include "platform/Text.h"
#include "secrets/ProjectEnvironmentService.h"

#include <filesystem>
#include <optional>
#include <string>

namespace velmo {

// A store whose secrets go into the private keyring of scripts/test-session
// (skipped outside it). Names are unique per run: test processes share that
// keyring, so a test looks only at its own items.
class StoreKeyringTest : public StoreTest {
protected:
    void SetUp() override
    {
        if (!testing::insidePrivateKeyringSession())
            GTEST_SKIP() << "needs the private keyring of scripts/test-session";
    }

    std::filesystem::path root() const { return home.path() / ".corvane"; }

    static std::string uniqueKey(std::string_view stem) { return Text::uppercased(testing::uniqueKeyringName(stem)); }

    static SecretDraft draft(std::string name, std::string value)
    {
        SecretDraft draft;
        draft.name = std::move(name);
        draft.value = std::move(value);
        return draft;
    }

    std::optional<ManagedSecret> secretNamed(const std::string& name) const
    {
        for (const auto& secret : store->managedSecrets()) {
            if (secret.environmentName == name)
                return secret;
        }
        return std::nullopt;
    }

    // Through the store, as the editor saves.
    void saveValue(const std::string& name, const std::string& value)
    {
        store->saveSecret(draft(name, value));
        fakes.runtime.runUntilIdle();
        ASSERT_TRUE(secretNamed(name)) << store->workspaceError().value_or("no error");
    }

    std::filesystem::path projectFolder(const std::string& name) const
    {
        const auto folder = home.path() / "projects" / name;
        std::filesystem::create_directories(folder);
        return folder;
    }

    // Attaches the keyring name to the variable of the project in the folder
    // (a new project the first time).
    void attachToProject(const std::string& keychainName, const std::filesystem::path& folder,
                         const std::string& variable)
    {
        ManagedSecretFields fields;
        fields.environmentName = keychainName;
        ProjectAttachment attachment;
        attachment.projectPath = folder.string();
        attachment.environmentName = variable;
        for (const auto& project : store->managedProjects()) {
            if (project.path == folder.string())
                attachment.existingProjectID = project.id;
        }
        store->attachSecretToProject(ManagedSecret(fields), attachment);
        fakes.runtime.runUntilIdle();
    }

    ManagedProject projectAt(const std::filesystem::path& folder) const
    {
        for (const auto& project : ProjectEnvironmentService(root(), home.path()).loadProjects()) {
            if (project.path == folder.string())
                return project;
        }
        ADD_FAILURE() << "no project at " << folder;
        return ManagedProject(ManagedProjectFields{});
    }
};

} // namespace velmo
