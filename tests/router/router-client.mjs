// Drives the router with the official TypeScript SDK client over stdio,
// and the first managed server directly, and prints what both returned as
// one JSON object. Arguments: the router executable, the HOME to give it,
// the node_modules folder of tests/peers, and the direct server's script.
const [router, home, modules, everything] = process.argv.slice(2);
const sdk = `${modules}/@modelcontextprotocol/sdk/dist/esm/client`;
const { Client } = await import(`${sdk}/index.js`);
const { StdioClientTransport } = await import(`${sdk}/stdio.js`);

async function connected(command, args, env) {
  const client = new Client({ name: "velmo-e2e-client", version: "1.0.0" });
  await client.connect(new StdioClientTransport({ command, args, env, stderr: "ignore" }));
  return client;
}

const environment = { ...process.env, HOME: home };
const routed = await connected(router, ["--router"], environment);
const direct = await connected(process.execPath, [everything, "stdio"], environment);
const message = { message: "routed hello" };
const report = {
  serverVersion: routed.getServerVersion(),
  tools: (await routed.listTools()).tools,
  search: await routed.callTool({ name: "search_tools", arguments: { query: "echo" } }),
  executeA: await routed.callTool({
    name: "execute_tool",
    arguments: { server: "everything-a", tool: "echo", arguments: message },
  }),
  executeB: await routed.callTool({
    name: "execute_tool",
    arguments: { server: "Everything-B", tool: "echo", arguments: message },
  }),
  direct: await direct.callTool({ name: "echo", arguments: message }),
};
await routed.close();
await direct.close();
process.stdout.write(JSON.stringify(report));
