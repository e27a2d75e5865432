// The browser build's store under Node.js: engine/internal/store_browser.js with the real SQLite
// store on Emscripten's IndexedDB file system, over an IndexedDB kept in memory (fake-indexeddb).
// Each instance of the module (store_probe.cpp) is one tab; a tab "closed" lets go of its lock and
// is never called again, and the next one reads whatever the browser's storage holds then.
//   node --no-experimental-fetch store_test.js build/web/tests/web/store_probe.js
"use strict";
const path = require("path");
require(path.join(__dirname, "node_modules/fake-indexeddb/auto"));
const assert = require("assert/strict");
const StoreProbe = require(path.resolve(process.argv[2]));
process.setMaxListeners(0);  // each module instance listens on the process

// --- The Web Locks API of a browser, one lock manager for all tabs --------------------------

class Locks {
    constructor() {
        this.holder = new Map();  // name -> tab
        this.queue = [];  // {name, tab, grant, signal}
    }
    navigatorOf(tab) {
        return {
            locks: {
                request: (name, opts, cb) => this.request(tab, name, opts, cb),
            },
        };
    }
    request(tab, name, opts, cb) {
        return new Promise((resolve, reject) => {
            const grant = () => {
                this.holder.set(name, tab);
                Promise.resolve(cb({ name })).then(() => this.release(name, tab), () => this.release(name, tab));
                resolve();
            };
            if (!this.holder.has(name)) return grant();
            if (opts.ifAvailable) return Promise.resolve(cb(null)).then(resolve, reject);
            const waiting = { name, tab, grant };
            this.queue.push(waiting);
            if (opts.signal)
                opts.signal.addEventListener("abort", () => {
                    const i = this.queue.indexOf(waiting);
                    if (i < 0) return;
                    this.queue.splice(i, 1);
                    reject(new DOMException("aborted", "AbortError"));
                });
        });
    }
    release(name, tab) {
        if (this.holder.get(name) !== tab) return;
        this.holder.delete(name);
        const next = this.queue.findIndex((w) => w.name === name && !w.tab.closed);
        if (next >= 0) this.queue.splice(next, 1)[0].grant();
    }
    close(tab) {
        tab.closed = true;
        for (const [name, holder] of [...this.holder]) if (holder === tab) this.release(name, tab);
    }
}

// --- Tabs ---------------------------------------------------------------------------------

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function until(what, test, ms = 5000) {
    const end = Date.now() + ms;
    while (!test()) {
        if (Date.now() > end) throw new Error("timed out waiting for " + what);
        await sleep(5);
    }
}

/// One tab of the game: the module started, its store opened in the page's folder.
async function openTab(env, { navigator } = {}) {
    const tab = { closed: false, notices: [], log: [], channels: [] };
    const nav = navigator !== undefined ? navigator : env.locks.navigatorOf(tab);
    // The tab's channels, closed with it as a browser closes a tab's.
    class TabChannel extends BroadcastChannel {
        constructor(name) {
            super(name);
            tab.channels.push(this);
        }
    }
    tab.m = await StoreProbe({
        spStorageTest: { navigator: nav, BroadcastChannel: TabChannel },
        spNotice: (text) => tab.notices.push(text),
        print: (l) => tab.log.push(l),
        printErr: (l) => tab.log.push(l),
    });
    const call = (name, ret, types, args) => tab.m.ccall(name, ret, types, args);
    tab.state = () => tab.m.spStorage.state;
    tab.save = (key, value) => call("probe_save", null, ["string", "number"], [key, value]);
    tab.erase = () => call("probe_erase", null, [], []);
    tab.get = (key) => call("probe_get", "number", ["string"], [key]);
    tab.pending = () => call("probe_pending", "number", [], []) === 1;
    tab.healthy = () => call("probe_healthy", "number", [], []) === 1;
    tab.persistent = () => call("probe_persistent", "number", [], []) === 1;
    // Waits, as "Story saved" does, until the save is in the browser's storage.
    tab.saved = () => until("the save to land", () => !tab.pending());
    tab.close = () => {
        env.locks.close(tab);
        for (const c of tab.channels) c.close();
    };
    env.tabs.push(tab);
    return tab;
}

