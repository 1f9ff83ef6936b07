/*
 * Holds the wording of three documents and hands it out by LegalDocument value in three pieces:
 * header, introduction and sections. Each piece is chosen by its own switch, so a new document
 * needs a case in all three. The sections come from tables that are built once and returned by
 * reference, while headers and introductions are made on each call. The pieces repeat some
 * statements, so a change of wording in one often needs the same change in another.
 */
#include "ui/settings/LegalDocumentContent.h"

#include "ui/settings/SupportMailComposer.h"
#include "ui/shell/AppTrustService.h"

namespace velmo::LegalDocumentContent {
namespace {

// A std::string, so that it can be joined to literals with +. It is constructed during start-up,
// so another file's static initialiser must not call sections or introduction, which could then
// read it too early.
const std::string support(SupportMailComposer::supportAddress);

// The numbers 1 to 12 are part of the titles and nothing computes them, so inserting a section
// means renumbering those after it. Some facts stand in several places and must change together:
// the workspace folder in sections 2 and 7, the operator in section 12 and the introduction, and
// the statement on analytics and crash reports in section 6, the introduction and
// securitySections.
const std::vector<LegalSection>& privacySections() {
    // Each entry is a title, a list of paragraphs and a list of separate items, where {} means
    // none. Neighbouring literals join into one string and only a comma starts the next, so a lost
    // comma would merge two paragraphs, and each piece needs its own space at the break. The
    // joining happens before any +, which is why the support address can stand in the middle of a
    // sentence.
    static const std::vector<LegalSection> table{
        {"1. Scope",
         {"This policy covers the Velmo application, its website, and the support or feedback messages you send. "
          "Services you connect Velmo to, such as AI clients, model providers, MCP servers, marketplaces, payment "
          "providers and download hosts, follow their own privacy practices."},
         {}},
        {"2. Information stored on this computer",
         {"Velmo keeps what it manages on this computer. It reads and changes client configuration files only for "
          "the features you ask for, previews supported changes, and takes a backup before applying them."},
         {"The workspace folder ~/.corvane/ holds server definitions, profiles, prompts, instructions, skills "
          "metadata, sync state, backups and redacted activity records.",
          "API keys and other managed secret values live in the system keyring; client files receive references "
          "instead of values.",
          "Preferences and operational state are kept in your user configuration folder."}},
        {"3. Information Velmo does not collect",
         {"Velmo does not collect or send your prompts, instructions, skills, client configuration files, API-key "
          "values, MCP tool arguments or tool results for analytics, advertising or profiling.",
          "The local record of routed calls leaves out arguments and results. It may hold operational metadata "
          "(client, server, tool, duration, outcome and byte counts) and stays on this computer unless you share "
          "it."},
         {}},
        {"4. Network activity",
         {"Velmo connects out only for product functions, and each request carries only what it needs. Local "
          "content is never added to update requests."},
         {"Fetching public marketplace catalogs or documents you browse, install or update.",
          "Connecting to the MCP servers and AI-provider endpoints you configure, including health checks and "
          "routed or bridged requests.",
          "Validating a provider credential when you ask for a check.",
          "Checking for and downloading Velmo updates.",
          "Opening a hosted web page, such as support, when you ask."}},
        {"5. Website, payments, support and feedback",
         {"The website uses no advertising cookies and no behavioural advertising. Its hosting provider may process "
          "ordinary request data such as IP address, browser type, requested URL, timestamps and security logs.",
          "Purchases are handled by the merchant of record named at checkout, under its own privacy notice, "
          "including billing, payment method, tax, fraud signals, receipts, refunds, disputes and transaction "
          "records. The maker never receives or stores a complete card number.",
          "When you contact support, the maker receives what you include: your e-mail address, message, "
          "attachments and any diagnostics you choose to provide. E-mail runs on a hosted e-mail service, so remove "
          "secrets first. Nobody is named publicly, and no feedback, screenshot or testimonial is published "
          "without separate permission."},
         {}},
        {"6. Analytics and crash reports",
         {"The current release sends no product analytics and no automatic crash reports. Should that change, the "
          "feature would be off by default, ask for clear consent before sending anything, have an off switch in "
          "the application and be described in an updated policy before release. Velmo records no screen or "
          "activity replays that could capture secrets or configuration."},
         {}},
        {"7. Retention and deletion",
         {"You can ask for deletion of support information or other information the maker controls by e-mail to " +
          support + ". Information held only by an independent payment provider or another service must be "
          "requested from that provider."},
         {"Local information stays until you remove it. Settings \u2192 \u201CLeave Velmo\u201D restores connected "
          "clients before you delete the application.",
          "Deleting the application and ~/.corvane/ removes the data stored there; managed keyring items remain "
          "until you remove them in Velmo or in your keyring manager.",
          "Payment, tax, fraud and transaction records stay with the merchant of record as the law and its "
          "policies require.",
          "Support messages are kept only as long as reasonably needed to answer, to keep security and support "
          "history, and to meet legal duties."}},
        {"8. Security",
         {"Velmo uses the operating system's security facilities, the system keyring among them, and keeps what "
          "leaves the device small. No product can promise absolute security: keep your system and Velmo updated, "
          "review configuration previews, protect your user account and report suspected vulnerabilities "
          "privately."},
         {}},
        {"9. International processing and legal rights",
         {"Providers for hosting, payments, e-mail and updates may process information outside your country under "
          "their own terms.",
          "Depending on where you live, you may have rights to access, correct, delete, restrict or object to the "
          "processing of your information, or to complain to a data-protection authority. Exercise them by e-mail; "
          "the maker may need to verify the request."},
         {}},
        {"10. Children",
         {"Velmo is a professional developer tool not aimed at children. The maker does not knowingly collect "
          "personal information from children under 13, or under the minimum age the law sets."},
         {}},
        {"11. Changes",
         {"This policy may change with the application, its providers or the law. An update shows a new "
          "last-updated date, and material changes are pointed out on the website or in the release notes."},
         {}},
        {"12. Contact",
         {"Privacy, security, and data-rights requests: " + support,
          "Operator: an individual operator based in Lisbon, Portugal, working under the Marrowfield brand."},
         {}},
    };
    // The table is filled on the first call and then shared, so callers may keep the reference but
    // see no later change to the texts.
    return table;
}

// Either list of a section may be empty: the first section has items and no paragraphs, the other
// three have paragraphs and no items. Whoever shows them has to cope with both. "The same support
// address" in the third section refers to the one the introduction prints, as this table contains
// none.
const std::vector<LegalSection>& supportSections() {
    static const std::vector<LegalSection> table{
        {"Include with a request",
         {},
         {"The Velmo version and your distribution's version.",
          "The computer's model and processor, for example \u201CThinkPad X1 Carbon\u201D and \u201Cx86_64\u201D.",
          "A short description of what you expected and what happened.",
          "The steps that reproduce it and, where relevant, the name of the affected AI client.",
          "Redacted screenshots or diagnostics when they help."}},
        {"Protect sensitive information",
         {"Never send API keys, passwords, complete configuration files, payment-card details or card numbers, bank "
          "credentials or identity documents."},
         {}},
        {"Security reports",
         {"Use the same support address with the subject \u201CPrivate security report\u201D, and do not publish a "
          "suspected vulnerability before the maker has had a reasonable chance to investigate it."},
         {}},
        {"Purchases and refunds",
         {"For help with a purchase, give the purchaser's e-mail address and the transaction identifier, but never "
          "a complete card number. Sales are final and not refunded, except where the law requires it or the "
          "merchant of record approves."},
         {}},
    };
    return table;
}

// Covers only what holds for any build; the signature of the running one is told in the
// introduction. The web address is ordinary text within a paragraph, and nothing here marks it as
// a link.
const std::vector<LegalSection>& securitySections() {
    static const std::vector<LegalSection> table{
        {"The system keyring protects stored API keys",
         {"Values live in your login keyring, through the desktop's Secret Service. When access needs approval, "
          "the keyring's own dialog asks for its password, not Velmo.",
          "GNOME's guidance: https://help.gnome.org/users/seahorse/stable/"},
         {}},
        {"Raw values stay out of client configuration",
         {"Velmo puts keys in when it launches an MCP server, and writes a value only into a project \u201C.env\u201D "
          "file that you explicitly attached."},
         {}},
        {"No telemetry; provider checks are explicit",
         {"Velmo sends no analytics or crash reports, and \u201CCheck Key\u201D sends a key only to its own "
          "provider's official API to validate it."},
         {}},
    };
    return table;
}

} // namespace

// The values are given in the order symbol, title, subtitle. A value outside the enum gives an
// empty header.
Header header(LegalDocument document) {
    switch (document) {
    case LegalDocument::privacy:
        // The dates are fixed text. Section 11 of the policy says that an update shows a new
        // last-updated date, so a change to privacySections or to the privacy introduction belongs
        // together with a change here.
        return {"hand.raised.fill", "Privacy Policy", "Last updated 13 August 2026 \u00B7 Effective 31 July 2026"};
    case LegalDocument::support:
        return {"lifepreserver.fill", "Support Guide", "Local-first help and safe diagnostic guidance"};
    case LegalDocument::security:
        return {"lifepreserver.fill", "Security & Trust", "How this build is signed, and where your keys live"};
    }
    return {};
}

// Returns the opening paragraphs by value, one string for each, since two of the three documents
// put text into them that is not a plain literal. A value outside the enum gives no paragraphs.
std::vector<std::string> introduction(LegalDocument document) {
    switch (document) {
    case LegalDocument::privacy:
        return {"Velmo is offered by an individual operator based in Lisbon, Portugal, who works under the "
                "Marrowfield brand.",
                "Velmo is local-first: it needs no Velmo account, and the current release sends no product "
                "analytics, advertising data or automatic crash reports."};
    case LegalDocument::support:
        // The address is joined from the same constant the privacy policy uses, so the two
        // documents cannot name different ones.
        return {"Support email: " + support,
                "The maker aims to answer within two business days. This is a target, not a guaranteed service "
                "level."};
    case LegalDocument::security:
        // Asked for on each call rather than kept in a table, so the paragraph gives the signature
        // details as the service reports them at that moment.
        return {AppTrustService::currentSignature().detail(),
                "Velmo is local-first. Everything below describes the build running on this computer, not a promise "
                "about a server."};
    }
    return {};
}

// Returns a reference to one of the shared tables, so nothing is copied and the caller must not
// expect a list of its own.
const std::vector<LegalSection>& sections(LegalDocument document) {
    switch (document) {
    case LegalDocument::privacy:
        return privacySections();
    case LegalDocument::support:
        return supportSections();
    case LegalDocument::security:
        return securitySections();
    }
    // Reached only by a value outside the enum. Returning {} as the other two functions do would
    // bind the reference to a temporary that is gone on return, so an existing table has to stand
    // in.
    return privacySections();
}

} // namespace velmo::LegalDocumentContent
