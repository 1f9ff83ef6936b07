/*
 * Keeps reminders in a JSON file and shows those that are due as desktop notifications. A reminder
 * enters through add as pending and becomes delivered when deliverDue stores its notification id,
 * which removeDelivered later uses to close it. Changes go through modify, which holds the
 * document's lock from read to write; pendingIdentifiers only loads. The list is read afresh on
 * each call, so no copy in memory can fall behind the file.
 */
#include "secrets/WorkspaceReminderCentre.h"

#include "platform/DocumentLock.h"
#include "platform/FileIO.h"
#include "platform/Paths.h"
#include "workspace/LossyDecodableArray.h"
#include "workspace/PersistenceCodec.h"

#include <algorithm>
#include <functional>

namespace velmo {

namespace {

// One reminder as stored: pending until a notification id is recorded.
struct StoredReminder {
    ReminderRequest request;
    std::optional<std::int64_t> notificationID;

    bool isPending() const { return !notificationID; }

    // The id is left out while the reminder is pending, and fromJSON reads its absence as pending.
    // Writing a placeholder such as 0 would make the reminder look delivered.
    nlohmann::json toJSON(const JSONEncoder& encoder) const {
        nlohmann::json object{{"identifier", request.identifier},
                              {"title", request.title},
                              {"body", request.body},
                              {"fireAt", encoder.encodeDate(request.fireAt)}};
        if (notificationID)
            object["notificationID"] = *notificationID;
        return object;
    }

