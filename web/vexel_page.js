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
    keyboardLocked: false,
    // In full screen, the page holds Escape (Keyboard Lock).
    get escapeHeld() { return Vexel.keyboardLocked && !!document.fullscreenElement; },
    reports: [],
    frames: [],          // ?frame: {line, url} of each frame asked for, as a PNG data URL
    from: null,          // ?from: {entry, ms, line, sample} of the live show's first frame
    weight: null,        // bytes of the page: {js, wasm, data, total}
    dataReady: false,    // kwo.dat and kwo.xm are in the program's file system
    progress: 0,         // of the data's loading, in per cent
    status: function (text) {
      statusLine.textContent = text;
    },
    report: function (value) {
      Vexel.reports.push(value);
      if (value.frame) {
        Vexel.frames.push({line: value.frame.line,
                           url: value.frame.found ? Module.VexelCanvas.picture().toDataURL('image/png') : null});
      }
      // ?from: where the live show began (its frame's line and the song's sample); a check
      // that asks for it (window.VexelChecks.keepFrom) also gets that first frame as a PNG.
      if (value.from) {
        Vexel.from = value.from;
        if (window.VexelChecks && VexelChecks.keepFrom) {
          var picture = Module.VexelCanvas && Module.VexelCanvas.image ? Module.VexelCanvas.picture() : null;
          Vexel.from.url = picture ? picture.toDataURL('image/png') : null;
        }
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
      statusLine.appendChild(p);
      // A new show in the same page, without a reload: the program runs from its start again
      // with the data it has. A page that could not load its data can only be reloaded.
      var again = document.createElement(Vexel.dataReady ? 'button' : 'a');
      again.id = 'again';
      again.textContent = 'Play again';
      if (Vexel.dataReady) again.onclick = Vexel.playAgain;
      else again.href = location.href;
      statusLine.appendChild(again);
    },
    playAgain: function () {
      statusLine.className = '';
      statusLine.textContent = '';
      Vexel.state = 'running';
      Vexel.exitCode = null;
      ++Vexel.runs;
      Module.callMain(args.slice());
    },
    runs: 1,
  };

  // The query string mirrors vexel's options: ?window, ?fullscreen, ?silent, ?scaling=MODE,
  // ?frame=ENTRY:MS, ?from=ENTRY[:MS] (the live show from that moment, as --from starts an
  // export's stretch);
  // ?data=URL says where the data is; ?bench and ?sound are the page's own measurements.
  // The program finds the data under the folder as the user gave it, so that its messages
  // name the files as the user knows them.
  var dataGiven = query.has('data') ? query.get('data').replace(/\/+$/, '') : '';
  var args = dataGiven ? ['--data', dataGiven] : [];
  if (query.has('window')) args.push('--window');
  if (query.has('fullscreen')) args.push('--fullscreen');
  if (query.has('silent')) args.push('--silent');
  if (query.has('scaling')) args.push('--scaling', query.get('scaling'));
  if (query.has('frame')) args.push('--web-frames', query.get('frame'));
  if (query.has('from')) args.push('--web-from', query.get('from'));
  if (query.has('bench')) args.push('--web-bench');
  if (query.has('sound')) args.push('--web-sound');
  var dataUrl = dataGiven ? dataGiven + '/' : '';
  // The dialog comes first and the data loads behind it; everything else starts with the data.
  var withDialog = !['window', 'fullscreen', 'frame', 'bench', 'sound'].some(function (k) { return query.has(k); });

  // Opens a data file: its gzip copy where the browser can unpack it (DecompressionStream),
  // else the plain file. Resolves to {response, gzip, url}; rejects with the URL and the HTTP
  // status (or the network's error) of the plain file.
  function openFile(name) {
    var plain = function () {
      var url = new URL(dataUrl + name, location.href).href;
      return fetch(url).then(function (response) {
        if (!response.ok) throw {url: url, status: 'HTTP ' + response.status + (response.statusText ? ' ' + response.statusText : '')};
        return {response: response, gzip: false, url: url};
      }, function (e) { throw {url: url, status: String(e && e.message || e)}; });
    };
    if (!window.DecompressionStream) return plain();
    return fetch(dataUrl + name + '.gz').then(function (response) {
      if (!response.ok) return plain();
      return {response: response, gzip: true, url: response.url};
    }, plain);
  }

  // The whole body, unpacked where it is gzip; progress(got, total) in bytes as they come
  // over the network, against the size the server gave (the progress never passes it).
  function readFile(opened, progress) {
    var response = opened.response, total = Number(response.headers.get('Content-Length')) || 0, got = 0;
    var counted = new TransformStream({transform: function (chunk, control) {
      got += chunk.length;
      progress(Math.min(got, total || got), total || got);
      control.enqueue(chunk);
    }});
    var stream = response.body.pipeThrough(counted);
    if (opened.gzip) stream = stream.pipeThrough(new DecompressionStream('gzip'));
    return new Response(stream).arrayBuffer().then(function (b) {
      progress(total || got, total || got);
      return new Uint8Array(b);
    });
  }

  var files = ['kwo.dat', 'kwo.xm'];
  var loaded = {};
  function showProgress(name, got, total) {
    loaded[name] = [got, total];
    if (Vexel.dataReady || Vexel.state === 'ended') return;  // the end's words stay
    var sumGot = 0, sumTotal = 0;
    files.forEach(function (f) { if (loaded[f]) { sumGot += loaded[f][0]; sumTotal += loaded[f][1]; } });
    var pct = sumTotal ? Math.min(100, Math.floor(100 * sumGot / sumTotal)) : 0;
    Vexel.progress = pct;
    Vexel.status('Loading the show… ' + (sumGot / 1048576).toFixed(1) + ' MB (' + pct + ' %)');
  }

  var runtimeReady = new Promise(function (resolve) {
    window.Module = {
      noInitialRun: true,
      onRuntimeInitialized: resolve,
      print: function (text) { console.log(text); },
      printErr: function (text) { console.warn(text); },
    };
  });

  // A file that cannot be had is said before anything starts, with its URL and the status.
  function cannotLoad(e) {
    Vexel.ended(1, 'cannot load ' + e.url + ' (' + e.status + ')');
  }

  // The program first, so that the dialog comes as soon as it can; the data after it.
  var opened = runtimeReady.then(function () { return Promise.all(files.map(openFile)); });
  var contents = opened.then(function (list) {
    return Promise.all(list.map(function (o, i) {
      return readFile(o, function (got, total) { showProgress(files[i], got, total); });
    }));
  });

  function placeData(list) {
    var folder = dataGiven ? dataGiven : '.';
    if (dataGiven) Module.FS.mkdirTree(folder);
    files.forEach(function (name, i) { Module.FS.writeFile(folder + '/' + name, list[i]); });
    Vexel.dataReady = true;
    Vexel.weight = pageWeight();
  }

  Promise.all([runtimeReady, opened]).then(function () {
    if (withDialog) {
      contents.then(function (list) {
        placeData(list);
        if (Vexel.state === 'running') Vexel.status('');
      }, function (e) { Vexel.failed = 'cannot read ' + (e && e.message || e); });
    } else {
      return contents.then(placeData);
    }
  }).then(function () {
    Vexel.status(query.has('frame') ? 'Drawing frame ' + query.get('frame') + '…' : '');
    Vexel.state = 'running';
    // Let the status line show before a long ?frame or ?bench run takes the page.
    setTimeout(function () { Module.callMain(args); }, 30);
  }, cannotLoad);

  function pageWeight() {
    var w = {js: 0, wasm: 0, data: 0, page: 0};
    performance.getEntriesByType('resource').concat(performance.getEntriesByType('navigation')).forEach(function (e) {
      var size = e.decodedBodySize || e.encodedBodySize || 0;
      if (/vexel\.wasm$/.test(e.name)) w.wasm += size;
      else if (/\.js$/.test(e.name)) w.js += size;
      else if (/kwo\.(dat|xm)(\.gz)?$/.test(e.name)) w.data += e.encodedBodySize || size;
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
        // Three timed passes, as bench_scenes times three: the cost of reading the thread's
        // clock around them then weighs little even on a scene of a few frames.
        var frames = 0, total = 0, worst = 0;
        for (var pass = 0; pass < 3; ++pass) {
          frames = Module._WebBenchScene(entry, 1);
          total += Module._WebBenchTotalMs();
          worst = Math.max(worst, Module._WebBenchWorstMs());
        }
        var row = {entry: entry, frames: frames, mean_ms: total / (3 * frames), worst_ms: worst};
        return clock().then(function (after) {
          if (before !== null && after !== null) row.cpu_mean_ms = (after - before) * 1000 / (3 * frames);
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
