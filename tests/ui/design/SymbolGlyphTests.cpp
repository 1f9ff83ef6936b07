/*
 * Checks that symbol names lead to glyphs that can be drawn. One test gathers names from the QML
 * sources and the application's sections and looks them up in the compiled table. Another walks
 * the committed JSON beside that table and follows each entry into its weight's selection file and
 * font. The last asks the object QML uses for a few known names. The source and font folders come
 * from build definitions, so the tests read the real files.
 */
#include "ui/design/Symbols.h"
#include "ui/symbols/SymbolGlyph.h"
#include "ui/symbols/SymbolTable.h"

#include "workspace/AppSection.h"

#include <QRawFont>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <ranges>
#include <regex>
#include <set>
#include <sstream>

namespace velmo {
namespace {

namespace fs = std::filesystem;

// A file that can't be opened gives an empty string, not an error, so callers notice it only
// through what they then fail to find.
std::string readAll(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// Every symbol name a QML file of the application (or its screenshot pages)
// names, with the file it was found in.
std::map<std::string, std::string> symbolNamesUsedByQML() {
    // Only a lower-case, dotted literal directly after the colon matches. A name chosen by a
    // conditional expression or built at run time escapes the scan.
    static const std::regex symbolProperty(R"re(\b(?:name|symbol|systemImage)\s*:\s*"([a-z0-9]+(?:\.[a-z0-9]+)*)")re");
    std::map<std::string, std::string> names;
    for (const fs::path& folder : {fs::path(VELMO_SOURCE_DIR) / "src/ui", fs::path(VELMO_SOURCE_DIR) / "tests/screenshots"}) {
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            if (entry.path().extension() != ".qml") continue;
            const std::string text = readAll(entry.path());
            // The iterator points into text, which must outlive the loop. emplace keeps the first
            // file found for a name, so a failure names one user of it, not all.
            for (std::sregex_iterator match(text.begin(), text.end(), symbolProperty), end; match != end; ++match)
                names.emplace((*match)[1].str(), entry.path().filename().string());
        }
    }
    return names;
}

std::set<std::string> tableNames() {
    std::set<std::string> names;
    for (const SymbolGlyph& glyph : symbolGlyphs()) names.emplace(glyph.name);
    return names;
}

TEST(SymbolTable, EveryNameTheViewsUseIsInTheTable) {
    const auto table = tableNames();
    const auto used = symbolNamesUsedByQML();
    // Without this floor a scan that matched nothing would pass, as the loop below would have
    // nothing to check.
    ASSERT_GT(used.size(), 10u) << "the scan finds the QML symbol names";
    for (const auto& [name, file] : used) {
        SCOPED_TRACE(name + " in " + file);
        EXPECT_TRUE(table.count(name)) << "add it to src/ui/symbols/SymbolTable.json";
    }
    // Section symbols are chosen in C++, where the QML scan can't see them, so they are checked
    // separately.
    for (AppSection section : RawValueTable<AppSection>::entries | std::views::keys) {
        const std::string name(AppSections::symbol(section));
        SCOPED_TRACE("section symbol " + name);
        EXPECT_TRUE(table.count(name));
    }
}

TEST(SymbolTable, EveryEntryHasItsGlyphInItsFont) {
    const fs::path phosphor = VELMO_PHOSPHOR_DIR;
    const SymbolTable table = SymbolTable::parse(readAll(fs::path(VELMO_SOURCE_DIR) / "src/ui/symbols/SymbolTable.json"));
    // The loop below indexes the compiled table in step with the JSON entries. Equal sizes keep
    // that index in range, and both must be in the same order.
    ASSERT_EQ(table.entries().size(), symbolGlyphs().size()) << "the compiled table is the committed one";
    std::map<SymbolGlyph::Weight, std::map<std::string, char32_t>> selections;
    std::map<SymbolGlyph::Weight, QRawFont> fonts;
    size_t index = 0;
    for (const auto& entry : table.entries()) {
        SCOPED_TRACE(entry.name + " -> " + entry.glyph + " " + std::string(SymbolTable::weightName(entry.weight)));
        // Selection files and fonts are loaded once per weight, at the first entry that needs
        // them.
        auto& selection = selections[entry.weight];
        if (selection.empty()) selection = SymbolTable::codePoints(readAll(phosphor / SymbolTable::selectionFile(entry.weight)));
        auto& font = fonts[entry.weight];
        if (!font.isValid()) font.loadFromFile(QString::fromStdString((phosphor / SymbolTable::fontFile(entry.weight)).string()), 16,
                                               QFont::PreferDefaultHinting);
        ASSERT_TRUE(font.isValid());

        const auto found = selection.find(SymbolTable::selectionName(entry.glyph, entry.weight));
        ASSERT_NE(found, selection.end()) << "the glyph is in its font's selection file";
        EXPECT_TRUE(font.supportsCharacter(found->second)) << "the font draws the code point";
        const SymbolGlyph& compiled = symbolGlyphs()[index++];
        EXPECT_EQ(compiled.name, entry.name);
        EXPECT_EQ(compiled.codePoint, found->second);
        EXPECT_EQ(compiled.weight, entry.weight);
    }
}

TEST(Symbols, QMLGetsTheGlyphAndTheFamilyOfItsWeight) {
    // The test owns this object and deletes it at the end; the checks between are EXPECTs, which
    // don't return early and so can't skip the delete.
    auto* symbols = Symbols::create(nullptr, nullptr);
    EXPECT_EQ(symbols->glyph(QStringLiteral("key.fill")), QString(QChar(0xE2D6)));
    EXPECT_EQ(symbols->family(QStringLiteral("key.fill")), QStringLiteral("Phosphor-Fill"));
    EXPECT_EQ(symbols->family(QStringLiteral("server.rack")), QStringLiteral("Phosphor-Bold"));
    EXPECT_EQ(symbols->glyph(QStringLiteral("no.such.symbol")), QString());
    delete symbols;
}

} // namespace
} // namespace velmo