    static StoredReminder fromJSON(const nlohmann::json& json, const JSONDecoder& decoder) {
        const auto& object = JSONFields::requireObject(json, "The reminder");
        StoredReminder reminder;
        // The identifier and the time are required because removal matches on one and delivery
        // compares the other; a reminder can do without a title or body.
        reminder.request.identifier = JSONFields::required<std::string>(object, "identifier", decoder);
        reminder.request.title = JSONFields::valueOr<std::string>(object, "title", decoder, {});
        reminder.request.body = JSONFields::valueOr<std::string>(object, "body", decoder, {});
        reminder.request.fireAt = JSONFields::required<Dates::TimePoint>(object, "fireAt", decoder);
        reminder.notificationID = JSONFields::optional<std::int64_t>(object, "notificationID", decoder);
        return reminder;
    }
};

using Reminders = std::vector<StoredReminder>;

// A missing file is an empty list, the normal state before the first add. The date strategy must
// stay the one modify writes with.
Reminders load(const std::filesystem::path& file) {
    const auto bytes = FileIO::readTextIfExists(file);
    if (!bytes)
        return {};
    // A damaged reminder is dropped rather than blocking every other one.
    return PersistenceCodec::decode<LossyDecodableArray<StoredReminder>>(*bytes, JSONDecoder{DateStrategy::iso8601},
                                                                         "reminders.json")
        .elements;
}

// Read, change and write back under the document's lock; `change` says
// whether anything changed.
void modify(const std::filesystem::path& file, const std::function<bool(Reminders&)>& change) {
    // Taken before the load and held past the write, so another holder cannot change the file in
    // between. `change` also runs under it, including the notifier calls made there.
    const DocumentLock lock(file);
    Reminders reminders = load(file);
    // False leaves the file untouched. When it is written, it holds only what load could decode,
    // so a damaged reminder disappears from disk with the next change.
    if (change(reminders))
        PersistenceCodec::write(reminders, file, PersistenceCodec::makeEncoder(DateStrategy::iso8601));
}

bool contains(const std::vector<std::string>& identifiers, const std::string& identifier) {
    return std::find(identifiers.begin(), identifiers.end(), identifier) != identifiers.end();
}

} // namespace

WorkspaceReminderCentre::WorkspaceReminderCentre(std::optional<std::filesystem::path> rootURL, DesktopNotifier notifier)
    : rootURL_(rootURL ? *rootURL : Paths::defaultWorkspaceRoot()), notifier_(std::move(notifier)) {}

NotificationAuthorizationStatus WorkspaceReminderCentre::authorizationStatus() {
    return notifier_.isAvailable() ? NotificationAuthorizationStatus::authorized
                                   : NotificationAuthorizationStatus::unavailable;
}

// Asks the user nothing: the answer is simply whether the notifier is available, in step with
// authorizationStatus.
bool WorkspaceReminderCentre::requestAuthorization() {
    return notifier_.isAvailable();
}

std::vector<std::string> WorkspaceReminderCentre::pendingIdentifiers() {
    std::vector<std::string> identifiers;
    for (const auto& reminder : load(fileURL())) {
        if (reminder.isPending())
            identifiers.push_back(reminder.request.identifier);
    }
    return identifiers;
}

void WorkspaceReminderCentre::removePending(const std::vector<std::string>& identifiers) {
    modify(fileURL(), [&](Reminders& reminders) {
        // The number erased decides the write, so identifiers that match nothing cost no rewrite.
        // Delivered reminders with the same identifier stay.
        return std::erase_if(reminders, [&](const StoredReminder& reminder) {
                   return reminder.isPending() && contains(identifiers, reminder.request.identifier);
               }) > 0;
    });
}

void WorkspaceReminderCentre::removeDelivered(const std::vector<std::string>& identifiers) {
    modify(fileURL(), [&](Reminders& reminders) {
        return std::erase_if(reminders, [&](const StoredReminder& reminder) {
                   // The pending test comes first and also guards the dereference below, as only a
                   // delivered reminder has an id. The predicate runs once per element, so each
                   // notification is closed once.
                   if (reminder.isPending() || !contains(identifiers, reminder.request.identifier))
                       return false;
                   notifier_.close(static_cast<std::uint32_t>(*reminder.notificationID));
                   return true;
               }) > 0;
    });
}

void WorkspaceReminderCentre::add(const ReminderRequest& request) {
    modify(fileURL(), [&](Reminders& reminders) {
        // Only a pending reminder of the same identifier is replaced. A delivered one stays,
        // because deliverDue needs its id to replace the notification on screen.
        std::erase_if(reminders, [&](const StoredReminder& reminder) {
            return reminder.isPending() && reminder.request.identifier == request.identifier;
        });
        reminders.push_back({request, std::nullopt});
        return true;
    });
}

std::size_t WorkspaceReminderCentre::deliverDue(Dates::TimePoint now) {
    std::size_t shown = 0;
    modify(fileURL(), [&](Reminders& reminders) {
        Reminders kept;
        std::vector<StoredReminder> due;
        // Splits the list by moving its elements, with a reminder due exactly at `now` counted as
        // due. `reminders` is hollow from here until `kept` is moved back into it.
        for (auto& reminder : reminders)
            (reminder.isPending() && reminder.request.fireAt <= now ? due : kept).push_back(std::move(reminder));
        for (auto& reminder : due) {
            // A reminder shown again replaces its earlier notification, so
            // the desktop and this file keep one of each.
            const auto earlier = std::find_if(kept.begin(), kept.end(), [&](const StoredReminder& other) {
                // Searches `kept`, which grows during the loop. If two due reminders share an
                // identifier and the first is shown as 7, the second finds it there and replaces
                // 7.
                return !other.isPending() && other.request.identifier == reminder.request.identifier;
            });
            // 0 tells the notifier there is nothing to replace.
            const std::uint32_t replacing = earlier == kept.end() ? 0 : static_cast<std::uint32_t>(*earlier->notificationID);
            const auto id = notifier_.notify(reminder.request.title, reminder.request.body, replacing);
            // Without an id the reminder goes back still pending, so the next call tries it again,
            // and the earlier delivered entry is kept. The erase must come before the push_back,
            // which could invalidate `earlier`.
            if (id) {
                if (earlier != kept.end())
                    kept.erase(earlier);
                reminder.notificationID = *id;
                ++shown;
            }
            kept.push_back(std::move(reminder));
        }
        // If nothing was shown, the list differs at most in order, which is not worth a write.
        const bool changed = shown > 0;
        reminders = std::move(kept);
        return changed;
    });
    return shown;
}

} // namespace velmo
