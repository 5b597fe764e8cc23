// Runs inside the game's script before the game starts. The persistent data folder is IndexedDB
// mounted at /persist and read in before main(); the page's query becomes the command line:
//   ?seed=N  ?scene=NAME  ?mute  ?demo  ?script=URL (an input script, fetched beside the page)
//   ?sceneResolution=auto|full|low
//   ?leaderboard=URL (the daily flight's board; without it, the page's own origin when the server
//   that serves the page answers /api/v1/health as booster-server does; ?leaderboard=off: none)
Module.arguments = (function () {
  var q = new URLSearchParams(location.search);
  var args = [];
  if (q.get('seed')) args.push('--seed', q.get('seed'));
  if (q.get('scene')) args.push('--scene', q.get('scene'));
  if (q.has('mute')) args.push('--mute');
  if (q.has('demo')) args.push('--demo');
  if (q.get('script')) args.push('--script', '/tmp/script.json');
  if (q.get('sceneResolution')) args.push('--scene-resolution', q.get('sceneResolution'));
  return args;
})();

// The persistent folder's writes and IndexedDB.
//
// One page at a time writes the folder: the first takes a Web Lock ("booster-data") and holds it
// while it lives; a second page of the game (another tab or window) finds it taken and runs
// without saving, as a second game on the desktop does. Where Web Locks are missing (a page not
// served from a secure origin), a lease in localStorage, renewed every second, stands in for it.
//
// Every flush writes the files that changed since the last one (and removes the ones that went)
// in one IndexedDB transaction, started before flush() returns: nothing waits for a timer or for
// the page's unload. `pending` counts the transactions not yet committed; the game holds its next
// frame until they are (see WebMain), so a save has reached the database before the game goes on.
var store = (Module.boosterStore = {
  root: '/persist',
  state: 'starting', // 'saves', 'otherPage' (another page holds the lock), 'unavailable'
  reason: '', // why this page does not save, as the game says it
  known: {}, // path -> {node, time, size} of what the database holds
  pending: 0,
  pendingSince: 0,
  flushes: 0, // committed transactions
  failures: 0,
  lease: null, // the localStorage lease, where it stands in for the lock
  persistAsked: false,
  persisted: null, // the answer of navigator.storage.persist(), once it came
});

// The files and folders under the mount, with what tells a change: the node (a file replaced by a
// rename is a new node), its time and its size.
store.walk = function () {
  var out = {};
  var check = [store.root];
  while (check.length) {
    var dir = check.pop();
    FS.readdir(dir).forEach(function (name) {
      if (name === '.' || name === '..') return;
      var path = PATH.join2(dir, name);
      var node = FS.lookupPath(path).node;
      var st = FS.stat(path);
      out[path] = { node: node, time: st.mtime.getTime(), size: FS.isDir(st.mode) ? -1 : st.size };
      if (FS.isDir(st.mode)) check.push(path);
    });
  }
  return out;
};

store.flush = function () {
  if (store.state !== 'saves') return;
  if (store.lease && !store.lease.holds()) {
    store.stop('otherPage');
    return;
  }
  var db = IDBFS.dbs[store.root];
  if (!db) return;
  var now = store.walk();
  var puts = [], removes = [];
  Object.keys(now).forEach(function (p) {
    var k = store.known[p], n = now[p];
    if (!k || k.node !== n.node || k.time !== n.time || k.size !== n.size) puts.push(p);
  });
  Object.keys(store.known).forEach(function (p) {
    if (!now[p]) removes.push(p);
  });
  if (!puts.length && !removes.length) return;
  store.askToPersist();
  var tx;
  try {
    tx = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
    var files = tx.objectStore(IDBFS.DB_STORE_NAME);
    // Folders before the files in them; files before their folders go.
    puts.sort().forEach(function (p) {
      IDBFS.loadLocalEntry(p, function (err, entry) {
        if (!err) files.put(entry, p);
      });
    });
    removes.sort().reverse().forEach(function (p) {
      files.delete(p);
    });
  } catch (e) {
    store.failed(e);
    return;
  }
  if (!store.pending) store.pendingSince = performance.now();
  store.pending++;
  var settle = function () {
    store.pending--;
  };
  tx.oncomplete = function () {
    settle();
    store.flushes++;
    puts.forEach(function (p) { store.known[p] = now[p]; });
    removes.forEach(function (p) { delete store.known[p]; });
  };
  tx.onabort = function () {
    settle();
    store.failed(tx.error);
  };
  // Commits now rather than when the page's tasks would next run.
  if (tx.commit) tx.commit();
};

