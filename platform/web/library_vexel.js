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

  vexel_document_hidden: function () { return document.hidden ? 1 : 0; },

  vexel_report: function (json) {
    if (window.Vexel && Vexel.report) Vexel.report(JSON.parse(UTF8ToString(json)));
  },

  // ---- Web Audio
  // The sound layer's wave buffer is the ring the audio clock reads: every buffer the
  // ScriptProcessor asks for is copied from it at the play position, the position moves on,
  // and the sound layer renders the blocks that have just been played (WebSoundPump), as the
  // desktop's mixing thread does when the wave device has moved on. This keeps running in a
  // background tab, so sound and song position never drift from the audio clock. Until the
  // browser lets the context run (no click yet), the position follows the page's clock.
  $VexelAudio: {
    rate: 44100,
    context: null,
    node: null,
    ring: 0,          // heap address of the looping 16-bit stereo buffer
    ringFrames: 0,
    played: 0,        // frames played since PlayLoop
    fraction: 0,      // of a frame, while the position follows the page's clock
    last: 0,
    capturing: false, // an OfflineAudioContext of the page's checks drives the ring instead

    clockIsAudio: function () {
      return VexelAudio.capturing || (VexelAudio.context !== null && VexelAudio.context.state === 'running');
    },

    // Fills two channels of n frames from the ring and moves the play position on.
    process: function (left, right) {
      var n = left.length;
      if (!VexelAudio.ring || !VexelAudio.ringFrames) {
        left.fill(0);
        right.fill(0);
        return;
      }
      VexelAudio.frames();  // brings the page-clock position up to date first
      var size = VexelAudio.ringFrames, base = VexelAudio.ring >> 1, at = VexelAudio.played % size;
      var heap = HEAP16;
      for (var i = 0; i < n; ++i) {
        left[i] = heap[base + 2 * at] / 32768;
        right[i] = heap[base + 2 * at + 1] / 32768;
        if (++at === size) at = 0;
      }
      VexelAudio.played += n;
      Module['_WebSoundPump']();
    },

    frames: function () {
      var now = performance.now();
      if (!VexelAudio.clockIsAudio() && VexelAudio.ring) {
        VexelAudio.fraction += (now - VexelAudio.last) * VexelAudio.rate / 1000;
        var whole = Math.floor(VexelAudio.fraction);
        VexelAudio.played += whole;
        VexelAudio.fraction -= whole;
      }
      VexelAudio.last = now;
      return VexelAudio.played;
    },

    connect: function (context) {
      var node = context.createScriptProcessor(2048, 0, 2);
      node.onaudioprocess = function (e) {
        VexelAudio.process(e.outputBuffer.getChannelData(0), e.outputBuffer.getChannelData(1));
      };
      node.connect(context.destination);
      return node;
    },

    // Starts the context where the browser waited for a gesture.
    resume: function () {
      if (VexelAudio.context && VexelAudio.context.state === 'suspended') VexelAudio.context.resume();
    },
  },

  vexel_audio_open__deps: ['$VexelAudio'],
  vexel_audio_open: function (rate, silent) {
    VexelAudio.rate = rate;
    // ?silent keeps the clock and the song going without a sound device.
    if (VexelAudio.capturing || silent) return 1;
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return 0;
    if (!VexelAudio.context || VexelAudio.context.sampleRate !== rate) {
      try {
        VexelAudio.context = new Context({sampleRate: rate, latencyHint: 'playback'});
      } catch (e) {
        return 0;
      }
      window.addEventListener('pointerdown', VexelAudio.resume, true);
      window.addEventListener('keydown', VexelAudio.resume, true);
      // Without a click first (?window, ?fullscreen) the browser holds the sound back.
      var hint = function () {
        if (!window.Vexel || !Vexel.status) return;
        var line = document.getElementById('status');
        var free = !line || line.textContent === '' || statusIsHint;
        var suspended = VexelAudio.context.state === 'suspended' && Vexel.state === 'running';
        if (free && suspended) Vexel.status('Click or press a key for sound');
        else if (statusIsHint) Vexel.status('');
        statusIsHint = free && suspended;
      };
      var statusIsHint = false;
      VexelAudio.context.onstatechange = hint;
      setTimeout(hint, 500);
    }
    VexelAudio.resume();
    return 1;
  },

  vexel_audio_play__deps: ['$VexelAudio'],
  vexel_audio_play: function (ring, bytes) {
    VexelAudio.ring = ring;
    VexelAudio.ringFrames = bytes >> 2;
    VexelAudio.played = 0;
    VexelAudio.fraction = 0;
    VexelAudio.last = performance.now();
    if (VexelAudio.context && !VexelAudio.node && !VexelAudio.capturing) VexelAudio.node = VexelAudio.connect(VexelAudio.context);
  },

  vexel_audio_frames__deps: ['$VexelAudio'],
  vexel_audio_frames: function () { return VexelAudio.frames(); },

  vexel_audio_stop__deps: ['$VexelAudio'],
  vexel_audio_stop: function () {
    VexelAudio.frames();
    if (VexelAudio.node) {
      VexelAudio.node.onaudioprocess = null;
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
