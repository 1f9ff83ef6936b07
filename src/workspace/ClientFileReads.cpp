/*
 * Pulls the server entries out of a client's JSON without building the rest, and keeps scanned
 * files by path. serverMembers() normalizes the bytes, then the library's SAX parser drives a
 * filter that passes kept members to the document builder and swallows the others. If that pass
 * stops early, the same normalized text goes to the strict parser for its error. add() and find()
 * work on a plain map without a lock, so filling has to end before threads share the object.
 */
#include "workspace/ClientFileReads.h"

#include "platform/JSONDepth.h"
#include "platform/JSONText.h"
#include "workspace/JSONConfiguration.h"

namespace velmo {
namespace {

using nlohmann::json;

// The library's own document builder, handed only the members that hold
// servers; every other member is skipped as it is read, never built. Depth
// is bounded over the whole text, skipped members included.
class ServerMembersBuilder {
public:
    // With false the builder answers a syntax error by returning false instead of throwing, which
    // lets serverMembers() go on to the strict parser.
    explicit ServerMembersBuilder(json& root) : builder_(root, false) {}

    bool null() { return skippedValue() || builder_.null(); }
    bool boolean(bool value) { return skippedValue() || builder_.boolean(value); }
    bool number_integer(json::number_integer_t value) { return skippedValue() || builder_.number_integer(value); }
    bool number_unsigned(json::number_unsigned_t value) { return skippedValue() || builder_.number_unsigned(value); }
    bool number_float(json::number_float_t value, const std::string& text)
    {
        return skippedValue() || builder_.number_float(value, text);
    }
    bool string(std::string& value) { return skippedValue() || builder_.string(value); }
    bool binary(json::binary_t& value) { return skippedValue() || builder_.binary(value); }

    bool key(std::string& value)
    {
        if (skippedNesting_ > 0)
            return true;
        if (depth_ == 1)
            rootMember_ = value;
        // The builder never sees a dropped key, so the value must be swallowed as well; otherwise
        // it would land under the previous key.
        if (!isKept(value)) {
            skipsNextValue_ = true;
            return true;
        }
        return builder_.key(value);
    }

    // opened() comes first so that skipped containers count towards the depth too, matching the
    // decrement in skippedClosing().
    bool start_object(std::size_t elements) { return opened() && (skippedOpening() || builder_.start_object(elements)); }
    bool start_array(std::size_t elements) { return opened() && (skippedOpening() || builder_.start_array(elements)); }
    bool end_object() { return skippedClosing() || builder_.end_object(); }
    bool end_array() { return skippedClosing() || builder_.end_array(); }

    template <class Exception>
    bool parse_error(std::size_t position, const std::string& lastToken, const Exception& error)
    {
        return builder_.parse_error(position, lastToken, error);
    }

private:
    // The root's servers members and projects, and each project's servers.
    bool isKept(const std::string& key) const
    {
        if (depth_ == 1)
            return key == "mcpServers" || key == "servers" || key == "projects";
        // Depth 2 under "projects" holds the project keys and depth 3 one project's own members,
        // so "history" is dropped there, while "command" at depth 3 under the root's "mcpServers"
        // is kept.
        return depth_ != 3 || rootMember_ != "projects" || key == "mcpServers";
    }

    bool opened() { return ++depth_ <= JSONDepth::maximum; }

    // Whether a value that is no container belongs to a skipped member.
    bool skippedValue()
    {
        if (skippedNesting_ > 0)
            return true;
        return std::exchange(skipsNextValue_, false);
    }

    bool skippedOpening()
    {
        // For a dropped "history": [1, {}] the pending flag takes the nesting to 1 and the inner
        // object takes it to 2; the two closings bring it back to 0, where keys are tested again.
        if (skippedNesting_ > 0 || std::exchange(skipsNextValue_, false)) {
            ++skippedNesting_;
            return true;
        }
        return false;
    }

    bool skippedClosing()
    {
        --depth_;
        if (skippedNesting_ == 0)
            return false;
        --skippedNesting_;
        return true;
    }

    nlohmann::detail::json_sax_dom_parser<json> builder_;
    std::size_t depth_ = 0;
    std::string rootMember_;
    bool skipsNextValue_ = false;
    std::size_t skippedNesting_ = 0;
};

} // namespace

ClientFileReads::ClientFileReads(std::vector<ClientCatalogue::ClientDescriptor> descriptors)
    : descriptors_(std::move(descriptors))
{
}

void ClientFileReads::add(const std::filesystem::path& file, File read)
{
    files_.insert_or_assign(file, std::move(read));
}

const ClientFileReads::File* ClientFileReads::find(const std::filesystem::path& file) const
{
    // The pointer stays good while other files are added, since map nodes do not move; adding the
    // same path again overwrites what it points to.
    const auto found = files_.find(file);
    return found == files_.end() ? nullptr : &found->second;
}

nlohmann::json ClientFileReads::serverMembers(std::string_view bytes, const std::string& what)
{
    const std::string normalized = JSONConfiguration::normalizedBytes(bytes, true);
    json members;
    ServerMembersBuilder builder(members);
    if (json::sax_parse(normalized.begin(), normalized.end(), &builder))
        return members;
    // The strict parser's own error: the text is not JSON or nests too deep.
    return JSONText::parse(normalized, what);
}

} // namespace velmo