// A flush that did not commit (the storage full, the database closed): the game tells it as a
// failed save (its banner); the files stay as changed, so the next flush writes them again.
store.failed = function (e) {
  store.failures++;
  var why = (e && (e.message || e.name)) || 'the write did not commit';
  console.error('booster: the saved data could not be written to IndexedDB: ' + why);
  if (Module._booster_write_failed) Module.ccall('booster_write_failed', null, ['string'], [why]);
};

store.stop = function (state) {
  if (store.state !== 'saves' && store.state !== 'starting') return;
  store.state = state;
  store.reason =
    state === 'otherPage'
      ? 'the game is open in another tab or window; this one runs without saving until it is closed'
      : 'this browser keeps no data for the page (' + store.reason + '); this run does not save';
  console.warn('booster: ' + store.reason);
};

// Asks the browser, at the first save, to keep the page's data when it runs short of space.
store.askToPersist = function () {
  if (store.persistAsked) return;
  store.persistAsked = true;
  if (navigator.storage && navigator.storage.persist)
    navigator.storage.persist().then(
      function (granted) { store.persisted = granted; },
      function () { store.persisted = false; });
};

// The localStorage lease: {id, until} under one key. A page holds it while its id is there and
// not out of date; it renews it every second and gives it up when it goes.
store.takeLease = function (done) {
  var key = 'booster-data-lease', me = Math.random().toString(36).slice(2), ttl = 5000;
  var read = function () {
    try {
      return JSON.parse(localStorage.getItem(key) || 'null');
    } catch (e) {
      return null;
    }
  };
  var write = function () { localStorage.setItem(key, JSON.stringify({ id: me, until: Date.now() + ttl })); };
  var other = function () {
    var l = read();
    return l && l.id !== me && l.until > Date.now();
  };
  try {
    if (other()) return done(false);
    write();
  } catch (e) {
    return done(true); // no localStorage either: the page saves, unguarded
  }
  // Two pages that start together both wrote; the later write stands.
  setTimeout(function () {
    var l = read();
    if (!l || l.id !== me) return done(false);
    store.lease = { holds: function () { if (other()) return false; write(); return true; } };
    setInterval(function () { if (store.state === 'saves' && !store.lease.holds()) store.stop('otherPage'); }, 1000);
    window.addEventListener('pagehide', function () {
      var l = read();
      if (l && l.id === me) localStorage.removeItem(key);
    });
    done(true);
  }, 150);
};

store.takeLock = function (done) {
  if (!navigator.locks || !navigator.locks.request) return store.takeLease(done);
  navigator.locks
    .request('booster-data', { ifAvailable: true }, function (lock) {
      done(!!lock);
      // Held until the page goes.
      if (lock) return new Promise(function () {});
    })
    .catch(function () {
      store.takeLease(done);
    });
};

Module.boosterPersist = store.flush;
Module.boosterPersistNow = store.flush;

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir(store.root);
  FS.mount(IDBFS, {}, store.root);
  addRunDependency('booster-persist');
  store.takeLock(function (holds) {
    if (!holds) store.stop('otherPage');
    FS.syncfs(true, function (err) {
      if (err) {
        store.reason = 'IndexedDB: ' + (err.message || err.name || err);
        store.stop('unavailable');
      } else {
        store.known = store.walk();
        if (store.state === 'starting') store.state = 'saves';
      }
      removeRunDependency('booster-persist');
    });
  });

  var board = new URLSearchParams(location.search).get('leaderboard');
  if (board && board !== 'off') {
    Module.arguments.push('--leaderboard', board);
  } else if (!board) {
    addRunDependency('booster-leaderboard');
    var here = new URL('.', location.href).href.replace(/\/$/, '');
    fetch(here + '/api/v1/health')
      .then(function (r) { return r.ok ? r.json() : null; })
      .then(function (j) { if (j && j.ok === true) Module.arguments.push('--leaderboard', here); })
      .catch(function () {})
      .then(function () { removeRunDependency('booster-leaderboard'); });
  }

  var script = new URLSearchParams(location.search).get('script');
  if (script) {
    addRunDependency('booster-script');
    fetch(script)
      .then(function (r) {
        if (!r.ok) throw new Error(script + ': ' + r.status);
        return r.text();
      })
      .then(function (text) {
        FS.writeFile('/tmp/script.json', text);
        removeRunDependency('booster-script');
      })
      .catch(function (e) {
        if (Module.boosterShowError) Module.boosterShowError('cannot load the input script ' + e.message);
      });
  }
});

// The game ends on pagehide (see the web main); a page brought back from the browser's page
// cache starts afresh.
window.addEventListener('pageshow', function (e) {
  if (e.persisted) location.reload();
});
