// The page's sound beside the game's mixer (host/web_audio.hpp).
//
// Music loops play through the browser's own audio: each file is decoded
// once and looped by the browser, which costs far less than mixing it in the
// game's code. The audio starts with the player's first touch (a browser lets
// a page make sound only then); a loop asked for before it, or before its
// file has arrived (music the page fetches after start-up), starts then.
// Loops start and stop with a short fade, as the mixer's do.
//
// The mixer (SDL's audio) makes the sound effects. Its processing runs only
// while an effect plays: the game says when none does (effectsIdle), and a
// new effect wakes it (wakeEffects).
//
// While the page is hidden every sound is suspended; shown again, it goes on
// where it stood (setVisible).
(function () {
  var FADE_S = 0.06;
  var IDLE_REST_MS = 500; // the mixer rests after this long with no effect playing
  var ctx = null;
  var visible = document.visibilityState !== "hidden";
  var buffers = {}; // path -> AudioBuffer, or a promise of one
  var loops = {}; // player -> { path, source, gain }
  var waiting = {}; // path -> true while its file has not arrived
  var idleSince = 0;

  function sdlContext() {
    return Module.SDL2 && Module.SDL2.audioContext;
  }

  function start() {
    if (ctx) return;
    var Ctx = window.AudioContext || window.webkitAudioContext;
    if (!Ctx) return;
    // Long buffers: the music needs no quick answer, and they cost the browser less.
    ctx = new Ctx({ latencyHint: "playback" });
    if (!visible) ctx.suspend();
    for (var p in loops) begin(p);
  }
  // The first touch, click or key: sound may start now.
  ["pointerup", "touchend", "mousedown", "keydown"].forEach(function (t) {
    window.addEventListener(t, function () {
      start();
      if (ctx && ctx.state === "suspended" && visible) ctx.resume();
    }, { capture: true, passive: true });
  });

  function decoded(path) {
    if (buffers[path]) return buffers[path];
    var bytes;
    try {
      bytes = FS.readFile(path);
    } catch (e) {
      bytes = null;
    }
    if (!bytes || !bytes.length) {
      waiting[path] = true;
      return null;
    }
    buffers[path] = ctx.decodeAudioData(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.length))
      .then(function (b) { buffers[path] = b; return b; },
            function (e) { console.log("music: cannot decode " + path + ": " + e); delete buffers[path]; return null; });
    return buffers[path];
  }

  function begin(player) {
    var l = loops[player];
    if (!l || l.source || !ctx) return;
    var b = decoded(l.path);
    if (!b) return;
    Promise.resolve(b).then(function (buffer) {
      if (!buffer || loops[player] !== l || l.source) return;
      var source = ctx.createBufferSource();
      source.buffer = buffer;
      source.loop = true;
      var gain = ctx.createGain();
      gain.gain.setValueAtTime(0, ctx.currentTime);
      gain.gain.linearRampToValueAtTime(1, ctx.currentTime + FADE_S);
      source.connect(gain).connect(ctx.destination);
      source.start();
      l.source = source;
      l.gain = gain;
    });
  }

  function end(l) {
    if (!l.source || !ctx) return;
    var t = ctx.currentTime;
    l.gain.gain.cancelScheduledValues(t);
    l.gain.gain.setValueAtTime(l.gain.gain.value, t);
    l.gain.gain.linearRampToValueAtTime(0, t + FADE_S);
    l.source.stop(t + FADE_S);
    l.source = null;
  }

  Module.erMusic = {
    loop: function (player, path) {
      if (loops[player]) end(loops[player]);
      loops[player] = { path: path, source: null, gain: null };
      begin(player);
    },
    stop: function (player) {
      var l = loops[player];
      if (!l) return;
      end(l);
      delete loops[player];
    },
    // A file fetched after start-up is in the game's folder now.
    fileArrived: function (path) {
      if (!waiting[path]) return;
      delete waiting[path];
      for (var p in loops) if (loops[p].path === path) begin(p);
    },
    wakeEffects: function () {
      idleSince = 0;
      var c = sdlContext();
      if (c && c.state === "suspended" && visible) c.resume();
    },
    effectsIdle: function () {
      var now = performance.now();
      if (!idleSince) idleSince = now;
      var c = sdlContext();
      if (c && c.state === "running" && now - idleSince > IDLE_REST_MS) c.suspend();
    },
    setVisible: function (shown) {
      visible = shown;
      var c = sdlContext();
      if (!shown) {
        if (ctx) ctx.suspend();
        if (c) c.suspend();
      } else {
        if (ctx) ctx.resume();
        // The mixer wakes with the next effect.
        idleSince = 0;
        if (c) c.resume();
      }
    },
    // For tests: the state of each audio context ("none" before the first touch).
    states: function () {
      var c = sdlContext();
      return { music: ctx ? ctx.state : "none", effects: c ? c.state : "none",
               playing: Object.keys(loops).filter(function (p) { return !!loops[p].source; }).length };
    },
  };
})();
