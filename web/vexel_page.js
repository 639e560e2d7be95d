// vexel_page.js — the page around the program: reads the query string into the command line
// the desktop program would get, fetches kwo.dat and kwo.xm beside the page (or from ?data=)
// with a progress line, and says so when the program has ended. window.Vexel is what the
// page's tests and benchmark read.
(function () {
  'use strict';
  var query = new URLSearchParams(location.search);
  var statusLine = document.getElementById('status');

  var Vexel = window.Vexel = {
    state: 'loading',    // loading, running, ended
    exitCode: null,
    escapeHeld: false,   // in full screen, the page holds Escape (Keyboard Lock)
    reports: [],
    frames: [],          // ?frame: {line, url} of each frame asked for, as a PNG data URL
    weight: null,        // bytes of the page: {js, wasm, data, total}
    status: function (text) {
      statusLine.textContent = text;
    },
    report: function (value) {
      Vexel.reports.push(value);
      if (value.frame) {
        Vexel.frames.push({line: value.frame.line,
                           url: value.frame.found ? document.getElementById('vexel').toDataURL('image/png') : null});
      }
      if (value.bench === 'ready') runBench();
      else if (value.bench) showBench(value.bench);
    },
    ended: function (code, message) {
      Vexel.state = 'ended';
      Vexel.exitCode = code;
      if (query.has('frame') || query.has('bench') || query.has('sound')) {
        if (message) Vexel.status(message);
        else Vexel.status('');
        return;
      }
      var canvas = document.getElementById('vexel');
      canvas.style.display = 'none';
      if (document.fullscreenElement) document.exitFullscreen();
      statusLine.className = 'ended';
      statusLine.innerHTML = '';
      var p = document.createElement('div');
      p.textContent = message ? 'Vexel has ended: ' + message : 'Vexel has ended.';
      var again = document.createElement('a');
      again.href = location.href;
      again.textContent = 'Play it again';
      statusLine.appendChild(p);
      statusLine.appendChild(again);
    },
  };

  // The query string mirrors vexel's options: ?window, ?fullscreen, ?silent, ?frame=ENTRY:MS;
  // ?data=URL says where the data is; ?bench and ?sound are the page's own measurements.
  var args = ['--data', '/data'];
  if (query.has('window')) args.push('--window');
  if (query.has('fullscreen')) args.push('--fullscreen');
  if (query.has('silent')) args.push('--silent');
  if (query.has('frame')) args.push('--web-frames', query.get('frame'));
  if (query.has('bench')) args.push('--web-bench');
  if (query.has('sound')) args.push('--web-sound');
  var dataUrl = query.get('data') || '.';
  if (!/\/$/.test(dataUrl)) dataUrl += '/';

  function fetchWithProgress(name, progress) {
    return fetch(dataUrl + name).then(function (response) {
      if (!response.ok) return null;  // the program reports what is missing, in its own box
      var total = Number(response.headers.get('Content-Length')) || 0;
      if (!response.body || !response.body.getReader) {
        return response.arrayBuffer().then(function (b) { return new Uint8Array(b); });
      }
      var reader = response.body.getReader(), parts = [], got = 0;
      function pump() {
        return reader.read().then(function (r) {
          if (r.done) {
            var all = new Uint8Array(got), at = 0;
            parts.forEach(function (p) { all.set(p, at); at += p.length; });
            return all;
          }
          parts.push(r.value);
          got += r.value.length;
          progress(name, got, total);
          return pump();
        });
      }
      return pump();
    }).catch(function () { return null; });
  }

  var files = ['kwo.dat', 'kwo.xm'];
  var loaded = {};
  function showProgress(name, got, total) {
    loaded[name] = [got, total];
    var sumGot = 0, sumTotal = 0;
    files.forEach(function (f) { if (loaded[f]) { sumGot += loaded[f][0]; sumTotal += loaded[f][1]; } });
    var pct = sumTotal ? Math.floor(100 * sumGot / sumTotal) : 0;
    Vexel.status('Loading the show… ' + (sumGot / 1048576).toFixed(1) + ' MB' + (sumTotal ? ' (' + pct + ' %)' : ''));
  }

  var runtimeReady = new Promise(function (resolve) {
    window.Module = {
      noInitialRun: true,
      onRuntimeInitialized: resolve,
      print: function (text) { console.log(text); },
      printErr: function (text) { console.warn(text); },
    };
  });

  var data = Promise.all(files.map(function (f) { return fetchWithProgress(f, showProgress); }));

  Promise.all([runtimeReady, data]).then(function (results) {
    var contents = results[1];
    Module.FS.mkdir('/data');
    files.forEach(function (name, i) {
      if (contents[i]) Module.FS.writeFile('/data/' + name, contents[i]);
    });
    Vexel.weight = pageWeight();
    Vexel.status(query.has('frame') ? 'Drawing frame ' + query.get('frame') + '…' : '');
    Vexel.state = 'running';
    // ?sound is rendered by the checks' OfflineAudioContext alone, never by the speakers.
    if (query.has('sound')) Module.VexelAudio.capturing = true;
    // Let the status line show before a long ?frame or ?bench run takes the page.
    setTimeout(function () { Module.callMain(args); }, 30);
  });

  function pageWeight() {
    var w = {js: 0, wasm: 0, data: 0, page: 0};
    performance.getEntriesByType('resource').concat(performance.getEntriesByType('navigation')).forEach(function (e) {
      var size = e.decodedBodySize || e.encodedBodySize || 0;
      if (/vexel\.wasm$/.test(e.name)) w.wasm += size;
      else if (/\.js$/.test(e.name)) w.js += size;
      else if (/kwo\.(dat|xm)$/.test(e.name)) w.data += size;
      else w.page += size;
    });
    w.total = w.js + w.wasm + w.data + w.page;
    return w;
  }

  // ?bench or ?bench=E,E,...: every timed scene (or those) frame by frame. A driver that can
  // read the thread's CPU time (window.vexelThreadTime, in seconds) gets it around each pass.
  function runBench() {
    var only = query.get('bench') ? query.get('bench').split(',').map(Number) : null;
    var rows = [], entry = 0;
    function next() {
      for (; entry < 108; ++entry) {
        if (only && only.indexOf(entry) < 0) continue;
        if (Module._WebBenchScene(entry, 0) >= 0) break;
      }
      if (entry >= 108) {
        Vexel.report({bench: rows});
        Vexel.ended(0, '');
        return;
      }
      Vexel.status('Timing entry ' + entry + '…');
      var clock = window.vexelThreadTime ? window.vexelThreadTime : function () { return Promise.resolve(null); };
      clock().then(function (before) {
        var frames = Module._WebBenchScene(entry, 1);
        var row = {entry: entry, frames: frames, mean_ms: Module._WebBenchTotalMs() / frames,
                   worst_ms: Module._WebBenchWorstMs()};
        return clock().then(function (after) {
          if (before !== null && after !== null) row.cpu_mean_ms = (after - before) * 1000 / frames;
          rows.push(row);
          ++entry;
          setTimeout(next, 0);
        });
      });
    }
    next();
  }

  function showBench(rows) {
    var box = document.getElementById('bench');
    var html = '<table><tr><th>entry</th><th>frames</th><th>mean ms</th><th>worst ms</th><th>CPU mean ms</th></tr>';
    rows.forEach(function (r) {
      html += '<tr><td>' + r.entry + '</td><td>' + r.frames + '</td><td>' + r.mean_ms.toFixed(3) +
              '</td><td>' + r.worst_ms.toFixed(3) + '</td><td>' +
              (r.cpu_mean_ms === undefined ? '-' : r.cpu_mean_ms.toFixed(3)) + '</td></tr>';
    });
    var w = Vexel.weight || pageWeight();
    html += '</table><p>page weight: ' + (w.total / 1048576).toFixed(2) + ' MB (js ' + w.js + ', wasm ' +
            w.wasm + ', data ' + w.data + ' bytes)</p>';
    box.innerHTML = html;
    box.style.display = 'block';
  }
})();
