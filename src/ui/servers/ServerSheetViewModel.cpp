/*
 * Exposes a sheet draft to QML as properties and connects it to the store. Setters pass text to
 * the draft and emit one shared signal, after which the getters, messages and validation are read
 * anew from the draft. Validation is computed on each request from the store's current servers,
 * and save repeats it before adding or updating. Setting the edited record replaces the whole
 * draft.
 */
#include "ui/servers/ServerSheetViewModel.h"

#include "ui/bridge/StoreBridge.h"

#include <QVariantMap>
#include <cstdlib>

namespace velmo {
namespace {

QString qt(const std::string& text) { return QString::fromStdString(text); }

QStringList qtList(const std::vector<std::string>& texts) {
    QStringList list;
    for (const std::string& text : texts) list.append(qt(text));
    return list;
}

std::optional<ServerSheetDraft::EditedServer> editedServer(const QVariant& record) {
    const QVariantMap fields = record.toMap();
    const auto id = UUID::parse(fields.value(QStringLiteral("id")).toString().toStdString());
    // A null variant turns into an empty map; a record without a parsable id makes the sheet an
    // add.
    if (!id) return std::nullopt;
    return ServerSheetDraft::EditedServer{*id, fields.value(QStringLiteral("name")).toString().toStdString(),
                                          fields.value(QStringLiteral("command")).toString().toStdString(),
                                          fields.value(QStringLiteral("workingDirectory")).toString().toStdString()};
}

std::optional<std::string> processSearchPath() {
    const char* path = std::getenv("PATH");
    // getenv returns null for an unset variable, and building a string from null is undefined. An
    // unset PATH thus stays distinct from an empty one.
    return path ? std::optional<std::string>(path) : std::nullopt;
}

} // namespace

ServerSheetViewModel::ServerSheetViewModel(QObject* parent) : QObject(parent) {}

ServerSheetViewModel::~ServerSheetViewModel() = default;

void ServerSheetViewModel::setStore(StoreBridge* store) {
    if (store_ == store) return;
    store_ = store;
    emit storeChanged();
    // Validation takes names and the home directory from the store, so errors, warnings and
    // canSave may differ with the new one.
    emit changed();
}

void ServerSheetViewModel::setEditing(const QVariant& editing) {
    editing_ = editing;
    // There is no check for an equal value: setting the same record again also discards what was
    // typed.
    draft_ = ServerSheetDraft(editedServer(editing));
    emit changed();
}

QString ServerSheetViewModel::name() const { return qt(draft_.name()); }
QString ServerSheetViewModel::command() const { return qt(draft_.command()); }
QString ServerSheetViewModel::json() const { return qt(draft_.json()); }
QString ServerSheetViewModel::workingDirectory() const { return qt(draft_.workingDirectory()); }

QString ServerSheetViewModel::inputMode() const { return QString::fromUtf8(rawValue(draft_.inputMode())); }

void ServerSheetViewModel::setName(const QString& name) {
    if (name == this->name()) return;
    draft_.setName(name.toStdString());
    emit changed();
}

void ServerSheetViewModel::setCommand(const QString& command) {
    if (command == this->command()) return;
    draft_.setCommand(command.toStdString());
    // One command text can also change the JSON text, input mode, name and working directory
    // through adoption, so the signal has to cover all of those properties. The early return above
    // keeps a field that writes back the same text from causing another round.
    emit changed();
}

void ServerSheetViewModel::setJSON(const QString& json) {
    if (json == this->json()) return;
    draft_.setJSON(json.toStdString());
    emit changed();
}

void ServerSheetViewModel::setWorkingDirectory(const QString& directory) {
    if (directory == workingDirectory()) return;
    draft_.setWorkingDirectory(directory.toStdString());
    emit changed();
}

void ServerSheetViewModel::setInputMode(const QString& mode) {
    // Any value other than "json" selects command mode.
    const ServerInputMode chosen = mode == QLatin1String("json") ? ServerInputMode::json : ServerInputMode::command;
    if (chosen == draft_.inputMode()) return;
    draft_.setInputMode(chosen);
    emit changed();
}

QString ServerSheetViewModel::recognitionMessage() const { return qt(draft_.recognitionMessage().value_or("")); }

QString ServerSheetViewModel::additionalServersMessage() const {
    return qt(draft_.additionalServersMessage().value_or(""));
}

QStringList ServerSheetViewModel::credentialMessages() const { return qtList(draft_.credentialMessages()); }

ServerDraftValidation ServerSheetViewModel::validation() const {
    std::vector<std::string> existing;
    std::filesystem::path home;
    // Without a store, or after it is destroyed and the QPointer turns null, validation runs with
    // no existing names and an empty home path.
    if (store_) {
        const AppStore& store = store_->appStore();
        home = store.environment().home;
        for (const MCPServer& server : store.servers()) {
            // The edited server is left out so that its own name isn't held against it. In an add
            // the optional id is empty and equals no server's id, so every name is included.
            if (server.id() != draft_.editedID()) existing.push_back(server.name);
        }
    }
    return draft_.validation(existing, home, processSearchPath());
}

QStringList ServerSheetViewModel::errors() const {
    return draft_.showsValidation() ? qtList(validation().errors) : QStringList();
}

QStringList ServerSheetViewModel::warnings() const {
    return draft_.showsValidation() ? qtList(validation().warnings) : QStringList();
}

// Unlike errors and warnings, this doesn't wait for something to be typed, so a blank sheet may be
// unsavable while it shows no message.
bool ServerSheetViewModel::canSave() const { return validation().errors.empty(); }

bool ServerSheetViewModel::save() {
    // QML can call this whatever the button's state, so the check is repeated here against the
    // store as it is now.
    if (!store_ || !canSave()) return false;
    AppStore& store = store_->appStore();
    const ServerSheetDraft::Save request = draft_.save();
    if (request.editedID)
        store.updateServer(*request.editedID, request.name, request.command, request.workingDirectory);
    else
        store.addServer(request.name, request.command, request.workingDirectory, request.environment,
                        request.headers, request.transport);
    // True means that the request was handed to the store; the outcome of the store's own work
    // isn't reported here.
    return true;
}

} // namespace velmo