let current = null;  // the case's browser: its tabs are closed when the case ends

async function freshBrowser() {
    // A new, empty IndexedDB for each case.
    const { IDBFactory } = require(path.join(__dirname, "node_modules/fake-indexeddb"));
    globalThis.indexedDB = new IDBFactory();
    return (current = { locks: new Locks(), tabs: [] });
}

const cases = [];
const test = (name, fn) => cases.push({ name, fn });

// --- The saved story across tabs ------------------------------------------------------------

test("a save is pending until it is in the browser's storage, and the next tab reads it", async () => {
    const env = await freshBrowser();
    const a = await openTab(env);
    assert.equal(a.state(), "ours");
    assert.equal(a.get("dv_lbig"), -1);
    a.save("dv_lbig", 2);
    assert.ok(a.pending(), "the notice would show before the save is kept");
    await a.saved();
    assert.ok(a.healthy());
    a.close();  // closed the moment the notice shows: nothing after it runs
    const b = await openTab(env);
    assert.equal(b.state(), "ours");
    assert.equal(b.get("dv_lbig"), 2);
    assert.equal(b.get("dv_check"), 2);
    assert.deepEqual(a.notices.concat(b.notices), []);
});

test("saves asked while one is being written all land, the last one last", async () => {
    const env = await freshBrowser();
    const a = await openTab(env);
    // Saves while the first write runs, one turn of the event loop apart, until it has landed:
    // some come after it has read the file and must be written by another.
    let v = 0;
    do {
        a.save("dv_dudi", ++v);
        await new Promise((r) => setImmediate(r));
    } while (a.pending() && v < 200);
    await a.saved();
    a.close();
    const b = await openTab(env);
    assert.ok(v > 1, "the first write landed before a second save could be made");
    assert.equal(b.get("dv_dudi"), v);
    assert.equal(b.get("dv_check"), v);
});

// The file system copies a file only when its time differs from the stored copy's, in whole
// milliseconds: saves in one millisecond must not be skipped.
test("two saves in the same millisecond both reach the storage", async () => {
    const env = await freshBrowser();
    const realNow = Date.now;
    const frozen = realNow();
    Date.now = () => frozen;
    try {
        const a = await openTab(env);
        a.save("dv_vadi", 1);
        await a.saved();
        a.save("dv_vadi", 2);
        await a.saved();
        a.close();
        const b = await openTab(env);
        assert.equal(b.get("dv_vadi"), 2);
    } finally {
        Date.now = realNow;
    }
});

test("the credits' erasure is kept like a save", async () => {
    const env = await freshBrowser();
    const a = await openTab(env);
    a.save("dv_lbig", 2);
    await a.saved();
    a.erase();
    assert.ok(a.pending());
    await a.saved();
    a.close();
    const b = await openTab(env);
    assert.equal(b.get("dv_lbig"), -1);
    assert.equal(b.get("dv_check"), -1);
});

// --- Two tabs ---------------------------------------------------------------------------------

const otherTabNotice = /open in another tab: this one plays on without saving/;

for (const [how, withLocks] of [
    ["with Web Locks", true],
    ["with only a BroadcastChannel", false],
]) {
    test("a second tab " + how + " says so, plays without saving and leaves the story alone", async () => {
        const env = await freshBrowser();
        const nav = withLocks ? undefined : {};
        const a = await openTab(env, { navigator: nav });
        a.save("dv_lbig", 1);
        await a.saved();
        const b = await openTab(env, { navigator: nav });
        assert.equal(b.state(), "other-tab");
        assert.equal(b.notices.length, 1);
        assert.match(b.notices[0], otherTabNotice);
        assert.ok(!b.persistent());
        assert.equal(b.get("dv_lbig"), -1, "the second tab starts as a second copy does: no saved story");
        b.save("dv_lbig", 2);  // plays on in memory
        assert.ok(!b.pending());
        assert.equal(b.get("dv_lbig"), 2);
        a.save("dv_pman", 2);  // the first goes on saving
        await a.saved();
        a.close();
        b.close();
        const c = await openTab(env, { navigator: nav });
        assert.equal(c.state(), "ours");
        assert.equal(c.get("dv_lbig"), 1, "the second tab's play is not the saved story");
        assert.equal(c.get("dv_pman"), 2);
    });
}

