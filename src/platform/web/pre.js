// Runs inside the game's script before the game starts. The persistent data folder is IndexedDB
// mounted at /persist and read in before main(); the page's query becomes the command line:
//   ?seed=N  ?scene=NAME  ?mute  ?demo  ?script=URL (an input script, fetched beside the page)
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
  return args;
})();

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/persist');
  FS.mount(IDBFS, {}, '/persist');
  addRunDependency('booster-persist');
  FS.syncfs(true, function (err) {
    if (err) console.warn('booster: the saved data could not be read from IndexedDB', err);
    removeRunDependency('booster-persist');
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

// Writes the persistent folder to IndexedDB. A flush asked for while one runs follows it, so the
// last write always reaches the database; boosterFlushes counts the finished ones.
Module.boosterFlushes = 0;
Module.boosterPersist = function () {
  if (Module.boosterFlushing) {
    Module.boosterFlushAgain = true;
    return;
  }
  Module.boosterFlushing = true;
  FS.syncfs(false, function (err) {
    Module.boosterFlushing = false;
    if (err) console.warn('booster: the saved data could not be written to IndexedDB', err);
    else Module.boosterFlushes++;
    if (Module.boosterFlushAgain) {
      Module.boosterFlushAgain = false;
      Module.boosterPersist();
    }
  });
};
// The same, for a page about to go: the normal flush first reads the database and only then
// writes, which a closing page does not live to see. This one puts every file of the folder in
// one transaction started at once, which the browser finishes after the page is gone.
Module.boosterPersistNow = function () {
  var db = IDBFS.dbs['/persist'];
  if (!db) {
    Module.boosterPersist();
    return;
  }
  try {
    var tx = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
    var store = tx.objectStore(IDBFS.DB_STORE_NAME);
    IDBFS.getLocalSet(FS.lookupPath('/persist').node.mount, function (err, local) {
      if (err) return;
      Object.keys(local.entries).forEach(function (path) {
        IDBFS.loadLocalEntry(path, function (err, entry) {
          if (!err) IDBFS.storeRemoteEntry(store, path, entry, function () {});
        });
      });
    });
    // Commits now rather than when the page's tasks would next run.
    if (tx.commit) tx.commit();
  } catch (e) {
    console.warn('booster: the saved data could not be written to IndexedDB', e);
  }
};

// The game ends on pagehide (see the web main); a page brought back from the browser's page
// cache starts afresh.
window.addEventListener('pageshow', function (e) {
  if (e.persisted) location.reload();
});
