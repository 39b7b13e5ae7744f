// The road to the game: every request is one posted JSON text {"id", "data": {"to", "cmd", ...}} and
// every answer comes back as next(id[, value]). A failed request answers { err: "..." }; the promise
// then rejects with that text.
(function () {
  const pending = new Map();
  let lastId = 0;

  function call(to, cmd, args) {
    const id = ++lastId;
    return new Promise((resolve, reject) => {
      pending.set(id, { resolve, reject });
      bridge.post(JSON.stringify({ id: id, data: Object.assign({ to: to, cmd: cmd }, args || {}) }));
    });
  }

  globalThis.next = function (id, value) {
    const p = pending.get(id);
    if (!p) return;
    pending.delete(id);
    if (value && typeof value === "object" && typeof value.err === "string") p.reject(new Error(value.err));
    else p.resolve(value);
  };

  const wait = (seconds) => call("Script", "WaitForSeconds", { seconds: seconds });
  let linesSaid = 0;  // the lines the characters spoke, for the journey's log

  globalThis.Game = Object.freeze({
    call: call,
    wait: wait,
    pendingCount: () => pending.size,
    load: (key) => call("SaveData", "Load", { key: key }),
    save: (key, value) => call("SaveData", "Save", { key: key, value: value }),
    wipeOut: () => call("Wipe", "Out", {}),
    wipeIn: () => call("Wipe", "In", {}),
    say: (actor, msg) => (++linesSaid, call(actor, "Text", { msg: msg, noWait: false })),
    // A line left floating on screen while the story goes on, until the balloons are closed.
    mutter: (actor, msg) => (++linesSaid, call(actor, "Text", { msg: msg, noWait: true })),
    linesSaid: () => linesSaid,
    closeBalloons: () => call("@Balloon", "Close", {}),
    trigger: (message) => call("Application", "SendTrigger", { message: message }),
  });
})();
