// library_vexel.js — the page-side half of the browser backend, linked into vexel.js: the
// canvas (dialog, show with crisp scaling, the ?frame picture), the title and end of the
// program, and Web Audio fed from the sound layer's looping wave buffer.
mergeInto(LibraryManager.library, {
  $VexelCanvas: {
    mode: 'none',     // 'dialog', 'show' or 'frame'
    scaling: 'sharp', // 'sharp', 'nearest' or 'linear', as the desktop's --scaling
    image: null,      // the picture last put, at its own size (the dialog's, or 640x480)
    bytes: null,      // its RGBA bytes
    width: 640,
    height: 480,
    source: null,     // an off-page canvas with that picture, brought up to date when asked
    sourceStale: false,
    gl: null,         // the canvas's WebGL context and what it draws with, where there is one
    context: null,    // else its 2D context, for the program's own scaler (WebCrispScale)
    scaled: false,    // that scaler has the present picture
    area: {x: 0, y: 0, w: 640, h: 480},  // what the picture is fitted into, in the canvas's pixels
    fit: {x: 0, y: 0, w: 640, h: 480, multiple: 1},  // where it goes in there
    pixelsPerCss: 1,  // the canvas's pixels per CSS pixel
    deviceW: 0,       // the canvas's size in device pixels, as the browser last reported it
    deviceH: 0,
    presents: 0,      // pictures put on the canvas, for the page's pacing checks

    element: function () { return document.getElementById('vexel'); },

    // The desktop's rule (platform/crisp_fit.cpp): the largest rectangle of the picture's
    // aspect that fits, centred, the odd pixel to the right or bottom; and the largest whole
    // multiple of the picture inside it, at least 1.
    fitCrisp: function (srcW, srcH, dstW, dstH) {
      var f = {};
      if (dstW * srcH >= dstH * srcW) {
        f.h = dstH;
        f.w = Math.floor(dstH * srcW / srcH);
      } else {
        f.w = dstW;
        f.h = Math.floor(dstW * srcH / srcW);
      }
      f.x = Math.floor((dstW - f.w) / 2);
      f.y = Math.floor((dstH - f.h) / 2);
      f.multiple = Math.max(1, Math.min(Math.floor(f.w / srcW), Math.floor(f.h / srcH)));
      return f;
    },

    // The canvas covers the page (in full screen, the screen) and has a pixel for each of the
    // device's, so the picture is scaled once, here, by the rule the desktop's window uses:
    // the show fills it with black bars, 4:3 kept. The dialog is scaled by the same rule into
    // the page less a line for the status above and below it, at most 3 CSS pixels to each of
    // its own (a dialog, not a poster); on a phone in portrait that is its full width, about 2x.
    layout: function () {
      var canvas = VexelCanvas.element();
      if (!canvas || canvas.style.display === 'none' || !VexelCanvas.image) return;
      var rect = canvas.getBoundingClientRect();
      if (!rect.width || !rect.height) return;
      var ratio = window.devicePixelRatio || 1;
      var W = VexelCanvas.deviceW || Math.round(rect.width * ratio);
      var H = VexelCanvas.deviceH || Math.round(rect.height * ratio);
      VexelCanvas.pixelsPerCss = W / rect.width;
      if (canvas.width !== W || canvas.height !== H) {
        canvas.width = W;
        canvas.height = H;
      }
      var w = VexelCanvas.width, h = VexelCanvas.height;
      if (VexelCanvas.mode === 'dialog') {
        var k = VexelCanvas.pixelsPerCss;
        var areaW = Math.min(W, Math.floor(3 * w * k));
        var areaH = Math.min(Math.max(h, H - Math.round(64 * k)), Math.floor(3 * h * k));
        VexelCanvas.area = {x: Math.floor((W - areaW) / 2), y: Math.floor((H - areaH) / 2), w: areaW, h: areaH};
      } else {
        VexelCanvas.area = {x: 0, y: 0, w: W, h: H};
      }
      var a = VexelCanvas.area, f = VexelCanvas.fitCrisp(w, h, a.w, a.h);
      f.x += a.x;
      f.y += a.y;
      VexelCanvas.fit = f;
      if (VexelCanvas.context) {
        VexelCanvas.context.fillStyle = '#000';
        VexelCanvas.context.fillRect(0, 0, W, H);
      }
      VexelCanvas.redraw();
    },

    // The picture at its own size on the off-page canvas (the ?frame check reads it there).
    picture: function () {
      if (!VexelCanvas.source) VexelCanvas.source = document.createElement('canvas');
      var source = VexelCanvas.source, image = VexelCanvas.image;
      if (source.width !== image.width || source.height !== image.height) {
        source.width = image.width;
        source.height = image.height;
        VexelCanvas.sourceStale = true;
      }
      if (VexelCanvas.sourceStale) source.getContext('2d').putImageData(image, 0, 0);
      VexelCanvas.sourceStale = false;
      return source;
    },

    // The sharp rule for each pixel of the picture's rectangle, as render/crisp_scale.cpp
    // computes it: per axis, the position in the whole-multiple image (pixel centres), the two
    // pixels there and the weight between them, which is 0 inside a whole-multiple block; so
    // the blocks' edges alone are smoothed. multiple 1 is plain linear; 0 is nearest. Exact
    // and cheap, where the 2D canvas's smoothing would place its samples a tenth of a pixel
    // off.
    Shader: [
      'precision highp float;',
      'uniform sampler2D picture;',
      'uniform vec2 size;',      // the picture's
      'uniform vec4 fit;',       // x, y from the canvas's top left, w, h
      'uniform float canvasH;',
      'uniform float multiple;',
      'vec3 taps(float i, float n, float dst, float m) {',
      '  if (m == 0.0) { float s = floor((i + 0.5) * n / dst); return vec3(s, s, 0.0); }',
      '  float mid = n * m;',
      '  float u = clamp((i + 0.5) * mid / dst - 0.5, 0.0, mid - 1.0);',
      '  float a = floor(u), b = min(a + 1.0, mid - 1.0);',
      '  float sa = floor((a + 0.5) / m), sb = floor((b + 0.5) / m);',  // whole numbers, safely
      '  return vec3(sa, sb, sa == sb ? 0.0 : u - a);',
      '}',
      'vec3 texel(float x, float y) { return texture2D(picture, (vec2(x, y) + 0.5) / size).rgb; }',
      'void main() {',
      '  float i = floor(gl_FragCoord.x) - fit.x, j = canvasH - 1.0 - floor(gl_FragCoord.y) - fit.y;',
      '  vec3 cx = taps(i, size.x, fit.z, multiple), cy = taps(j, size.y, fit.w, multiple);',
      '  vec3 top = mix(texel(cx.x, cy.x), texel(cx.y, cy.x), cx.z);',
      '  vec3 bottom = mix(texel(cx.x, cy.y), texel(cx.y, cy.y), cx.z);',
      '  gl_FragColor = vec4(mix(top, bottom, cy.z), 1.0);',
      '}',
    ].join('\n'),

    // WebGL where the browser has it on a graphics card; false where not (software WebGL
    // costs more than the program's own scaler).
    startGl: function (canvas) {
      var options = {alpha: false, antialias: false, depth: false, stencil: false, premultipliedAlpha: false,
                     failIfMajorPerformanceCaveat: true};
      // Chromium without a usable graphics card still gives WebGL, drawn by a CPU renderer:
      // asked on a canvas of its own, as the page's can have one kind of context only.
      // (window.VexelSoftwareGl takes it all the same, for the page's checks of the shader.)
      var probe = document.createElement('canvas').getContext('webgl', options);
      if (!probe) return false;
      var info = probe.getExtension('WEBGL_debug_renderer_info');
      var renderer = info ? String(probe.getParameter(info.UNMASKED_RENDERER_WEBGL)) : '';
      var lose = probe.getExtension('WEBGL_lose_context');
      if (lose) lose.loseContext();
      if (/SwiftShader|llvmpipe|softpipe|Software/i.test(renderer) && !window.VexelSoftwareGl) return false;
      var gl = canvas.getContext('webgl', options);
      if (!gl) return false;
      var shader = function (type, text) {
        var s = gl.createShader(type);
        gl.shaderSource(s, text);
        gl.compileShader(s);
        return s;
      };
      var program = gl.createProgram();
      gl.attachShader(program, shader(gl.VERTEX_SHADER,
                                       'attribute vec2 at; void main() { gl_Position = vec4(at, 0.0, 1.0); }'));
      gl.attachShader(program, shader(gl.FRAGMENT_SHADER, VexelCanvas.Shader));
      gl.linkProgram(program);
      if (!gl.getProgramParameter(program, gl.LINK_STATUS)) {
        console.warn('the scaling shader did not build: ' + gl.getProgramInfoLog(program));
        return false;
      }
      gl.useProgram(program);
      var quad = gl.createBuffer();
      gl.bindBuffer(gl.ARRAY_BUFFER, quad);
      gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]), gl.STATIC_DRAW);
      var at = gl.getAttribLocation(program, 'at');
      gl.enableVertexAttribArray(at);
      gl.vertexAttribPointer(at, 2, gl.FLOAT, false, 0, 0);
      var texture = gl.createTexture();
      gl.bindTexture(gl.TEXTURE_2D, texture);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.NEAREST);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.NEAREST);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
      gl.clearColor(0, 0, 0, 1);
      var uniform = function (name) { return gl.getUniformLocation(program, name); };
      VexelCanvas.gl = {context: gl, size: uniform('size'), fit: uniform('fit'), canvasH: uniform('canvasH'),
                        multiple: uniform('multiple'), textureW: 0, textureH: 0};
      return true;
    },

    // The picture into its place by the rule asked for; rgba, where given, is a new picture in
    // the program's memory.
    redraw: function (rgba) {
      var canvas = VexelCanvas.element(), image = VexelCanvas.image;
      if (!canvas || !image) return;
      var f = VexelCanvas.fit, w = VexelCanvas.width, h = VexelCanvas.height;
      var m = VexelCanvas.scaling === 'nearest' ? 0 : VexelCanvas.scaling === 'linear' ? 1 : f.multiple;
      if (VexelCanvas.gl) {
        var g = VexelCanvas.gl, gl = g.context;
        if (gl.isContextLost()) return;
        if (g.textureW !== w || g.textureH !== h) {
          gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, w, h, 0, gl.RGBA, gl.UNSIGNED_BYTE, VexelCanvas.bytes);
          g.textureW = w;
          g.textureH = h;
        } else {
          gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, 0, w, h, gl.RGBA, gl.UNSIGNED_BYTE, VexelCanvas.bytes);
        }
        gl.viewport(0, 0, canvas.width, canvas.height);
        gl.clear(gl.COLOR_BUFFER_BIT);
        gl.viewport(f.x, canvas.height - f.y - f.h, f.w, f.h);
        gl.uniform2f(g.size, w, h);
        gl.uniform4f(g.fit, f.x, f.y, f.w, f.h);
        gl.uniform1f(g.canvasH, canvas.height);
        gl.uniform1f(g.multiple, m);
        gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
        return;
      }
      // Without a graphics card: the desktop's own scaler in the program, exact as well.
      var c = VexelCanvas.context, a = VexelCanvas.area;
      if (!c || !VexelCanvas.scaled) return;
      var mode = ['sharp', 'nearest', 'linear'].indexOf(VexelCanvas.scaling);
      var at = Module['_WebCrispScale'](rgba || 0, w, h, a.w, a.h, mode);
      if (!at) return;
      c.putImageData(new ImageData(new Uint8ClampedArray(HEAPU8.buffer, at, f.w * f.h * 4), f.w, f.h), f.x, f.y);
    },

    // CSS pixels from the canvas's top left to the picture's pixels: [x, y, CSS pixels per
    // picture pixel].
    locate: function (cssX, cssY) {
      var f = VexelCanvas.fit, k = VexelCanvas.pixelsPerCss;
      var scale = f.w / VexelCanvas.width;
      return [(cssX * k - f.x) / scale, (cssY * k - f.y) / scale, scale / k];
    },
    // The page's point (CSS pixels in the viewport) at the centre of picture pixel (x, y).
    pagePoint: function (x, y) {
      var rect = VexelCanvas.element().getBoundingClientRect(), f = VexelCanvas.fit, k = VexelCanvas.pixelsPerCss;
      var scale = f.w / VexelCanvas.width;
      return {x: rect.left + (f.x + (x + 0.5) * scale) / k, y: rect.top + (f.y + (y + 0.5) * scale) / k};
    },

    watch: function (canvas) {
      if (!VexelCanvas.startGl(canvas)) VexelCanvas.context = canvas.getContext('2d', {alpha: false});
      // A lost context comes back empty: drawn anew, with the picture uploaded again.
      canvas.addEventListener('webglcontextlost', function (e) { e.preventDefault(); });
      canvas.addEventListener('webglcontextrestored', function () {
        VexelCanvas.startGl(canvas);
        VexelCanvas.redraw();
      });
      if (!window.ResizeObserver) {
        window.addEventListener('resize', VexelCanvas.layout);
        document.addEventListener('fullscreenchange', VexelCanvas.layout);
        return;
      }
      // The browser says the canvas's size in device pixels exactly (where it can): with as
      // many pixels in the canvas, nothing scales the picture again after us. Chromium's
      // emulation of a phone's pixel ratio leaves that size at the real screen's ratio, so
      // a size far from the CSS size times the ratio is not taken.
      var observer = new ResizeObserver(function (entries) {
        var e = entries[entries.length - 1], box = e.devicePixelContentBoxSize;
        var ratio = window.devicePixelRatio || 1;
        var w = Math.round(e.contentRect.width * ratio), h = Math.round(e.contentRect.height * ratio);
        var exact = box && Math.abs(box[0].inlineSize - w) <= 1 && Math.abs(box[0].blockSize - h) <= 1;
        VexelCanvas.deviceW = exact ? box[0].inlineSize : w;
        VexelCanvas.deviceH = exact ? box[0].blockSize : h;
        VexelCanvas.layout();
      });
      try {
        observer.observe(canvas, {box: 'device-pixel-content-box'});
      } catch (e) {
        observer.observe(canvas);
      }
    },

    setMode: function (mode, w, h) {
      var canvas = VexelCanvas.element();
      if (!canvas) return;
      if (!VexelCanvas.gl && !VexelCanvas.context) VexelCanvas.watch(canvas);
      VexelCanvas.mode = mode;
      VexelCanvas.width = w;
      VexelCanvas.height = h;
      VexelCanvas.image = new ImageData(w, h);
      VexelCanvas.scaled = false;  // the program's scaler has no picture of this size yet
      VexelCanvas.bytes = new Uint8Array(VexelCanvas.image.data.buffer);
      VexelCanvas.sourceStale = true;
      canvas.style.display = 'block';
      VexelCanvas.layout();
    },

    // rgba: w*h*4 bytes in the heap.
    put: function (rgba) {
      if (!VexelCanvas.image) return;
      var bytes = VexelCanvas.width * VexelCanvas.height * 4;
      ++VexelCanvas.presents;
      VexelCanvas.image.data.set(HEAPU8.subarray(rgba, rgba + bytes));
      VexelCanvas.sourceStale = true;
      VexelCanvas.scaled = true;
      VexelCanvas.redraw(rgba);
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

  vexel_canvas_scaling__deps: ['$VexelCanvas'],
  vexel_canvas_scaling: function (mode) {
    VexelCanvas.scaling = ['sharp', 'nearest', 'linear'][mode] || 'sharp';
    VexelCanvas.layout();
  },

  // out: three doubles, the picture's pixel under a point of the canvas given in CSS pixels
  // from its top left, and the CSS pixels a picture pixel takes.
  vexel_canvas_locate__deps: ['$VexelCanvas'],
  vexel_canvas_locate: function (cssX, cssY, out) {
    HEAPF64.set(VexelCanvas.locate(cssX, cssY), out >> 3);
  },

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

    // The context at rate (a new one where the rate differs), with the processor's module
    // on its way; false where the browser has none.
    makeContext: function (rate) {
      var Context = window.AudioContext || window.webkitAudioContext;
      if (!Context || !window.AudioWorkletNode) return false;
      if (VexelAudio.context && VexelAudio.context.sampleRate === rate) return true;
      try {
        VexelAudio.context = new Context({sampleRate: rate, latencyHint: 'playback'});
      } catch (e) {
        return false;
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
      return true;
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
    if (!VexelAudio.makeContext(rate)) return 0;
    VexelAudio.resume();
    return 1;
  },

  // Inside the handler of the click, tap or key that starts the show: the sound's context made
  // and started there, where every browser allows it (some allow it nowhere else), ready for
  // the show's open at the song's rate.
  vexel_audio_gesture__deps: ['$VexelAudio'],
  vexel_audio_gesture: function () {
    if (VexelAudio.makeContext(VexelAudio.rate)) VexelAudio.resume();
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
