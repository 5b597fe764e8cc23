// Runs inside the game's script before the game starts. The persistent data folder is IndexedDB
// mounted at /persist and read in before main(); the page's query becomes the command line:
//   ?seed=N  ?scene=NAME  ?mute  ?demo  ?script=URL (an input script, fetched beside the page)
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
window.addEventListener('pagehide', function () {
  if (typeof FS !== 'undefined' && Module.calledRun) Module.boosterPersist();
});
