// Starts one entry of a client file exactly as written, as an AI client
// built on the official TypeScript SDK does: its command, its args, and the
// SDK's default environment with the entry's env on top. Calls each tool
// given, in order, and prints the results (or the failure) and the entry's
// standard error as one JSON object.
// Arguments: the node_modules folder of tests/peers, the client file, the
// member holding its servers, the entry's name, then one JSON array of
// [tool, arguments] pairs.
const [modules, file, member, name, calls] = process.argv.slice(2);
const sdk = `${modules}/@modelcontextprotocol/sdk/dist/esm/client`;
const { Client } = await import(`${sdk}/index.js`);
const { StdioClientTransport } = await import(`${sdk}/stdio.js`);
const { readFileSync } = await import("node:fs");

const entry = JSON.parse(readFileSync(file, "utf8"))[member][name];
const client = new Client({ name: "velmo-entry-client", version: "1.0.0" });
const stderr = [];
const transport = new StdioClientTransport({ command: entry.command, args: entry.args, env: entry.env, stderr: "pipe" });
transport.stderr?.on("data", (chunk) => stderr.push(chunk.toString()));
const report = { results: [] };
try {
  await client.connect(transport);
  for (const [tool, args] of JSON.parse(calls)) report.results.push(await client.callTool({ name: tool, arguments: args }));
  await client.close();
} catch (error) {
  report.error = String(error);
}
report.stderr = stderr.join("");
process.stdout.write(JSON.stringify(report));
