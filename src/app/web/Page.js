// The page's half of the web build, linked into game.js after the runtime (--post-js), so it sees
// FS, IDBFS and callMain. It keeps the data folder in IndexedDB, starts main with the page's query,
// lets sound start inside the first gesture, and stops the game while the tab is hidden.
// Plain ES5 on purpose: emscripten's JS optimiser (acorn, as Debian ships it) mangles destructuring
// and for-of loops.
// SDL's Web Audio callback calls dynCall, which this emscripten leaves out unless something else
// needs it.
if (typeof dynCall === 'undefined') {
  var dynCall = function (signature, pointer, args) {
    return wasmTable.get(pointer).apply(null, args || []);
  };
}

(function () {
  'use strict';
  var dataDir = '/data';

  // Log lines of the game: errors as errors, so a page that shows none has logged none.
  Module.hwLog = function (level, text) {
    if (level === 2) console.error(text);
    else if (level === 1) console.warn(text);
    else console.log(text);
  };

  // The data folder lives in IndexedDB. Every change to it (the crash-safe writes end in a rename
  // into it; old files are unlinked) is copied there at once; changes made while a copy is under
  // way are copied right after it.
  var syncing = false;
  var again = false;
  Module.hwSaves = 0;
  function save() {
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    FS.syncfs(false, function (error) {
      syncing = false;
      if (error) console.error('Cannot keep the saved game in the browser storage: ' + error);
      else Module.hwSaves++;
      if (again) {
        again = false;
        save();
      }
    });
  }
  Module.hwSaving = function () { return syncing || again; };
  function inData(path) {
    return typeof path === 'string' && (path === dataDir || path.startsWith(dataDir + '/'));
  }
  ['rename', 'unlink', 'rmdir'].forEach(function (name) {
    var original = FS[name];
    FS[name] = function (a, b) {
      var result = original.apply(this, arguments);
      if (inData(a) || inData(b)) save();
      return result;
    };
  });

  // Loaded before main runs, but after the wasm memory exists (reading into files needs it).
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    addRunDependency('hw-data');
    FS.mkdir(dataDir);
    FS.mount(IDBFS, {}, dataDir);
    FS.syncfs(true, function (error) {
      if (error) console.error('Cannot read the saved game from the browser storage: ' + (error.stack || error));
      removeRunDependency('hw-data');
    });
  });

  // ?scene=Sandbox&pref=coins=250&seed=3 → --scene Sandbox --pref coins=250 --seed 3
  function pageArguments() {
    var args = [];
    new URLSearchParams(location.search).forEach(function (value, key) {
      if (key === 'scene' || key === 'pref' || key === 'seed') args.push('--' + key, value);
    });
    return args;
  }
  Module.onRuntimeInitialized = function () {
    callMain(pageArguments());
  };

  // Browsers start sound only inside a gesture. SDL takes the page's audio context when one exists,
  // so one is made (or woken) in the first touch, click or key; the game opens its sound device in
  // the frame after.
  function wakeSound() {
    var AudioContextClass = window.AudioContext || window.webkitAudioContext;
    if (!AudioContextClass) return;
    Module.SDL2 = Module.SDL2 || {};
    if (!Module.SDL2.audioContext) Module.SDL2.audioContext = new AudioContextClass();
    if (Module.SDL2.audioContext.state === 'suspended' && !document.hidden) Module.SDL2.audioContext.resume();
  }
  ['touchstart', 'pointerdown', 'keydown'].forEach(function (type) {
    window.addEventListener(type, wakeSound, {capture: true, passive: true});
  });

  document.addEventListener('visibilitychange', function () {
    if (Module.hwRunning) Module._hw_web_set_hidden(document.hidden ? 1 : 0);
    var context = Module.SDL2 && Module.SDL2.audioContext;
    if (context) {
      if (document.hidden) context.suspend();
      else context.resume();
    }
  });

  Module.hwStarted = function () {
    Module.hwRunning = true;
    if (Module.onGameStarted) Module.onGameStarted();
  };
  Module.hwFailed = function () {
    if (Module.onGameFailed) Module.onGameFailed();
  };
  Module.hwState = function () { return JSON.parse(UTF8ToString(Module._hw_web_state())); };
  Module.hwFrameStats = function () { return JSON.parse(UTF8ToString(Module._hw_web_frame_stats())); };
})();
