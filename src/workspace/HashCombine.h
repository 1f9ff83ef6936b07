/*
 * Builds one order-dependent hash from several values, unfolding vectors, maps and optionals into
 * the same seed.
 */
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace velmo::HashCombine {

// Folds one more value into a running hash (the boost recipe).
template <typename T>
void add(std::size_t& seed, const T& value)
{
    seed ^= std::hash<T>{}(value) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

template <typename T>
void add(std::size_t& seed, const std::vector<T>& values)
{
    // Folding the size first keeps neighbouring lists apart: {a}, {b, c} and {a, b}, {c} feed
    // different sequences.
    add(seed, values.size());
    for (const auto& value : values)
        add(seed, value);
}

template <typename K, typename V>
void add(std::size_t& seed, const std::map<K, V>& values)
{
    add(seed, values.size());
    for (const auto& [key, value] : values) {
        add(seed, key);
        add(seed, value);
    }
}

template <typename T>
void add(std::size_t& seed, const std::optional<T>& value)
{
    // The flag separates an empty optional from one holding a value.
    add(seed, value.has_value());
    if (value)
        add(seed, *value);
}

} // namespace velmo::HashCombine
