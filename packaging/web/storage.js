// The best score in the browser's own storage (IndexedDB): the game's data directory is loaded
// from it before the game starts and written back after each save. The game saves by renaming a
// new file over the old one, so every rename into the directory is followed by a write-back.
// Where the browser refuses storage, the game plays on and its best score lasts the page's life.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  // $HOME/.local/share/updraft, as the desktop game keeps it; HOME is /home/web_user here.
  var dir = '/home/web_user/.local/share/updraft';
  var kept = true;
  function refused(error) {
    if (kept) {
      kept = false;
      console.warn('updraft: the browser refuses storage (' + error + '), so the best score will not be saved');
    }
  }
  FS.mkdirTree(dir);
  // Without IndexedDB at all, IDBFS would stop the whole program rather than report it.
  if (typeof indexedDB === 'undefined' || !indexedDB) {
    refused('no IndexedDB');
    return;
  }
  FS.mount(IDBFS, {}, dir);
  addRunDependency('best score');
  FS.syncfs(true, function (error) {
    if (error) {
      refused(error);
    }
    removeRunDependency('best score');
  });
  var rename = FS.rename;
  FS.rename = function (from, to) {
    rename(from, to);
    if (kept && to.indexOf(dir + '/') === 0) {
      FS.syncfs(false, function (error) {
        if (error) {
          refused(error);
        }
      });
    }
  };
});
