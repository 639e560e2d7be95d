// library_vexel.js — the page-side half of the browser backend, linked into vexel.js: the
// canvas (dialog, show with crisp scaling, the ?frame picture), the title and end of the
// program, and Web Audio fed from the sound layer's looping wave buffer.
mergeInto(LibraryManager.library, {
  $VexelCanvas: {
    mode: 'none',     // 'dialog', 'show' or 'frame'
    source: null,     // an off-page 640x480 canvas the show's frames are put on
    sourceContext: null,
    image: null,
    width: 640,
    height: 480,
    presents: 0,      // pictures put on the canvas, for the page's pacing checks

    element: function () { return document.getElementById('vexel'); },

    // The largest whole multiple of the picture that the device pixels allow is drawn with
    // hard edges; the browser's smooth scaling does the rest of the way to the page's size,
    // with 4:3 kept. The dialog is shown at a whole multiple only, as small as it was.
    layout: function () {
      var canvas = VexelCanvas.element();
      if (!canvas) return;
      var fullscreen = document.fullscreenElement === canvas;
      var availW = fullscreen ? screen.width : window.innerWidth;
      var availH = fullscreen ? screen.height : window.innerHeight;
      var ratio = window.devicePixelRatio || 1;
      var w = VexelCanvas.width, h = VexelCanvas.height;
      if (VexelCanvas.mode === 'dialog') {
        var k = Math.max(1, Math.floor(Math.min(availW * 0.5 / w, availH * 0.6 / h)));
        canvas.style.width = (w * k) + 'px';
        canvas.style.height = (h * k) + 'px';
        canvas.style.imageRendering = 'pixelated';
        return;
      }
      var fit = Math.min(availW / w, availH / h);
      canvas.style.width = Math.floor(w * fit) + 'px';
      canvas.style.height = Math.floor(h * fit) + 'px';
      if (VexelCanvas.mode === 'frame') {
        canvas.style.imageRendering = fit >= 1 ? 'pixelated' : 'auto';
        return;
      }
      var whole = Math.max(1, Math.floor(fit * ratio));
      canvas.style.imageRendering = 'auto';
      if (canvas.width !== w * whole || canvas.height !== h * whole) {
        canvas.width = w * whole;
        canvas.height = h * whole;
        VexelCanvas.redraw();
      }
    },

    redraw: function () {
      var canvas = VexelCanvas.element();
      if (!canvas || !VexelCanvas.source) return;
      var c = canvas.getContext('2d');
      c.imageSmoothingEnabled = false;
      c.drawImage(VexelCanvas.source, 0, 0, canvas.width, canvas.height);
    },

    setMode: function (mode, w, h) {
      var canvas = VexelCanvas.element();
      if (!canvas) return;
      VexelCanvas.mode = mode;
      VexelCanvas.width = w;
      VexelCanvas.height = h;
      canvas.width = w;
      canvas.height = h;
      if (!VexelCanvas.source) {
        VexelCanvas.source = document.createElement('canvas');
        window.addEventListener('resize', VexelCanvas.layout);
        document.addEventListener('fullscreenchange', VexelCanvas.layout);
      }
      VexelCanvas.source.width = w;
      VexelCanvas.source.height = h;
      VexelCanvas.sourceContext = VexelCanvas.source.getContext('2d');
      VexelCanvas.image = VexelCanvas.sourceContext.createImageData(w, h);
      canvas.classList.toggle('dialog', mode === 'dialog');
      canvas.style.display = 'block';
      VexelCanvas.layout();
    },

    // rgba: w*h*4 bytes in the heap.
    put: function (rgba) {
      var canvas = VexelCanvas.element();
      if (!canvas || !VexelCanvas.image) return;
      var bytes = VexelCanvas.width * VexelCanvas.height * 4;
      ++VexelCanvas.presents;
      VexelCanvas.image.data.set(HEAPU8.subarray(rgba, rgba + bytes));
      if (canvas.width === VexelCanvas.width && canvas.height === VexelCanvas.height) {
        canvas.getContext('2d').putImageData(VexelCanvas.image, 0, 0);
        VexelCanvas.sourceContext.putImageData(VexelCanvas.image, 0, 0);
        return;
      }
      VexelCanvas.sourceContext.putImageData(VexelCanvas.image, 0, 0);
      VexelCanvas.redraw();
    },
  },

  $VexelCanvas__postset: 'Module["VexelCanvas"] = VexelCanvas;',
  $VexelAudio__postset: 'Module["VexelAudio"] = VexelAudio;',
  $VexelClock__postset: 'Module["VexelClock"] = VexelClock;',

  vexel_canvas_mode__deps: ['$VexelCanvas'],
  vexel_canvas_mode: function (mode, w, h) {
    VexelCanvas.setMode(['dialog', 'show', 'frame'][mode], w, h);
  },

  vexel_canvas_put__deps: ['$VexelCanvas'],
  vexel_canvas_put: function (rgba) { VexelCanvas.put(rgba); },

  vexel_set_title: function (text) { document.title = UTF8ToString(text); },

  vexel_set_cursor: function (shown) {
    var canvas = document.getElementById('vexel');
    if (canvas) canvas.style.cursor = shown ? '' : 'none';
  },

  vexel_status: function (text) {
    if (window.Vexel && Vexel.status) Vexel.status(UTF8ToString(text));
  },

  vexel_ended: function (code, message) {
    if (window.Vexel && Vexel.ended) Vexel.ended(code, UTF8ToString(message));
  },

  vexel_fullscreen_toggle: function () {
    var canvas = document.getElementById('vexel');
    if (document.fullscreenElement) document.exitFullscreen();
    else if (canvas && canvas.requestFullscreen) canvas.requestFullscreen().catch(function () {});
  },

  // Holds Escape for the page while in full screen (Chromium's Keyboard Lock); elsewhere
  // nothing happens, and Escape is the browser's way out of full screen.
  vexel_keyboard_lock: function (lock) {
    var keyboard = navigator.keyboard;
    if (!keyboard || !keyboard.lock) return;
    if (!window.VexelUnlockOnLeave) {
      // Also when full screen ends after the program has (the page leaves it at the end).
      window.VexelUnlockOnLeave = function () {
        if (document.fullscreenElement) return;
        keyboard.unlock();
        if (window.Vexel) Vexel.keyboardLocked = false;
      };
      document.addEventListener('fullscreenchange', window.VexelUnlockOnLeave);
    }
    if (lock) {
      keyboard.lock(['Escape']).then(function () {
        if (window.Vexel) Vexel.keyboardLocked = true;
      }, function () {});
    } else {
      keyboard.unlock();
      if (window.Vexel) Vexel.keyboardLocked = false;
    }
  },

  vexel_data_ready: function () { return window.Vexel && Vexel.dataReady ? 1 : 0; },

  vexel_document_hidden: function () { return document.hidden ? 1 : 0; },

  vexel_report: function (json) {
    if (window.Vexel && Vexel.report) Vexel.report(JSON.parse(UTF8ToString(json)));
  },

  // ---- The page's clock
  // Milliseconds that stand still while the page is hidden, so that the show and its song
  // resume together where they were. While a tick runs that the display's animation frame
  // woke, the clock reads that frame's time: the tick's pictures are for that frame, and the
  // pacing sees whole frames (at 60 Hz every frame is a tick, at 120 Hz every other one).
  $VexelClock: {
    hiddenTotal: 0,
    hiddenSince: -1,
    frame: -1,        // the animation frame's time while its tick runs, else -1
    hiding: false,    // the page is hidden (the clock stops once the sound has)
    songLead: 0,      // the clock less the song's position when the sound stopped
    last: 0,
    listening: false,

    // The clock without the frame's rounding, hidden time left out.
    running: function () {
      var raw = VexelClock.hiddenSince >= 0 ? VexelClock.hiddenSince : performance.now();
      return raw - VexelClock.hiddenTotal;
    },
    now: function () {
      VexelClock.listen();
      var t = VexelClock.frame >= 0 && VexelClock.hiddenSince < 0 ? VexelClock.frame - VexelClock.hiddenTotal
                                                                     : VexelClock.running();
      if (t < VexelClock.last) t = VexelClock.last;
      VexelClock.last = t;
      return t;
    },
    listen: function () {
      if (VexelClock.listening) return;
      VexelClock.listening = true;
      document.addEventListener('visibilitychange', VexelClock.visibility);
      VexelClock.visibility();
    },
    // The clock stops when the sound has stopped and starts again when the sound has: the
    // context suspends and resumes a little after it is asked to.
    visibility: function () {
      if (document.hidden && !VexelClock.hiding) {
        VexelClock.hiding = true;
        VexelClock.frame = -1;
        VexelAudio.hide(true).then(function () {
          if (!VexelClock.hiding || VexelClock.hiddenSince >= 0) return;
          VexelClock.hiddenSince = performance.now();
          VexelClock.songLead = VexelClock.running() - VexelAudio.songMs();
          // The processor's own count of what it played before it stopped, to the frame.
          VexelAudio.afterReport(function () { VexelClock.songLead = VexelClock.running() - VexelAudio.songMs(); });
        });
      } else if (!document.hidden && VexelClock.hiding) {
        VexelClock.hiding = false;
        var resumed = function () {
          if (VexelClock.hiding || VexelClock.hiddenSince < 0) return;
          var now = performance.now(), total = VexelClock.hiddenTotal + now - VexelClock.hiddenSince;
          // With sound, the clock takes up where the song has got to by the processor's
          // first report (the promise comes a little after the sound has started again),
          // never going back.
          if (VexelAudio.hidRunning) total = Math.max(VexelClock.hiddenTotal, now - VexelAudio.songMs() - VexelClock.songLead);
          VexelClock.hiddenTotal = total;
          VexelClock.hiddenSince = -1;
        };
        VexelAudio.hide(false).then(function () {
          if (VexelAudio.hidRunning && VexelAudio.node) VexelAudio.afterReport(resumed, true);
          else resumed();
        });
      }
    },
  },

  // Waits for the display's next animation frame (at most about ms and a frame; while the
  // page is hidden there are none, and nothing is due on a clock that stands still).
  vexel_wait_frame__deps: ['$VexelClock', '$Asyncify'],
  vexel_wait_frame: function (ms) {
    return Asyncify.handleSleep(function (wakeUp) {
      VexelClock.frame = -1;
      var done = false, timer = 0;
      var wake = function (frameTime) {
        if (done) return;
        done = true;
        clearTimeout(timer);
        if (frameTime !== undefined && !document.hidden) VexelClock.frame = frameTime;
        wakeUp(0);
      };
      if (!document.hidden) requestAnimationFrame(wake);
      timer = setTimeout(function () { wake(); }, document.hidden ? 250 : ms + 100);
    });
  },

  vexel_now__deps: ['$VexelClock'],
  vexel_now: function () { return VexelClock.now(); },

  // ---- Web Audio
  // An AudioWorklet processor holds about 300 ms of the blocks the sound layer has rendered
  // into its looping buffer and plays them on the audio thread, so a busy main thread is not
  // heard. It counts the frames it has played (the device's play position) and, where the
  // next block is not there in time, plays silence and counts the frames it filled: never
  // old sound. No SharedArrayBuffer: blocks are posted to it, so the page needs no special
  // headers. While the context cannot run (no click yet, or no sound device for ?silent)
  // the position follows the page's clock; while the page is hidden the context is
  // suspended and the clock stands still with it.
  $VexelAudio__deps: ['$VexelClock'],
  $VexelAudio: {
    rate: 44100,
    context: null,
    node: null,
    module: null,     // the promise of the processor's module
    ring: 0,          // heap address of the looping 16-bit stereo buffer
    ringFrames: 0,
    playing: false,
    played: 0,        // frames played since PlayLoop
    offset: 0,        // of those, the frames that went by on the page's clock
    fraction: 0,
    clockLast: 0,
    reported: 0,      // the frames the processor last reported played
    reportedAt: 0,    // performance.now() of that report (0: none since the context last ran)
    sentUpTo: 0,      // the position up to which blocks have been sent
    filled: 0,        // frames of silence it played because a block was late
    sentSinceDrop: false,
    hidRunning: false,

    Processor: [
      'class VexelRing extends AudioWorkletProcessor {',
      '  constructor() {',
      '    super();',
      '    this.chunks = []; this.played = 0; this.filled = 0; this.started = false; this.quanta = 0;',
      '    this.port.onmessage = (e) => {',
      '      if (e.data.drop) { this.chunks = []; this.started = false; }',
      '      if (e.data.report) this.port.postMessage({played: this.played, filled: this.filled});',
      '      if (e.data.data) { this.chunks.push(e.data); this.started = true; }',
      '    };',
      '  }',
      '  process(inputs, outputs) {',
      '    const l = outputs[0][0], r = outputs[0][1] || outputs[0][0], n = l.length;',
      '    for (let i = 0; i < n;) {',
      '      const pos = this.played + i;',
      '      while (this.chunks.length && this.chunks[0].at + this.chunks[0].data.length / 2 <= pos) this.chunks.shift();',
      '      const c = this.chunks[0];',
      '      if (c && c.at <= pos) {',
      '        const end = i + Math.min(n - i, c.at + c.data.length / 2 - pos);',
      '        for (let j = 2 * (pos - c.at); i < end; ++i, j += 2) { l[i] = c.data[j] / 32768; r[i] = c.data[j + 1] / 32768; }',
      '      } else {',
      '        const end = i + (c ? Math.min(n - i, c.at - pos) : n - i);',
      '        if (this.started) this.filled += end - i;',
      '        for (; i < end; ++i) { l[i] = 0; r[i] = 0; }',
      '      }',
      '    }',
      // Frames count once the first block is in: the position stands at the sample asked for
      // until its sound is heard.
      '    if (this.started) this.played += n;',
      '    if (++this.quanta % 4 === 0) this.port.postMessage({played: this.played, filled: this.filled});',
      '    return true;',
      '  }',
      '}',
      'registerProcessor("vexel-ring", VexelRing);',
    ].join('\n'),

    running: function () {
      return VexelAudio.node !== null && VexelAudio.context.state === 'running';
    },

    // The play position in frames, never going back.
    frames: function () {
      var now = VexelClock.running();
      if (VexelAudio.playing) {
        if (VexelAudio.running()) {
          // What the processor has reported and, since its last report, the frames the
          // context's rate has played meanwhile, never past what it has been sent (a position
          // ahead of that would have blocks sent after a gap it never needed). After a long
          // task on the main thread (an act's set-up decoding its pictures), the reports of
          // that time still wait in the queue: without the frames played meanwhile the pump
          // would send nothing new, and a next long task would find the processor nearly dry.
          var at = VexelAudio.offset + VexelAudio.reported;
          if (VexelAudio.reportedAt > 0) {
            var since = Math.floor((performance.now() - VexelAudio.reportedAt) * VexelAudio.rate / 1000);
            at = Math.max(at, Math.min(at + since, VexelAudio.sentUpTo));
          }
          if (at > VexelAudio.played) VexelAudio.played = at;
        } else if (VexelClock.hiddenSince < 0 && !VexelClock.hiding) {
          VexelAudio.fraction += (now - VexelAudio.clockLast) * VexelAudio.rate / 1000;
          var whole = Math.floor(VexelAudio.fraction);
          if (whole > 0) {
            VexelAudio.fraction -= whole;
            VexelAudio.played += whole;
            // The processor's frames start again where the page's clock has got to.
            VexelAudio.offset = VexelAudio.played - VexelAudio.reported;
            if (VexelAudio.node && VexelAudio.sentSinceDrop) VexelAudio.node.port.postMessage({drop: true});
            VexelAudio.sentSinceDrop = false;
          }
        }
      }
      VexelAudio.clockLast = now;
      return VexelAudio.played;
    },

    // count frames of the ring from frame `from` of the position on, to the processor.
    send: function (from, count) {
      if (!VexelAudio.node || !VexelAudio.ring) return;
      var size = VexelAudio.ringFrames, base = VexelAudio.ring >> 1, heap = HEAP16;
      var data = new Int16Array(2 * count);
      for (var i = 0, at = from % size; i < count; ++i) {
        data[2 * i] = heap[base + 2 * at];
        data[2 * i + 1] = heap[base + 2 * at + 1];
        if (++at === size) at = 0;
      }
      VexelAudio.node.port.postMessage({at: from - VexelAudio.offset, data: data}, [data.buffer]);
      VexelAudio.sentSinceDrop = true;
      VexelAudio.sentUpTo = from + count;
    },

    makeNode: function () {
      var node = new AudioWorkletNode(VexelAudio.context, 'vexel-ring',
                                      {numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [2]});
      node.port.onmessage = function (e) {
        if (node !== VexelAudio.node) return;
        VexelAudio.reported = e.data.played;
        VexelAudio.reportedAt = performance.now();
        VexelAudio.filled = e.data.filled;
        var waiting = VexelAudio.waiting;
        VexelAudio.waiting = [];
        waiting.forEach(function (f) { f(); });
        Module['_WebSoundPump']();
      };
      node.connect(VexelAudio.context.destination);
      VexelAudio.reported = 0;
      VexelAudio.reportedAt = 0;
      VexelAudio.offset = VexelAudio.played;
      VexelAudio.node = node;
      Module['_WebSoundPump']();
    },

    songMs: function () { return VexelAudio.frames() * 1000 / VexelAudio.rate; },

    // Calls f at the processor's next report: asked for at once, or (playing) the next that
    // comes by itself.
    waiting: [],
    afterReport: function (f, byItself) {
      if (!VexelAudio.node) return f();
      VexelAudio.waiting.push(f);
      if (!byItself) VexelAudio.node.port.postMessage({report: true});
    },

    // Suspends or resumes the sound with the page's visibility; the promise is kept once done.
    hide: function (hidden) {
      VexelAudio.frames();
      // A stopped context plays nothing: no frames are counted on from the last report.
      VexelAudio.reportedAt = 0;
      var context = VexelAudio.context;
      // A context that was not running (the browser still waits for a gesture) is left alone.
      if (hidden) VexelAudio.hidRunning = !!context && context.state === 'running';
      if (!context || !VexelAudio.hidRunning) return Promise.resolve();
      var done = hidden ? context.suspend() : context.resume();
      return done.then(function () { VexelAudio.frames(); }, function () {});
    },

    // Starts the context where the browser waited for a gesture.
    resume: function () {
      if (VexelAudio.context && VexelAudio.context.state === 'suspended' && !document.hidden) VexelAudio.context.resume();
    },
  },

  vexel_audio_open__deps: ['$VexelAudio'],
  vexel_audio_open: function (rate, silent) {
    VexelAudio.rate = rate;
    VexelClock.listen();
    // ?silent keeps the clock and the song going without a sound device.
    if (silent) return 1;
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context || !window.AudioWorkletNode) return 0;
    if (!VexelAudio.context || VexelAudio.context.sampleRate !== rate) {
      try {
        VexelAudio.context = new Context({sampleRate: rate, latencyHint: 'playback'});
      } catch (e) {
        return 0;
      }
      var url = URL.createObjectURL(new Blob([VexelAudio.Processor], {type: 'text/javascript'}));
      VexelAudio.moduleReady = false;
      VexelAudio.module = VexelAudio.context.audioWorklet.addModule(url);
      VexelAudio.module.then(function () { VexelAudio.moduleReady = true; }, function () {});
      window.addEventListener('pointerdown', VexelAudio.resume, true);
      window.addEventListener('keydown', VexelAudio.resume, true);
      // Without a click first (?window, ?fullscreen) the browser holds the sound back.
      var statusIsHint = false;
      var hint = function () {
        if (!window.Vexel || !Vexel.status) return;
        var line = document.getElementById('status');
        var free = !line || line.textContent === '' || statusIsHint;
        var suspended = VexelAudio.context.state === 'suspended' && Vexel.state === 'running' && !document.hidden;
        if (free && suspended) Vexel.status('Click or press a key for sound');
        else if (statusIsHint) Vexel.status('');
        statusIsHint = free && suspended;
      };
      VexelAudio.context.onstatechange = hint;
      setTimeout(hint, 500);
    }
    VexelAudio.resume();
    return 1;
  },

  vexel_audio_play__deps: ['$VexelAudio'],
  // start: the frame of the position to play from (a ?from show starts inside the song);
  // atOnce: the processor is made now where its module is in, so that the first block goes out
  // with this call (never from inside the sound layer's own start, which this pumps).
  vexel_audio_play: function (ring, bytes, start, atOnce) {
    VexelAudio.ring = ring;
    VexelAudio.ringFrames = bytes >> 2;
    VexelAudio.playing = true;
    VexelAudio.played = start;
    VexelAudio.offset = start;
    VexelAudio.fraction = 0;
    VexelAudio.filled = 0;
    VexelAudio.clockLast = VexelClock.running();
    if (atOnce && VexelAudio.context && !VexelAudio.node && VexelAudio.moduleReady) VexelAudio.makeNode();
    if (VexelAudio.context && !VexelAudio.node) {
      VexelAudio.module.then(function () {
        if (VexelAudio.playing && !VexelAudio.node) VexelAudio.makeNode();
      }, function (e) { console.error('the sound processor did not load: ' + e); });
    }
  },

  vexel_audio_frames__deps: ['$VexelAudio'],
  vexel_audio_frames: function () { return VexelAudio.frames(); },

  // Whether the processor is there to take blocks (until then nothing is sent).
  vexel_audio_send__deps: ['$VexelAudio'],
  vexel_audio_send: function (from, count) {
    if (!VexelAudio.node) return 0;
    VexelAudio.send(from, count);
    return 1;
  },

  vexel_audio_stop__deps: ['$VexelAudio'],
  vexel_audio_stop: function () {
    VexelAudio.frames();
    VexelAudio.playing = false;
    if (VexelAudio.node) {
      VexelAudio.node.port.postMessage({drop: true});
      VexelAudio.node.port.onmessage = null;
      VexelAudio.node.disconnect();
      VexelAudio.node = null;
    }
    VexelAudio.ring = 0;
  },

  vexel_audio_close__deps: ['$VexelAudio'],
  vexel_audio_close: function () {
    if (VexelAudio.context) VexelAudio.context.suspend();
  },
});
