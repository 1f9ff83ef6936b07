/*
 * Turns events into single JSON lines and reads the newest back as display text. On the way in,
 * record filters and shortens the fields, serialises them and drops an oversized line, then append
 * does the file work under a lock of this process. On the way out, recentLines splits the file and
 * formatted renders each chosen line. Both directions first check the switch, and file failures
 * end as a lost event or an empty list.
 */
#include "router/RouterDebugLog.h"

#include "platform/Dates.h"
#include "platform/FileIO.h"
#include "platform/JSONDepth.h"
#include "platform/Text.h"
#include "router/RouterLogFile.h"
#include "router/RouterText.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <sys/stat.h>

namespace velmo {

using nlohmann::json;

namespace {

// Its own, not the routed-call log's: the two files never wait for each other.
std::mutex& processLock() {
    static std::mutex lock;
    return lock;
}

// JSON escapes a line break on disk, but formatted would bring it back as a real one inside a
// displayed event, so \n and \r become spaces.
std::string cleaned(std::string_view text) {
    std::string flat(text);
    std::replace(flat.begin(), flat.end(), '\n', ' ');
    std::replace(flat.begin(), flat.end(), '\r', ' ');
    return Text::graphemePrefix(flat, RouterDebugLog::maximumTextCharacters).text;
}

bool isAllowed(std::string_view name) {
    const auto& allowed = RouterDebugLog::allowedFieldNames;
    return std::find(allowed.begin(), allowed.end(), name) != allowed.end();
}

std::string plainText(const json& value) {
    if (value.is_string()) return value.get<std::string>();
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

// {"at":"T","event":"call","tool":"x","count":"3"} becomes "T · call · count=3 · tool=x". Anything
// but an object with a text event gives nullopt, which recentLines skips.
std::optional<std::string> formatted(const std::string& line) {
    const json event = JSONDepth::parseBoundedOrDiscarded(line);
    if (!event.is_object() || !event.contains("event") || !event.at("event").is_string()) return std::nullopt;
    std::string text = event.contains("at") && event.at("at").is_string() ? event.at("at").get<std::string>()
                                                                          : "unknown time";
    text += " · " + event.at("event").get<std::string>();
    std::vector<std::string> members;
    for (const auto& [key, value] : event.items())
        if (key != "at" && key != "event") members.push_back(key + "=" + plainText(value));
    std::sort(members.begin(), members.end());
    for (const auto& member : members) text += " · " + member;
    return text;
}

} // namespace

RouterDebugLog::RouterDebugLog(std::optional<std::filesystem::path> rootURL) : configuration_(std::move(rootURL)) {}

void RouterDebugLog::record(std::string_view event, const Fields& fields) const {
    if (!configuration_.isEnabled()) return;
    json object = json::object();
    for (const auto& [key, value] : fields)
        if (isAllowed(key)) object[cleaned(key)] = cleaned(value);
    object["at"] = Dates::iso8601(std::chrono::system_clock::now());
    object["event"] = cleaned(event);
    std::string line;
    try {
        // Strict makes dump throw on text that is not valid UTF-8, which drops the whole event.
        line = object.dump(-1, ' ', false, json::error_handler_t::strict);
    } catch (const json::exception&) {
        return;
    }
    // maximumTextCharacters counts characters and this limit counts bytes, so multi-byte texts can
    // pass the first and still fail here.
    if (line.size() > maximumEventBytes) return;
    line += '\n';
    try {
        append(line);
    } catch (const std::exception&) {
        // Diagnostics never get in the way of the router's work.
    }
}

void RouterDebugLog::append(std::string_view line) const {
    std::lock_guard guard(processLock());
    // The folder comes first because openForAppend creates a missing file but not a missing
    // folder.
    RouterLogFile::preparePrivateFolder(configuration_.rootURL() / "activity");
    RouterLogFile::Descriptor file(RouterLogFile::openForAppend(configuration_.logURL()));
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) RouterLogFile::throwErrno(errno, "fstat");
    // A line that would cross the limit is dropped whole; a shorter one may still fit later.
    if (static_cast<std::size_t>(info.st_size) + line.size() > maximumLogBytes) return;
    // The mode given at opening applies only to a file being created, so an existing one is set
    // here.
    RouterLogFile::setPrivateMode(file.get());
    RouterLogFile::writeAll(file.get(), line);
}

std::vector<std::string> RouterDebugLog::recentLines(int limit) const {
    if (!configuration_.isEnabled() || limit <= 0) return {};
    std::optional<std::string> bytes;
    try {
        bytes = FileIO::readIfExists(configuration_.logURL());
    } catch (const std::exception&) {
        return {};
    }
    if (!bytes || !FileIO::isValidUTF8(*bytes)) return {};
    std::vector<std::string> lines = RouterText::lines(*bytes);
    std::erase_if(lines, [](const std::string& line) { return line.empty(); });
    // The limit counts lines before they are formatted. With ten lines and a limit of 3 the loop
    // starts at index 7, and if one of those three cannot be formatted, two come back.
    const std::size_t count = std::min(lines.size(), static_cast<std::size_t>(limit));
    std::vector<std::string> result;
    for (std::size_t index = lines.size() - count; index < lines.size(); ++index)
        if (auto text = formatted(lines[index])) result.push_back(std::move(*text));
    return result;
}

} // namespace velmo