// A reload: the old page lets go of its lock a moment after the new one asks.
test("a reloaded tab waits for its old page's lock and keeps saving", async () => {
    const env = await freshBrowser();
    const a = await openTab(env);
    a.save("dv_sim", 2);
    await a.saved();
    setTimeout(() => a.close(), 300);
    const b = await openTab(env);
    assert.equal(b.state(), "ours");
    assert.equal(b.get("dv_sim"), 2);
    assert.deepEqual(b.notices, []);
});

// --- The browser refuses ------------------------------------------------------------------------

const refusedNotice = /does not keep the saved story.*plays on, but progress is not saved/;

async function withIndexedDB(replacement, fn) {
    const saved = Object.getOwnPropertyDescriptor(globalThis, "indexedDB");
    Object.defineProperty(globalThis, "indexedDB", { value: replacement, configurable: true, writable: true });
    try {
        await fn();
    } finally {
        Object.defineProperty(globalThis, "indexedDB", saved);
    }
}

const refusingOpen = {
    open() {
        const req = {};
        setTimeout(() => {
            req.error = new DOMException("private mode", "InvalidStateError");
            if (req.onerror) req.onerror({ preventDefault() {} });
        }, 0);
        return req;
    },
};

for (const [how, replacement] of [
    ["no IndexedDB at all", undefined],
    ["an IndexedDB that refuses to open (private mode)", refusingOpen],
]) {
    test("storage refused, " + how + ": one notice, and the game plays on in memory", async () => {
        const env = await freshBrowser();
        await withIndexedDB(replacement, async () => {
            const a = await openTab(env);
            assert.equal(a.state(), "refused");
            assert.equal(a.notices.length, 1);
            assert.match(a.notices[0], refusedNotice);
            assert.ok(!a.persistent());
            a.save("dv_lbig", 2);
            a.save("dv_dudi", 2);
            assert.ok(!a.pending(), "the notice must not wait for a write that is never made");
            assert.equal(a.get("dv_lbig"), 2);
            assert.equal(a.notices.length, 1);
        });
    });
}

// The storage full in the middle of play: the story is kept in memory, said once, written again
// at the next save once there is room; the storage holds the last whole save until then.
test("a save the storage refuses is said once, the older save stays whole, and the next save lands", async () => {
    const env = await freshBrowser();
    const a = await openTab(env);
    a.save("dv_nazm", 1);
    await a.saved();

    const { IDBObjectStore: Store } = require(path.join(__dirname, "node_modules/fake-indexeddb"));
    const put = Store.prototype.put;
    Store.prototype.put = function () {
        throw new DOMException("the quota is used up", "QuotaExceededError");
    };
    try {
        a.save("dv_nazm", 2);
        await a.saved();
        assert.ok(!a.healthy());
        a.save("dv_nazm", 3);
        await a.saved();
        assert.equal(a.notices.length, 1);
        assert.match(a.notices[0], refusedNotice);
        assert.equal(a.get("dv_nazm"), 3);
        const peek = await openTab(env, { navigator: {} });  // no lock asked: a look at the storage
        assert.equal(peek.get("dv_nazm"), 1, "the storage holds the last save it took, whole");
        assert.equal(peek.get("dv_check"), 1);
    } finally {
        Store.prototype.put = put;
    }
    a.save("dv_nazm", 4);
    await a.saved();
    assert.ok(a.healthy());
    a.close();
    const b = await openTab(env);
    assert.equal(b.get("dv_nazm"), 4);
    assert.equal(b.get("dv_check"), 4);
});

(async () => {
    let failed = 0;
    for (const c of cases) {
        try {
            await c.fn();
            console.log("ok    " + c.name);
        } catch (e) {
            ++failed;
            console.log("FAIL  " + c.name + "\n      " + (e && e.stack ? e.stack : e));
        }
        if (current) for (const tab of current.tabs) tab.close();
    }
    console.log(failed ? failed + " of " + cases.length + " failed" : "all passed");
    process.exit(failed ? 1 : 0);
})();
