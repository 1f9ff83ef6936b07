/*
 * Reminders wait by identifier until the test calls deliverDue with a time of its choosing, which
 * moves the due ones to the delivered list. No clock is read here, and delivery does not look at
 * the authorization status. One mutex guards all the state, and the getters return copies, so a
 * caller can go through a result while the state changes.
 */
#include "store/testing/RecordingNotifications.h"

#include <algorithm>

namespace velmo {

std::size_t RecordingNotifications::deliverDue(Dates::TimePoint now)
{
    std::lock_guard lock(mutex_);
    std::size_t shown = 0;
    for (auto entry = pending_.begin(); entry != pending_.end();) {
        // A reminder due exactly now is shown: at 10:00 one set for 10:00 goes out and one for
        // 10:01 stays.
        if (entry->second.fireAt > now) {
            ++entry;
            continue;
        }
        delivered_.push_back(entry->second);
        // erase returns the entry after the removed one, so the loop steps on by itself only when
        // it keeps an entry.
        entry = pending_.erase(entry);
        ++shown;
    }
    return shown;
}

void RecordingNotifications::setAuthorization(NotificationAuthorizationStatus status)
{
    std::lock_guard lock(mutex_);
    status_ = status;
}

void RecordingNotifications::setAllowsWhenAsked(bool allows)
{
    std::lock_guard lock(mutex_);
    allowsWhenAsked_ = allows;
}

std::vector<ReminderRequest> RecordingNotifications::pending() const
{
    std::lock_guard lock(mutex_);
    std::vector<ReminderRequest> requests;
    for (const auto& [identifier, request] : pending_)
        requests.push_back(request);
    return requests;
}

std::vector<ReminderRequest> RecordingNotifications::delivered() const
{
    std::lock_guard lock(mutex_);
    return delivered_;
}

std::size_t RecordingNotifications::authorizationRequestCount() const
{
    std::lock_guard lock(mutex_);
    return authorizationRequests_;
}

NotificationAuthorizationStatus RecordingNotifications::authorizationStatus()
{
    std::lock_guard lock(mutex_);
    return status_;
}

bool RecordingNotifications::requestAuthorization()
{
    std::lock_guard lock(mutex_);
    ++authorizationRequests_;
    // Only an undecided status is settled by asking. Once denied, it stays denied even if
    // allowsWhenAsked_ is true, until setAuthorization changes it.
    if (status_ == NotificationAuthorizationStatus::notDetermined)
        status_ = allowsWhenAsked_ ? NotificationAuthorizationStatus::authorized : NotificationAuthorizationStatus::denied;
    return status_ == NotificationAuthorizationStatus::authorized;
}

std::vector<std::string> RecordingNotifications::pendingIdentifiers()
{
    std::lock_guard lock(mutex_);
    std::vector<std::string> identifiers;
    for (const auto& [identifier, request] : pending_)
        identifiers.push_back(identifier);
    return identifiers;
}

void RecordingNotifications::removePending(const std::vector<std::string>& identifiers)
{
    std::lock_guard lock(mutex_);
    for (const auto& identifier : identifiers)
        pending_.erase(identifier);
}

void RecordingNotifications::removeDelivered(const std::vector<std::string>& identifiers)
{
    std::lock_guard lock(mutex_);
    // Removes each delivered reminder with a listed identifier, as one that was added again after
    // delivery can be in the list twice.
    std::erase_if(delivered_, [&](const ReminderRequest& request) {
        return std::find(identifiers.begin(), identifiers.end(), request.identifier) != identifiers.end();
    });
}

void RecordingNotifications::add(const ReminderRequest& request)
{
    std::lock_guard lock(mutex_);
    // A second reminder with the same identifier replaces the one still waiting.
    pending_[request.identifier] = request;
}

} // namespace velmo
