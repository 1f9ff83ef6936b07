// Preloaded into the Node test peers (node --require): every server they
// start drops connections that do not come from this computer, and when
// VELMO_TEST_PORT_FILE is set the port of the first one is written there
// (through a rename, so a reader never sees half of it). The listening
// address itself is left alone: some peers read their port synchronously
// after listen(), which a host name would turn into a lookup.
"use strict";
const fs = require("fs");
const net = require("net");

const listen = net.Server.prototype.listen;
let announced = false;

function fromThisComputer(address) {
  return typeof address === "string" &&
    (address === "::1" || address.startsWith("127.") || address.startsWith("::ffff:127."));
}

net.Server.prototype.listen = function (...args) {
  this.on("connection", (socket) => {
    if (!fromThisComputer(socket.remoteAddress)) socket.destroy();
  });
  this.once("listening", () => {
    const file = process.env.VELMO_TEST_PORT_FILE;
    if (!file || announced) return;
    announced = true;
    fs.writeFileSync(file + ".partial", String(this.address().port));
    fs.renameSync(file + ".partial", file);
  });
  return listen.apply(this, args);
};
