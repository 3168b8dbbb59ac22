// The page around the game: the address's options, the documents kept in
// IndexedDB, the service worker, and window.vexwings for tests and bug reports.
'use strict';
(function () {
  const params = new URLSearchParams(location.search);
  const canvas = document.getElementById('canvas');

  // A phone is long and narrow, a tablet near 4:3; ?device= says otherwise.
  function deviceFromViewport() {
    const long = Math.max(innerWidth, innerHeight), short = Math.min(innerWidth, innerHeight);
    if (long / short < 1.6) return 'ipad';
    return /iPhone|iPod/.test(navigator.userAgent) ? 'iphone' : 'android';
  }

  // The resources: the common pack and the pack of this screen's band of scales (make_site.py
  // writes the table in; tools/web/packs.py says what each holds). Offline, a screen whose own
  // band was never fetched takes one that was: the engine falls back from a sharper file that is
  // not there to the next one down, and draws a sharper file where the plain one is not there.
  const PACKS = @PACKS@;
  const pixelsPerPoint = Math.min(innerWidth * devicePixelRatio / 480,
                                  innerHeight * devicePixelRatio / 320);
  const band = PACKS.bands.reduce((chosen, b, i) =>
    (pixelsPerPoint > b.above || (b.inclusive && pixelsPerPoint >= b.above) ? i : chosen), 0);
  const usedPacks = [];
  function fetchPack(url) {
    return fetch(url).then((reply) => {
      if (!reply.ok) throw new Error(reply.status + ' ' + reply.statusText + ' for ' + url);
      usedPacks.push(url);
      return reply.arrayBuffer();
    });
  }
  const bandsByNearness = PACKS.bands.map((b, i) => i)
    .sort((a, b) => Math.abs(a - band) - Math.abs(b - band) || b - a);
  const packsFetched = Promise.all([fetchPack(PACKS.common),
    bandsByNearness.reduce((tried, i) => tried.catch(() => fetchPack(PACKS.bands[i].file)),
                           Promise.reject(new Error('no band')))]);
  // A pack: a 32-bit little-endian length, that much JSON index of [path, offset, size], the files.
  function unpack(buffer) {
    const indexLength = new DataView(buffer).getUint32(0, true);
    const index = JSON.parse(new TextDecoder().decode(new Uint8Array(buffer, 4, indexLength)));
    for (const [path, offset, size] of index) {
      const file = '/res/' + path;
      const folder = file.substring(0, file.lastIndexOf('/'));
      FS.mkdirTree(folder);
      FS.createDataFile(folder, file.substring(folder.length + 1),
                        new Uint8Array(buffer, 4 + indexLength + offset, size), true, false, true);
    }
  }

  // The program is fetched and compiled from here on, while the page's script loads beside it;
  // a host that serves it with another type than application/wasm gets it compiled whole.
  const program = fetch('vexwings.wasm', { credentials: 'same-origin' }).then((reply) => {
    if (!reply.ok) throw new Error(reply.status + ' ' + reply.statusText + ' for vexwings.wasm');
    return WebAssembly.compileStreaming(reply.clone())
      .catch(() => reply.arrayBuffer().then((bytes) => WebAssembly.compile(bytes)));
  });

  // The sound's AudioContext is made now, while the program and the packs are on their way
  // (making one takes the page tens of milliseconds); SDL takes it when it opens the sound.
  // It starts with the first touch, click or key, as browsers allow.
  const AudioContextType = window.AudioContext || window.webkitAudioContext;
  const sdl = AudioContextType ? { audioContext: new AudioContextType() } : {};
  function startSound() {
    if (sdl.audioContext && sdl.audioContext.state === 'suspended' && !document.hidden)
      sdl.audioContext.resume();
  }
  for (const name of ['mousedown', 'keydown']) addEventListener(name, startSound, { capture: true });

  const args = ['--window', innerWidth + 'x' + innerHeight, '--docs', '/docs', '--res', '/res',
    '--device', params.get('device') || deviceFromViewport(),
    // The game's web server is the site the page came from.
    '--server', params.get('server') || location.origin];
  if (params.get('level')) args.push('--level', params.get('level'));
  const inputFile = params.get('input');
  if (inputFile) args.push('--input', '/input.txt');

  // Every write under /docs marks the store; after the frame that made it the
  // game asks for a flush and waits for it (vexFlushDocuments).
  let written = false;
  let flushing = null;
  function watchWrites() {
    const inDocs = (path) => typeof path === 'string' && path.startsWith('/docs/');
    for (const name of ['write', 'unlink', 'rename', 'truncate', 'ftruncate']) {
      const original = FS[name];
      FS[name] = function (first) {
        if (inDocs(first && first.path !== undefined ? first.path : first)) written = true;
        return original.apply(this, arguments);
      };
    }
  }
  function flush() {
    if (flushing) return flushing;
    flushing = new Promise((resolve) => {
      FS.syncfs(false, (error) => {
        if (error) console.warn('vexwings: keeping the documents failed:', error);
        flushing = null;
        resolve();
      });
    });
    return flushing;
  }

  const manual = params.get('frames') === 'manual';
  let started;
  const ready = new Promise((resolve) => { started = resolve; });

  window.Module = {
    canvas: canvas,
    arguments: args,
    SDL2: sdl,
    vexManualFrames: manual,
    instantiateWasm: function (imports, received) {
      program.then((module) => WebAssembly.instantiate(module, imports)
        .then((instance) => received(instance, module)))
        .catch((error) => console.error('vexwings: the program could not be loaded: ' + error.message));
      return {};
    },
    vexStarted: () => { window.vexwings.running = true; started(); },
    vexFlushDocuments: function () {
      if (!written) return flushing ? 1 : 0;
      written = false;
      if (!manual && Module.pauseMainLoop) {
        Module.pauseMainLoop();
        flush().then(() => Module.resumeMainLoop());
      } else {
        flush();
      }
      return 1;
    },
    preRun: [function () {
      addRunDependency('resources');
      packsFetched.then((buffers) => {
        buffers.forEach(unpack);
        removeRunDependency('resources');
      }, (error) => console.error('vexwings: the resources could not be loaded: ' + error.message));
      FS.mkdir('/docs');
      FS.mount(IDBFS, {}, '/docs');
      addRunDependency('documents');
      FS.syncfs(true, (error) => {
        if (error) console.warn('vexwings: the stored documents could not be read:', error);
        watchWrites();
        removeRunDependency('documents');
      });
      if (inputFile) {
        addRunDependency('input');
        fetch(inputFile).then((r) => {
          if (!r.ok) throw new Error(r.status + ' ' + r.statusText);
          return r.text();
        }).then((text) => FS.writeFile('/input.txt', text), (error) => {
          console.warn('vexwings: no input file ' + inputFile + ': ' + error.message);
        }).finally(() => removeRunDependency('input'));
      }
    }],
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
  };

  // Touches go to the game at the browser's own precision (web_page.h says
  // why), ahead of SDL's handlers, which would round them; and the first one
  // lets the sound start, as browsers allow only after a gesture.
  function sendTouches(kind) {
    return function (event) {
      if (event.target !== canvas || !window.vexwings.running) return;
      event.preventDefault();
      event.stopPropagation();
      startSound();
      const box = canvas.getBoundingClientRect();
      for (const t of event.changedTouches) {
        Module._vex_touch(kind, t.identifier, (t.clientX - box.left) / box.width,
                          (t.clientY - box.top) / box.height);
      }
    };
  }
  for (const [name, kind] of [['touchstart', 0], ['touchmove', 1], ['touchend', 2],
                              ['touchcancel', 2]]) {
    addEventListener(name, sendTouches(kind), { capture: true, passive: false });
  }

  // Kept on the way out too: another tab, a locked phone, a closed tab.
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden' && typeof FS !== 'undefined') flush();
  });
  addEventListener('pagehide', () => { if (typeof FS !== 'undefined') flush(); });

  window.vexwings = {
    /// Resolves once the game has started; `running` says the same.
    ready: ready,
    running: false,
    /// performance.now() of the first frame drawn (0 until then).
    firstFrameAt: 0,
    /// The --dump-state JSON text of the game as it stands.
    dumpState: () => UTF8ToString(Module._vex_dump_state()),
    /// With ?frames=manual: runs n frames of exactly 1000/60 ms, waiting for
    /// every flush a save starts, as the browser's own frames do.
    step: async function (n) {
      for (let i = 0; i < n; ++i) {
        if (!Module._vex_step()) return false;
        if (flushing) await flushing;
      }
      return true;
    },
    /// Resolves once nothing written is waiting to be kept.
    flushed: () => (written ? flush() : flushing || Promise.resolve()),
  };

  // Once the game runs, so that the worker's copy of the site comes out of what the browser
  // has just loaded (the server answers "not modified") instead of a second download.
  if ('serviceWorker' in navigator && params.get('offline') !== 'no') {
    // The worker keeps the site's files and the packs this page used.
    ready.then(() => navigator.serviceWorker.register(
      'sw.js?packs=' + encodeURIComponent(usedPacks.join(',')))).catch((error) =>
      console.warn('vexwings: no offline play:', error.message));
  }
})();
