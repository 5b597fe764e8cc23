// The page's side of the web platform and the web main: small functions the C++ code calls
// (declared extern "C" in WebPlatform.cpp and WebMain.cpp). The state they share with the page
// lives on Module (see pre.js and index.html).
mergeInto(LibraryManager.library, {
  // Suspends or resumes every Web Audio context that OpenAL made.
  web_audio_running__deps: ['$AL'],
  web_audio_running: function (running) {
    if (typeof AL === 'undefined' || !AL.contexts) return;
    for (var k in AL.contexts) {
      var c = AL.contexts[k];
      if (c && c.audioCtx) {
        if (running) c.audioCtx.resume();
        else c.audioCtx.suspend();
      }
    }
  },

  // Browsers start audio only after a gesture: the first touch, click or key resumes the contexts
  // (unless the game is paused by then).
  web_audio_unlock_on_gesture__deps: ['$AL'],
  web_audio_unlock_on_gesture: function () {
    var events = ['touchend', 'mousedown', 'keydown'];
    var unlock = function () {
      Module.boosterAudioUnlocked = true;
      if (!Module.boosterPaused && typeof AL !== 'undefined' && AL.contexts)
        for (var k in AL.contexts) {
          var c = AL.contexts[k];
          if (c && c.audioCtx) c.audioCtx.resume();
        }
      events.forEach(function (t) { window.removeEventListener(t, unlock, true); });
    };
    events.forEach(function (t) { window.addEventListener(t, unlock, true); });
  },

  web_set_paused: function (paused) {
    Module.boosterPaused = !!paused;
  },

  web_audio_unlocked: function () {
    return Module.boosterAudioUnlocked ? 1 : 0;
  },

  web_keep_awake: function (on) {
    if (!on) {
      if (Module.boosterWakeLock) Module.boosterWakeLock.release();
      Module.boosterWakeLock = null;
      return;
    }
    if (navigator.wakeLock && !Module.boosterWakeLock)
      navigator.wakeLock.request('screen')
        .then(function (l) { Module.boosterWakeLock = l; })
        .catch(function () {});
  },

  web_persist: function () {
    if (Module.boosterPersist) Module.boosterPersist();
  },

  web_persist_now: function () {
    if (Module.boosterPersistNow) Module.boosterPersistNow();
  },

  // The browser's pointercancel (a pen or a touch the system took) lets the press go without a
  // release: booster_pointer_cancel(platform, holders), holders as WebPlatform::Holder.
  web_listen_pointer_cancel: function (canvas, platform) {
    var target = document.querySelector(UTF8ToString(canvas));
    if (!target) return;
    target.addEventListener('pointercancel', function (e) {
      _booster_pointer_cancel(platform, e.pointerType === 'touch' ? 2 : 1);
    });
  },

  web_show_error: function (text) {
    if (Module.boosterShowError) Module.boosterShowError(UTF8ToString(text));
  },

  // Leaving the page (closing the tab, reloading, following a link) ends the game as closing the
  // desktop window does.
  web_on_page_hide: function () {
    window.addEventListener('pagehide', function () { _booster_page_hide(); });
  },

  web_first_frame: function () {
    if (Module.boosterFirstFrame) Module.boosterFirstFrame();
  },
});
