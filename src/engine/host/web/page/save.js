// The save folder in the browser's IndexedDB (IDBFS), for the game's page.
//
// Before the game starts, the folder is mounted and filled from IndexedDB;
// the game is told where it is (--save-dir). After every frame that ran, the
// game calls Module.erSave.frame(): when a commit of the store wrote the
// folder since the last look, the folder is written back to IndexedDB. A
// write while one is in flight is folded into one more write after it. When
// the page is hidden or left, the folder is written back at once.
//
// A write that fails, or does not finish within WRITE_LIMIT_MS, leaves what
// IndexedDB held as it was (one transaction writes the whole folder) and is
// tried again later, after a pause that grows up to RETRY_MAX_MS. The game
// asks status() after its frames and shows the save's notices from it:
// 0 writing works (or has not been tried), 1 IndexedDB cannot be opened, 2 it
// is full. When reading the save failed at start, nothing is written until
// IndexedDB opens again and holds no save of its own, so that a save the page
// could not read is never written over.
(function () {
  var SAVE_DIR = "/save";
  var DB_NAME = SAVE_DIR; // IDBFS names its database after the mount point
  var WRITE_LIMIT_MS = 5000;
  var RETRY_FIRST_MS = 1000;
  var RETRY_MAX_MS = 8000;
  var state = {
    loaded: false, readFailed: false, busy: false, again: false, seen: "", writes: 0, failures: 0,
    lastError: null, status: 0, retryMs: 0, retryTimer: null,
  };

  // What the folder holds: each file's name, size and time of last change.
  // MEMFS stamps a file on every write, in milliseconds; the game looks once
  // per animation frame, so two writes never share a look's stamp.
  function signature() {
    var node;
    try {
      node = FS.lookupPath(SAVE_DIR).node;
    } catch (e) {
      return "";
    }
    var names = Object.keys(node.contents).sort();
    var parts = [];
    for (var i = 0; i < names.length; i++) {
      var f = node.contents[names[i]];
      parts.push(names[i] + ":" + (f.usedBytes || 0) + ":" + f.timestamp);
    }
    return parts.join(";");
  }

  function isQuota(err) {
    var s = String((err && (err.name || err.message)) || err);
    return /quota/i.test(s) || (err && err.target && err.target.error && /quota/i.test(err.target.error.name));
  }

  // A write that did not finish in time: full when the origin's storage is
  // (nearly) used up, otherwise IndexedDB is not answering.
  function classifyTimeout(done) {
    if (!navigator.storage || !navigator.storage.estimate) return done(1);
    navigator.storage.estimate().then(function (e) {
      done(e.quota && e.quota - (e.usage || 0) < 1024 * 1024 ? 2 : 1);
    }, function () { done(1); });
  }

  function succeeded() {
    state.failures = 0;
    state.retryMs = 0;
    state.status = 0;
  }

  function failed(status, err) {
    state.failures++;
    state.lastError = String(err);
    state.status = status;
    state.retryMs = Math.min(RETRY_MAX_MS, state.retryMs ? state.retryMs * 2 : RETRY_FIRST_MS);
    if (state.failures === 1) console.log("save: cannot write to IndexedDB (" + err + "); trying again");
    if (!state.retryTimer) {
      state.retryTimer = setTimeout(function () {
        state.retryTimer = null;
        persist();
      }, state.retryMs);
    }
  }

  // Whether IndexedDB opens and holds no save: then a folder that could not
  // be read at start may be written.
  function probeEmpty(done) {
    var req;
    try {
      req = indexedDB.open(DB_NAME);
    } catch (e) {
      return done(false, e);
    }
    req.onerror = function () { done(false, req.error); };
    req.onsuccess = function () {
      var db = req.result;
      try {
        if (!db.objectStoreNames.contains("FILE_DATA")) {
          db.close();
          return done(true);
        }
        var count = db.transaction(["FILE_DATA"], "readonly").objectStore("FILE_DATA").count();
        count.onsuccess = function () {
          db.close();
          // Only the folder's own entry: no file was ever saved.
          done(count.result <= 1);
        };
        count.onerror = function () {
          db.close();
          done(false, count.error);
        };
      } catch (e) {
        db.close();
        done(false, e);
      }
    };
  }

  function write() {
    state.busy = true;
    var settled = false;
    function finish(err) {
      if (settled) return;
      settled = true;
      clearTimeout(timer);
      state.busy = false;
      state.writes++;
      if (!err) {
        succeeded();
      } else if (err === "timeout") {
        classifyTimeout(function (status) { failed(status, "no answer within " + WRITE_LIMIT_MS + " ms"); });
      } else {
        failed(isQuota(err) ? 2 : 1, err);
      }
      if (state.again) {
        state.again = false;
        persist();
      }
    }
    var timer = setTimeout(function () { finish("timeout"); }, WRITE_LIMIT_MS);
    try {
      // A write that ran out of time and answers later was counted then.
      FS.syncfs(false, function (err) { finish(err || null); });
    } catch (e) {
      finish(e);
    }
  }

  function persist() {
    if (!state.loaded) return;
    if (state.busy) {
      state.again = true;
      return;
    }
    if (state.retryTimer) {
      // A failed write waits for its pause; the retry writes everything.
      return;
    }
    if (state.readFailed) {
      state.busy = true;
      probeEmpty(function (empty, err) {
        state.busy = false;
        if (!empty) {
          failed(1, err || "a save this page could not read is there");
          return;
        }
        state.readFailed = false;
        persist();
      });
      return;
    }
    write();
  }

  Module.erSave = {
    dir: SAVE_DIR,
    state: state,
    frame: function () {
      var s = signature();
      if (s !== state.seen) {
        state.seen = s;
        persist();
      }
    },
    persist: persist,
    status: function () { return state.status; },
    // The folder's files and their sizes (for tests and a look from the
    // browser's console).
    files: function () {
      try {
        var node = FS.lookupPath(SAVE_DIR).node;
        return Object.keys(node.contents).sort().map(function (n) {
          return n + " " + (node.contents[n].usedBytes || 0);
        });
      } catch (e) {
        return [];
      }
    },
  };

  Module.arguments = (Module.arguments || []).concat(["--save-dir", SAVE_DIR]);
  Module.preRun = (Module.preRun || []).concat([
    function () {
      FS.mkdir(SAVE_DIR);
      FS.mount(IDBFS, {}, SAVE_DIR);
      addRunDependency("er-save");
      var answered = false;
      function loaded(err) {
        if (answered) return;
        answered = true;
        if (err) {
          console.log("save: cannot read IndexedDB, starting empty: " + err);
          state.readFailed = true;
          state.status = 1;
        }
        state.seen = signature();
        state.loaded = true;
        removeRunDependency("er-save");
      }
      // IndexedDB that never answers must not hold the game back.
      setTimeout(function () { loaded("no answer within " + WRITE_LIMIT_MS + " ms"); }, WRITE_LIMIT_MS);
      try {
        FS.syncfs(true, function (err) { loaded(err); });
      } catch (e) {
        loaded(e);
      }
    },
  ]);

  // Never before the folder was read back: that would write an empty
  // folder over the save.
  function flush() {
    if (state.loaded) {
      state.seen = signature();
      persist();
    }
  }
  document.addEventListener("visibilitychange", function () {
    if (document.visibilityState === "hidden") flush();
  });
  window.addEventListener("pagehide", flush);
})();
