#pragma once

#include <QLoggingCategory>
#include <string>

namespace velmo {

// The servers screens' log, category "velmo.servers": debug messages only,
// off unless QT_LOGGING_RULES turns them on ("velmo.servers.debug=true"), as
// the smoke test does to see from outside what the inspector shows.
Q_DECLARE_LOGGING_CATEGORY(serversLog)

namespace ServersLog {

// `Inspector shows "files": npx files (1 tool: echo)`; the launch line as
// drawn, credentials masked.
void inspectorShows(const std::string& summary);

// "Servers page shows 2 MCP servers", when the page is made.
void pageShows(const std::string& countText);

} // namespace ServersLog

} // namespace velmo
