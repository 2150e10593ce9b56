// The best score in the browser's own storage (IndexedDB): the game's data directory is loaded
// from it before the game starts, and written back whenever the game syncs a file there to disk
// (emscripten's fsync, under ASYNCIFY, writes the directory's storage back: the FS.syncfs(false)
// of this one mount). The game syncs the directory right after it has renamed a new best score
// file over the old one, so each save is stored at once.
// Where the browser refuses storage, the game plays on and its best score lasts the page's life.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  // $HOME/.local/share/updraft, as the desktop game keeps it; HOME is /home/web_user here.
  var dir = '/home/web_user/.local/share/updraft';
  function refused(error) {
    console.warn('updraft: the browser refuses storage (' + error + '), ' +
                 'so the best score will not be saved');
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
      // A plain directory instead, so that no save tries the storage again.
      FS.unmount(dir);
      refused(error);
    }
    removeRunDependency('best score');
  });
});
