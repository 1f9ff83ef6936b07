/*
 * Reads the symbol table and the fonts' selection files, and holds the naming rules that link
 * them. An entry's glyph and weight lead through selectionName to a key in the map codePoints
 * makes from that weight's selectionFile. The text is passed in as JSON; the paths are only named
 * here, not opened.
 */
#include "ui/symbols/SymbolTable.h"

#include <nlohmann/json.hpp>

#include <array>
#include <stdexcept>

namespace velmo {
namespace {

// weightNamed knows only the weights in this list, so a new enumerator must be added here as well
// as to the switches below.
constexpr std::array<SymbolGlyph::Weight, 3> allWeights{SymbolGlyph::Weight::regular, SymbolGlyph::Weight::bold,
                                                        SymbolGlyph::Weight::fill};

SymbolGlyph::Weight weightNamed(const std::string& name, const std::string& symbol) {
    for (SymbolGlyph::Weight weight : allWeights)
        if (SymbolTable::weightName(weight) == name) return weight;
    throw std::runtime_error("symbol \"" + symbol + "\" has an unknown weight \"" + name + "\"");
}

} // namespace

// nlohmann::json keeps an object's keys sorted, so the entries come out by name and not in the
// order of the text. One bad entry fails the whole table.
SymbolTable SymbolTable::parse(std::string_view json) {
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(json);
    } catch (const nlohmann::json::exception& error) {
        throw std::runtime_error(std::string("the symbol table is not JSON: ") + error.what());
    }
    if (!document.is_object()) throw std::runtime_error("the symbol table is not an object");
    SymbolTable table;
    for (const auto& [name, entry] : document.items()) {
        // The order of the tests matters: the type comes before contains, and contains before at,
        // so a malformed entry reaches the error that names it.
        if (!entry.is_object() || !entry.contains("glyph") || !entry.at("glyph").is_string() ||
            !entry.contains("weight") || !entry.at("weight").is_string())
            throw std::runtime_error("symbol \"" + name + "\" needs a glyph and a weight");
        table.entries_.push_back(
            {name, entry.at("glyph").get<std::string>(), weightNamed(entry.at("weight").get<std::string>(), name)});
    }
    return table;
}

std::filesystem::path SymbolTable::fontFile(SymbolGlyph::Weight weight) {
    switch (weight) {
    case SymbolGlyph::Weight::regular:
        return "regular/Phosphor.ttf";
    case SymbolGlyph::Weight::bold:
        return "bold/Phosphor-Bold.ttf";
    case SymbolGlyph::Weight::fill:
        return "fill/Phosphor-Fill.ttf";
    }
    return {};
}

std::filesystem::path SymbolTable::selectionFile(SymbolGlyph::Weight weight) {
    return fontFile(weight).parent_path() / "selection.json";
}

std::string_view SymbolTable::weightName(SymbolGlyph::Weight weight) {
    switch (weight) {
    case SymbolGlyph::Weight::regular:
        return "regular";
    case SymbolGlyph::Weight::bold:
        return "bold";
    case SymbolGlyph::Weight::fill:
        return "fill";
    }
    return {};
}

// "key" stays "key" in regular but becomes "key-bold" in bold.
std::string SymbolTable::selectionName(std::string_view glyph, SymbolGlyph::Weight weight) {
    if (weight == SymbolGlyph::Weight::regular) return std::string(glyph);
    return std::string(glyph) + "-" + std::string(weightName(weight));
}

// A missing field or wrong type throws nlohmann's own exception here, not the std::runtime_error
// that parse gives. If a name occurs twice, emplace keeps the first code point.
std::map<std::string, char32_t> SymbolTable::codePoints(std::string_view selectionJSON) {
    const nlohmann::json document = nlohmann::json::parse(selectionJSON);
    std::map<std::string, char32_t> points;
    for (const auto& icon : document.at("icons")) {
        const auto& properties = icon.at("properties");
        points.emplace(properties.at("name").get<std::string>(), properties.at("code").get<char32_t>());
    }
    return points;
}

} // namespace velmo
