// The save folder in the browser's IndexedDB (IDBFS), for the game's page.
//
// Before the game starts, the folder is mounted and filled from IndexedDB;
// the game is told where it is (--save-dir). After every frame that ran, the
// game calls Module.erSave.frame(): when a commit of the store wrote the
// folder since the last look, the folder is written back to IndexedDB. A
// write while one is in flight is folded into one more write after it. When
// the page is hidden or left, the folder is written back at once.
(function () {
  var SAVE_DIR = "/save";
  var state = { loaded: false, busy: false, again: false, seen: "", writes: 0, lastError: null };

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

  function persist() {
    if (state.busy) {
      state.again = true;
      return;
    }
    state.busy = true;
    FS.syncfs(false, function (err) {
      state.busy = false;
      state.writes++;
      if (err) {
        state.lastError = String(err);
        console.warn("save: cannot write to IndexedDB: " + err);
      }
      if (state.again) {
        state.again = false;
        persist();
      }
    });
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
      FS.syncfs(true, function (err) {
        if (err) console.warn("save: cannot read IndexedDB, starting empty: " + err);
        state.seen = signature();
        state.loaded = true;
        removeRunDependency("er-save");
      });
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
