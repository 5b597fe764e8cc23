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
    if (Module.boosterStore) Module.boosterStore.flush();
  },

  // 1 while a flush to IndexedDB has not committed: the game waits for it before its next frame.
  // A database that takes longer than 2 s (a browser under heavy load) no longer holds the game.
  web_writes_pending: function () {
    var s = Module.boosterStore;
    if (!s || !s.pending) return 0;
    if (performance.now() - s.pendingSince < 2000) return 1;
    if (!s.slowSaid) {
      s.slowSaid = true;
      console.warn('booster: IndexedDB has not taken the save in 2 s; the game goes on meanwhile');
    }
    return 0;
  },

  // Why this page does not save (another page of the game holds the data, or the browser keeps
  // none), copied into buffer; an empty string when it saves.
  web_storage_problem: function (buffer, size) {
    var s = Module.boosterStore;
    stringToUTF8(s && s.state !== 'saves' ? s.reason || 'the browser storage did not open' : '', buffer, size);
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

  // One line of the game's log, at its level: 0 info, 1 warning, 2 error.
  web_console: function (level, text, length) {
    var line = UTF8ToString(text, length);
    if (level === 2) console.error(line);
    else if (level === 1) console.warn(line);
    else console.info(line);
  },

  // Full screen of the whole page (the canvas keeps its layout inside it). Module.boosterFullscreen
  // is what was asked for until the browser says otherwise: a refusal, or the player leaving full
  // screen with the browser's own keys or gestures.
  web_fullscreen_enabled: function () {
    return document.fullscreenEnabled || document.webkitFullscreenEnabled ? 1 : 0;
  },

  web_fullscreen_state: function () {
    if (!Module.boosterFullscreenWatched) {
      Module.boosterFullscreenWatched = true;
      var changed = function () {
        Module.boosterFullscreen = !!(document.fullscreenElement || document.webkitFullscreenElement);
      };
      document.addEventListener('fullscreenchange', changed);
      document.addEventListener('webkitfullscreenchange', changed);
      changed();
    }
    return Module.boosterFullscreen ? 1 : 0;
  },

  web_fullscreen_request__deps: ['web_fullscreen_state'],
  web_fullscreen_request: function (on) {
    _web_fullscreen_state();
    var d = document, page = d.documentElement;
    try {
      if (on) {
        var ask = page.requestFullscreen || page.webkitRequestFullscreen;
        if (!ask) return;
        Module.boosterFullscreen = true;
        var asked = ask.call(page, { navigationUI: 'hide' });
        if (asked && asked.catch)
          asked.catch(function (e) {
            Module.boosterFullscreen = !!(d.fullscreenElement || d.webkitFullscreenElement);
            console.info('full screen refused: ' + e.message);
          });
      } else if (d.fullscreenElement || d.webkitFullscreenElement) {
        Module.boosterFullscreen = false;
        (d.exitFullscreen || d.webkitExitFullscreen).call(d);
      }
    } catch (e) {
      Module.boosterFullscreen = false;
    }
  },

  // The settings ask for full screen: the first touch, click or key asks the browser.
  web_fullscreen_on_first_gesture__deps: ['web_fullscreen_request'],
  web_fullscreen_on_first_gesture: function () {
    var events = ['touchend', 'mousedown', 'keydown'];
    var go = function () {
      events.forEach(function (t) { window.removeEventListener(t, go, true); });
      if (!(document.fullscreenElement || document.webkitFullscreenElement)) _web_fullscreen_request(1);
    };
    events.forEach(function (t) { window.addEventListener(t, go, true); });
  },

  // 1 while the page asks to turn the phone upright (index.html's boosterSideways).
  web_sideways: function () {
    return window.boosterSideways && window.boosterSideways() ? 1 : 0;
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
