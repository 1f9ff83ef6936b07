#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace velmo {

// The records of a source list that a filter keeps, in the source's order,
// kept between calls and handed out by reference. The rows are made again
// only when an input's revision moved: the source's, or the one other
// input the filter reads (a query; 0 when there is none). When the source
// changed only at known positions since the rows were made, only those
// positions are looked at again, so one record's change costs that record.
template <class Record>
class FilteredListCache {
public:
    using Revision = std::uint64_t;
    struct Inputs {
        Revision source = 0;
        Revision other = 0;
        bool operator==(const Inputs&) const = default;
    };

    // `changedSince(revision)` gives the positions of the source that
    // differ between that revision of the source and now (a pointer to
    // them), or null when it cannot tell; `keeps(record)` is the filter.
    template <class ChangedSince, class Keeps>
    const std::vector<Record>& rows(const std::vector<Record>& source, Inputs inputs, ChangedSince changedSince,
                                    Keeps keeps) {
        if (made_ && inputs == inputs_) return rows_;
        const std::vector<std::size_t>* changed =
            made_ && inputs.other == inputs_.other ? changedSince(inputs_.source) : nullptr;
        lastChange_ = {inputs_, inputs, std::vector<std::size_t>{}};
        if (changed)
            for (std::size_t position : *changed) lookAgain(source, position, keeps);
        else
            makeAnew(source, keeps);
        inputs_ = inputs;
        made_ = true;
        return rows_;
    }

    // The rows that changed in place when the rows last went from the
    // inputs `since` to those they have now, in ascending order; null when
    // the rows moved further since, were made anew, or a row came or went.
    // A list that shows the rows mirrors a change by looking at these rows
    // alone.
    const std::vector<std::size_t>* rowsChangedInPlaceSince(Inputs since) const {
        if (!made_ || lastChange_.from != since || lastChange_.to != inputs_ || !lastChange_.rows) return nullptr;
        return &*lastChange_.rows;
    }

private:
    template <class Keeps>
    void makeAnew(const std::vector<Record>& source, Keeps& keeps) {
        lastChange_.rows.reset();
        rows_.clear();
        positions_.clear();
        for (std::size_t position = 0; position < source.size(); ++position) {
            if (!keeps(source[position])) continue;
            rows_.push_back(source[position]);
            positions_.push_back(position);
        }
    }

    // Makes the rows hold the source's record at `position` exactly when
    // the filter keeps it, at its place in the source's order.
    template <class Keeps>
    void lookAgain(const std::vector<Record>& source, std::size_t position, Keeps& keeps) {
        const auto at = std::lower_bound(positions_.begin(), positions_.end(), position);
        const auto row = at - positions_.begin();
        const bool held = at != positions_.end() && *at == position;
        const bool kept = keeps(source[position]);
        // A record the filter left out before and still leaves out changes
        // no row.
        if (!held && !kept) return;
        if (held && kept) {
            rows_[static_cast<std::size_t>(row)] = source[position];
            if (lastChange_.rows) lastChange_.rows->push_back(static_cast<std::size_t>(row));
            return;
        }
        lastChange_.rows.reset();
        if (held) {
            rows_.erase(rows_.begin() + row);
            positions_.erase(at);
        } else if (kept) {
            rows_.insert(rows_.begin() + row, source[position]);
            positions_.insert(at, position);
        }
    }

    struct Change {
        Inputs from;
        Inputs to;
        std::optional<std::vector<std::size_t>> rows; // none when a row came or went
    };

    bool made_ = false;
    Inputs inputs_;
    Change lastChange_;
    std::vector<Record> rows_;
    // rows_[i] is the source's record at positions_[i]; ascending.
    std::vector<std::size_t> positions_;
};

} // namespace velmo
