#pragma once

#include "store/LegalDocument.h"

#include <string>
#include <vector>

namespace velmo::LegalDocumentContent {

// One titled part of a document: its paragraphs, then its bullets.
struct LegalSection {
    std::string title;
    std::vector<std::string> paragraphs;
    std::vector<std::string> bullets;
};

struct Header {
    std::string symbol;
    std::string title;
    std::string subtitle;
};

Header header(LegalDocument document);

// The paragraphs before the sections. The security page's first one says
// what the running build's own signature means, worked out on each call.
std::vector<std::string> introduction(LegalDocument document);

// The document's sections, built once.
const std::vector<LegalSection>& sections(LegalDocument document);

} // namespace velmo::LegalDocumentContent
