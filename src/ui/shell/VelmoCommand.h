#pragma once

#include "platform/UUID.h"
#include "ui/shell/VelmoQuickAction.h"
#include "workspace/AppSection.h"

#include <string>
#include <string_view>
#include <variant>

namespace velmo {

// What choosing a command bar row does: the kind and its one payload (a
// quick action, a page, an item's id or a secret's variable name). Two
// commands are equal when kind and payload are.
class VelmoCommand {
public:
    enum class Kind {
        quick,
        openSection,
        openServer,
        openSecret,
        editSecret,
        resolveMissingSecret,
        openClient,
        clientPrimary,
        usePrompt,
        editPrompt,
    };

    static VelmoCommand quick(VelmoQuickAction action) { return {Kind::quick, action}; }
    static VelmoCommand openSection(AppSection section) { return {Kind::openSection, section}; }
    static VelmoCommand openServer(UUID id) { return {Kind::openServer, id}; }
    static VelmoCommand openSecret(UUID id) { return {Kind::openSecret, id}; }
    static VelmoCommand editSecret(UUID id) { return {Kind::editSecret, id}; }
    static VelmoCommand resolveMissingSecret(std::string name) { return {Kind::resolveMissingSecret, std::move(name)}; }
    static VelmoCommand openClient(UUID id) { return {Kind::openClient, id}; }
    static VelmoCommand clientPrimary(UUID id) { return {Kind::clientPrimary, id}; }
    static VelmoCommand usePrompt(UUID id) { return {Kind::usePrompt, id}; }
    static VelmoCommand editPrompt(UUID id) { return {Kind::editPrompt, id}; }

    Kind kind() const { return kind_; }
    // The payload of the kinds that carry one of these; asking a command of
    // another kind is a programming error (std::bad_variant_access).
    VelmoQuickAction action() const { return std::get<VelmoQuickAction>(payload_); }
    AppSection section() const { return std::get<AppSection>(payload_); }
    const UUID& id() const { return std::get<UUID>(payload_); }
    const std::string& secretName() const { return std::get<std::string>(payload_); }

    // The symbol on the bar's run button while this command is selected.
    std::string_view primarySymbol() const;

    bool operator==(const VelmoCommand&) const = default;

private:
    using Payload = std::variant<VelmoQuickAction, AppSection, UUID, std::string>;

    VelmoCommand(Kind kind, Payload payload) : kind_(kind), payload_(std::move(payload)) {}

    Kind kind_;
    Payload payload_;
};

} // namespace velmo
