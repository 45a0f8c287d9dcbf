// Runs before the module starts: the progress folder /data is kept in the browser's
// IndexedDB, read back before main runs, and written out after changes (Module.persist).
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/data');
  try {
    FS.mount(IDBFS, {}, '/data');
  } catch (e) {
    console.warn('railstrike: no IndexedDB, progress lasts this visit', e);
    return;
  }
  addRunDependency('railstrike-progress');
  FS.syncfs(true, function (err) {
    if (err) console.warn('railstrike: stored progress could not be read', err);
    removeRunDependency('railstrike-progress');
  });
});

// Writes /data out to IndexedDB; resolves when done. One write at a time, the last asked for
// always happening.
Module.persist = (function () {
  let running = null, again = false;
  function run() {
    return new Promise(function (resolve) {
      FS.syncfs(false, function (err) {
        if (err) console.warn('railstrike: progress could not be stored', err);
        resolve();
      });
    });
  }
  return function persist() {
    if (running) { again = true; return running; }
    running = run().then(function () {
      running = null;
      if (again) { again = false; return persist(); }
    });
    return running;
  };
})();
