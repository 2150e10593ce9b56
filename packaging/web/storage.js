// The best score in the browser's own storage (IndexedDB): the game's data directory is loaded
// from it before the game starts. Each tab holds the directory in memory, so a save takes the
// game's save lock (src/os/web/save_lock.cpp), which comes here: one tab saves at a time (the
// Web Locks API, where the page has it), the directory is loaded again so that the game compares
// its best with what another tab saved since, and the release writes the directory back, once.
// The game's own fsyncs write nothing back: the release follows the rename.
// Where the browser refuses storage, the game plays on and its best score lasts the page's life.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  // $HOME/.local/share/updraft, as the desktop game keeps it; HOME is /home/web_user here.
  var dir = '/home/web_user/.local/share/updraft';
  var mount = null;
  var release = null;
  function refused(error) {
    console.warn('updraft: the browser refuses storage (' + error + '), ' +
                 'so the best score will not be saved');
  }
  // Resolves to whether the storage now holds what the tab holds.
  function sync(populate) {
    return new Promise(function (done) {
      if (!mount) {
        done(false);
        return;
      }
      IDBFS.syncfs(mount, populate, function (error) {
        if (error) {
          console.warn('updraft: the browser\'s storage failed (' + error + ')');
        }
        done(!error);
      });
    });
  }
  Module.updraftStorage = {
    // Where the game keeps the best score, its run and the settings; the page reads the run.
    dir: dir,
    // Resolves to whether this tab holds the lock. As on the desktop, the wait is bounded: a tab
    // stuck while it holds the lock must not freeze this one.
    take: async function () {
      var held = false;
      if (mount && navigator.locks) {
        var stop = new AbortController();
        var timer = setTimeout(function () { stop.abort(); }, 1000);
        held = await new Promise(function (granted) {
          navigator.locks.request('updraft best score', { signal: stop.signal }, function () {
            granted(true);
            return new Promise(function (done) { release = done; });
          }).catch(function () { granted(false); });
        });
        clearTimeout(timer);
      }
      await sync(true);
      return held ? 1 : 0;
    },
    // Resolves to 1 when what the game wrote is kept, 0 when it lasts only the page's life.
    giveBack: async function () {
      var kept = await sync(false);
      if (release) {
        release();
        release = null;
      }
      return kept ? 1 : 0;
    },
  };
  FS.mkdirTree(dir);
  // Without IndexedDB at all, IDBFS would stop the whole program rather than report it.
  if (typeof indexedDB === 'undefined' || !indexedDB) {
    refused('no IndexedDB');
    return;
  }
  var store = Object.create(IDBFS);
  store.syncfs = function (m, populate, done) { done(null); };
  mount = FS.mount(store, {}, dir).mount;
  addRunDependency('best score');
  IDBFS.syncfs(mount, true, function (error) {
    if (error) {
      // A plain directory instead, so that no save tries the storage again.
      FS.unmount(dir);
      mount = null;
      refused(error);
    }
    removeRunDependency('best score');
  });
});
