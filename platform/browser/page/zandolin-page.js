// The page around the game: starting runs, the canvas, text, sound, the
// player's folders kept in IndexedDB, replays in and recordings out, touch
// controls, and the messages a player needs when something is wrong.
//
// Query: ?classic=1 starts the classic game, ?touch=1 shows the touch
// controls on any screen, ?test=1 starts nothing (a test drives the page
// through Module.zandolinPage).

var Module = typeof Module !== "undefined" ? Module : {};

(function () {
  "use strict";
  const params = new URLSearchParams(location.search);
  const testing = params.get("test") === "1";
  const home = "/home/web_user";
  const replaysFolder = home + "/.local/share/zandolin/replays";
  const loadedReplay = "/tmp/loaded.replay";
  const page = { shown: 0, firstShownAt: null, runs: [], messages: [], running: false };
  Module.zandolinPage = page;
  const $ = (id) => document.getElementById(id);

  // ---- messages ---------------------------------------------------------
  page.say = function (text) {
    page.messages.push(text);
    const m = $("message");
    if (m) {
      m.textContent = text;
      m.title = text;
    }
  };
  // The program's complaints are the player's messages; they are not the
  // page's errors.
  Module.print = (text) => console.log(text);
  Module.printErr = function (text) {
    console.log(text);
    // A track asked for before the page has fetched it is not the player's
    // concern: it starts when it arrives.
    const early = !musicFetched && /^zandolin: (?:.*?)music[\\/]([^:\\/]+): cannot be opened or read; it stays silent$/.exec(text);
    if (early) {
      page.sound.later(early[1]);
      return;
    }
    if (/^zandolin: /.test(text)) page.say(text.replace(/^zandolin: /, ""));
  };

  const exitMessages = {
    1: "The game stopped with a message (see above).",
    2: "That file could not be played: it is not a replay this version can read.",
    3: "A picture or the drawing failed; the game stopped.",
  };

  // ---- runs -------------------------------------------------------------
  const queue = [];
  page.nextRun = function () {
    if (queue.length === 0) return null;
    const run = queue.shift();
    Module.zandolinSpeed = run.speed || 1;
    page.running = true;
    return run.args;
  };
  page.runEnded = function (status) {
    page.running = false;
    page.runs.push(status);
    if (status !== 0 && page.messages.length === 0) page.say(exitMessages[status] || "The game ended (" + status + ").");
    page.sync();
  };
  // Starts a run with these options (those of the desktop program), ending
  // the one that plays first.
  page.start = function (args, speed) {
    page.messages = [];
    queue.length = 0;
    queue.push({ args: ["--data", "/data"].concat(args || []), speed: speed || 1 });
    if (page.running && Module._zandolin_page_close) Module._zandolin_page_close();
    const c = $("screen");
    if (c) c.focus();
  };

  // ---- the picture ----------------------------------------------------------
  let context = null;
  let image = null;
  page.show = function (rgba, w, h) {
    const c = $("screen");
    if (!c) return;
    if (!context) context = c.getContext("2d");
    if (!image || image.width !== w || image.height !== h) image = context.createImageData(w, h);
    image.data.set(rgba);
    context.putImageData(image, 0, 0);
    page.shown++;
    if (page.firstShownAt === null) page.firstShownAt = performance.now();
  };
  function fit() {
    const c = $("screen");
    if (!c) return;
    const touch = document.body.classList.contains("touch");
    const stage = $("stage").getBoundingClientRect();
    // The touch controls sit in the margins beside the picture, never on it.
    const margin = touch ? 170 : 0;
    const scale = Math.min((stage.width - 2 * margin) / 800, stage.height / 600);
    // Whole multiples while they fit, as the desktop's window does.
    const s = scale >= 1 ? Math.floor(scale) : Math.max(scale, 0.25);
    c.style.width = Math.round(800 * s) + "px";
    c.style.height = Math.round(600 * s) + "px";
  }

  // ---- text -------------------------------------------------------------
  let writer = null;
  function fontOf(px) {
    return px + 'px "IPAPGothic", "IPA P Gothic", "Noto Sans CJK JP", "Noto Sans", "DejaVu Sans", sans-serif';
  }
  page.textWidth = function (text, px) {
    if (!writer) writer = document.createElement("canvas").getContext("2d", { willReadFrequently: true });
    writer.font = fontOf(px);
    return Math.ceil(writer.measureText(text).width);
  };
  page.writeText = function (text, px, r, g, b, a) {
    const w = page.textWidth(text, px);
    const h = Math.ceil(px * 1.25);
    if (w <= 0) return null;
    const canvas = writer.canvas;
    if (canvas.width < w || canvas.height < h) {
      canvas.width = Math.max(canvas.width, w);
      canvas.height = Math.max(canvas.height, h);
    }
    writer.clearRect(0, 0, w, h);
    writer.font = fontOf(px);
    writer.textBaseline = "top";
    writer.fillStyle = "rgba(" + r + "," + g + "," + b + "," + a / 255 + ")";
    writer.fillText(text, 0, Math.round(px * 0.1));
    return writer.getImageData(0, 0, w, h);
  };

  // ---- sound ------------------------------------------------------------
  page.sound = (function () {
    let ctx = null;
    let effects = null;
    let music = null;
    const buffers = new Map();
    const playing = new Map();
    let track = null;
    let trackSource = null;
    let trackStarted = 0;
    let trackWanted = false;
    let paused = false;
    // The track the game asked for before the page had fetched it: the game
    // took it for silent and asks no more, so the page plays it, as the game
    // would have, once it is there (unless the game has moved on).
    let later = null;
    function gain(percent, muted) {
      return muted ? 0 : Math.max(0, Math.min(100, percent)) / 100;
    }
    function startTrack() {
      if (!ctx || !track || !trackWanted || trackSource) return;
      trackSource = ctx.createBufferSource();
      trackSource.buffer = track;
      trackSource.loop = true;
      trackSource.connect(music);
      trackSource.start();
      trackStarted = ctx.currentTime;
    }
    function stopTrack() {
      if (trackSource) {
        try { trackSource.stop(); } catch (e) { /* already stopped */ }
        trackSource.disconnect();
        trackSource = null;
      }
    }
    function stopSlot(slot) {
      const s = playing.get(slot);
      if (s) {
        try { s.stop(); } catch (e) { /* already stopped */ }
        playing.delete(slot);
      }
    }
    // Browsers let a page sound only after the player touched it.
    function wake() {
      if (ctx && ctx.state === "suspended" && !paused) ctx.resume().catch(() => {});
    }
    addEventListener("keydown", wake, true);
    addEventListener("pointerdown", wake, true);
    addEventListener("touchstart", wake, true);
    const calls = {
      open() {
        const Context = window.AudioContext || window.webkitAudioContext;
        if (!Context) return 0;
        if (!ctx) {
          ctx = new Context();
          effects = ctx.createGain();
          effects.connect(ctx.destination);
          music = ctx.createGain();
          music.connect(ctx.destination);
        }
        return 1;
      },
      reset() {
        for (const slot of playing.keys()) stopSlot(slot);
        buffers.clear();
        stopTrack();
        track = null;
        trackWanted = false;
        return 1;
      },
      load(slot, channels, rate, bits, data) {
        if (!ctx) return 0;
        const bytes = bits / 8;
        const frames = Math.floor(data.length / (bytes * channels));
        const buffer = ctx.createBuffer(channels, Math.max(frames, 1), rate);
        const view = new DataView(data.buffer, data.byteOffset, data.byteLength);
        for (let c = 0; c < channels; c++) {
          const out = buffer.getChannelData(c);
          for (let i = 0; i < frames; i++) {
            const at = (i * channels + c) * bytes;
            out[i] = bits === 8 ? (view.getUint8(at) - 128) / 128 : view.getInt16(at, true) / 32768;
          }
        }
        buffers.set(slot, buffer);
        return 1;
      },
      free(slot) { stopSlot(slot); buffers.delete(slot); return 1; },
      stop(slot) { stopSlot(slot); return 1; },
      play(slot) {
        const buffer = buffers.get(slot);
        if (!ctx || !buffer) return 0;
        // A bound channel plays one sound at a time, from its start.
        stopSlot(slot);
        const s = ctx.createBufferSource();
        s.buffer = buffer;
        s.connect(effects);
        s.onended = () => { if (playing.get(slot) === s) playing.delete(slot); };
        s.start();
        playing.set(slot, s);
        return 1;
      },
      volume(percent, muted) { if (effects) effects.gain.value = gain(percent, muted); return 1; },
      musicVolume(percent, muted) { if (music) music.gain.value = gain(percent, muted); return 1; },
      pause(on) {
        paused = on !== 0;
        if (ctx) (paused ? ctx.suspend() : ctx.resume()).catch(() => {});
        return 1;
      },
      loadMusic(_a, _b, _c, _d, data) {
        later = null;
        stopTrack();
        track = null;
        if (!ctx) return 0;
        const copy = data.buffer.slice(data.byteOffset, data.byteOffset + data.byteLength);
        ctx.decodeAudioData(copy).then((decoded) => { track = decoded; startTrack(); },
                                       () => page.say("A music track could not be decoded; it stays silent."));
        return 1;
      },
      playMusic() { trackWanted = true; stopTrack(); startTrack(); return 1; },
      stopMusic() { later = null; trackWanted = false; stopTrack(); return 1; },
      freeMusic() { later = null; trackWanted = false; stopTrack(); track = null; return 1; },
      musicPlaying() { return trackWanted ? 1 : 0; },
    };
    return {
      call(what, a, b, c, d, data) { return calls[what] ? calls[what](a, b, c, d, data) : 0; },
      later(name) { later = name; },
      arrived(read) {
        const name = later;
        const bytes = name && read(name);
        if (!bytes) return;
        calls.loadMusic(0, 0, 0, 0, bytes);
        calls.playMusic();
      },
      musicPosition() {
        if (!ctx || !trackSource || !track) return -1;
        return (ctx.currentTime - trackStarted) % track.duration;
      },
    };
  })();

  // ---- the player's folders in IndexedDB --------------------------------
  let syncing = false;
  let storageOk = true;
  page.sync = function (done) {
    if (!storageOk || syncing || typeof FS === "undefined") {
      if (done) done(storageOk && !syncing);
      return;
    }
    syncing = true;
    FS.syncfs(false, (err) => {
      syncing = false;
      if (err) {
        storageOk = false;
        page.say("The browser refused to keep settings, progress and recordings (storage full or private browsing); they last until the page closes.");
      }
      if (done) done(!err);
    });
  };
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    try {
      FS.mkdirTree(home);
      FS.mount(IDBFS, {}, home);
    } catch (e) {
      storageOk = false;
    }
    if (!storageOk || !window.indexedDB) {
      storageOk = false;
      page.say("This browser keeps nothing for the page (no IndexedDB): settings, progress and recordings last until it closes.");
      return;
    }
    addRunDependency("zandolin-storage");
    FS.syncfs(true, (err) => {
      if (err) {
        storageOk = false;
        page.say("The browser refused the page's storage (private browsing?): settings, progress and recordings last until the page closes.");
      }
      removeRunDependency("zandolin-storage");
    });
  });
  setInterval(() => page.sync(), 2000);
  addEventListener("visibilitychange", () => { if (document.hidden) page.sync(); });
  addEventListener("pagehide", () => page.sync());

  // ---- music, fetched after the start -------------------------------------
  let musicFetched = false;
  function fetchMusic() {
    fetch("music/list.txt").then((r) => (r.ok ? r.text() : "")).then((list) => {
      FS.mkdirTree("/data/music");
      const names = list.split("\n").map((s) => s.trim()).filter(Boolean);
      return Promise.all(names.map((name) =>
        fetch("music/" + name).then((r) => (r.ok ? r.arrayBuffer() : null)).then((bytes) => {
          if (bytes) FS.writeFile("/data/music/" + name, new Uint8Array(bytes));
        })));
    }).catch(() => {}).finally(() => {
      musicFetched = true;
      page.sound.arrived((name) => {
        // The game finds its files whatever their letter case.
        try {
          const found = FS.readdir("/data/music").find((n) => n.toLowerCase() === name.toLowerCase());
          return found ? FS.readFile("/data/music/" + found) : null;
        } catch (e) {
          return null;
        }
      });
    });
  }

  // ---- replays in, recordings out ----------------------------------------
  page.newestRecording = function () {
    let newest = null;
    let names = [];
    try {
      names = FS.readdir(replaysFolder).filter((n) => n.endsWith(".replay"));
    } catch (e) {
      return null;
    }
    for (const n of names) {
      const t = FS.stat(replaysFolder + "/" + n).mtime.getTime();
      if (!newest || t > newest.time || (t === newest.time && n > newest.name)) newest = { name: n, time: t };
    }
    return newest ? replaysFolder + "/" + newest.name : null;
  };
  page.readFile = function (path) {
    try {
      return FS.readFile(path, { encoding: "utf8" });
    } catch (e) {
      return null;
    }
  };
  // Plays text as a replay, as --replay plays a file.
  page.playReplay = function (text, extra, speed) {
    FS.mkdirTree("/tmp");
    FS.writeFile(loadedReplay, text);
    page.start(["--replay", loadedReplay].concat(extra || []), speed);
  };

  function wireControls() {
    $("play-full").onclick = () => page.start(["--full"]);
    $("play-classic").onclick = () => page.start(["--classic"]);
    $("fullscreen").onclick = () => page.fullscreen(true);
    $("replay-file").onchange = (event) => {
      const file = event.target.files[0];
      event.target.value = "";
      if (!file) return;
      file.text().then((text) => page.playReplay(text), () => page.say(file.name + ": cannot be read."));
    };
    $("download").onclick = () => {
      const path = page.newestRecording();
      if (!path) {
        page.say("Nothing recorded yet: a session is recorded from its first key.");
        return;
      }
      const blob = new Blob([FS.readFile(path)], { type: "text/plain" });
      const a = document.createElement("a");
      a.href = URL.createObjectURL(blob);
      a.download = path.slice(path.lastIndexOf("/") + 1);
      a.click();
      setTimeout(() => URL.revokeObjectURL(a.href), 1000);
    };
    $("screen").addEventListener("mousedown", (e) => {
      const r = e.target.getBoundingClientRect();
      if (Module._zandolin_page_mouse_down) {
        Module._zandolin_page_mouse_down(Math.floor(((e.clientX - r.left) * 800) / r.width),
                                         Math.floor(((e.clientY - r.top) * 600) / r.height));
      }
    });
    // Touch controls: each button holds its key while a finger is on it.
    for (const button of document.querySelectorAll("#touch button")) {
      const code = button.dataset.code;
      const press = (down) => (e) => {
        e.preventDefault();
        if (button.classList.contains("held") === down) return;
        button.classList.toggle("held", down);
        if (Module._zandolin_page_key) Module.ccall("zandolin_page_key", null, ["string", "number"], [code, down ? 1 : 0]);
      };
      button.addEventListener("touchstart", press(true), { passive: false });
      button.addEventListener("touchend", press(false), { passive: false });
      button.addEventListener("touchcancel", press(false), { passive: false });
    }
    if (params.get("touch") === "1" || "ontouchstart" in window || navigator.maxTouchPoints > 0) {
      document.body.classList.add("touch");
    }
    addEventListener("resize", fit);
    document.addEventListener("fullscreenchange", () => {
      fit();
      if (Module._zandolin_page_exposed) Module._zandolin_page_exposed();
    });
    fit();
  }

  page.fullscreen = function (on) {
    try {
      if (on && !document.fullscreenElement) {
        const p = document.documentElement.requestFullscreen();
        if (p) p.catch(() => page.say("The browser refused fullscreen."));
      } else if (!on && document.fullscreenElement) {
        document.exitFullscreen();
      }
      return 1;
    } catch (e) {
      return 0;
    }
  };

  Module.onRuntimeInitialized = function () {
    fetchMusic();
    if (!testing) page.start([params.get("classic") === "1" ? "--classic" : "--full"]);
  };

  function whenReady() {
    if (location.protocol === "file:") {
      page.say("Open this page through a web server (bash scripts/web.sh serve, or python3 -m http.server): a page opened from a file cannot read the game's files.");
    }
    wireControls();
  }
  if (document.readyState === "loading") document.addEventListener("DOMContentLoaded", whenReady);
  else whenReady();
})();
