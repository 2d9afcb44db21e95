// SPDX-FileCopyrightText: 2026 The Spirelle developers
// SPDX-License-Identifier: MIT
// The page's own part: its buttons, full screen, a view's link and picture, the status line and
// the console, offline after one visit, and the program started where the browser offers
// WebGL, from the view in the page's address if it holds one. The program's window hears the
// browser's events itself, and tells the page what it must show.
(function () {
  var page = document.body;
  var status = document.getElementById("status");
  var consoleArea = document.getElementById("console");
  var buttons = document.querySelectorAll("button[data-key]");
  var fullScreen = document.getElementById("full-screen");
  var pause = document.querySelector("button[data-key='32']");
  var linkField = document.getElementById("link");
  // The buttons that act on the program: those of its keys, and the page's own.
  var programButtons = Array.prototype.slice.call(buttons).concat([fullScreen,
      document.getElementById("share"), document.getElementById("save-picture")]);

  // Offline after one visit. When a new build's worker takes over from an old one, the
  // page reloads once, so that it runs the new build.
  if ("serviceWorker" in navigator) {
    var updating = !!navigator.serviceWorker.controller;
    navigator.serviceWorker.addEventListener("controllerchange", function () {
      if (updating) location.reload();
    });
    navigator.serviceWorker.register("service_worker.js").catch(function (error) {
      console.warn("Spirelle will not work offline: " + error);
    });
  }

  function running() {
    return !!(window.Module && Module.pressKey) && !page.classList.contains("ended") &&
        !page.classList.contains("lost");
  }

  // A tap or click is one key press; held, a zoom or rate button repeats as a held key
  // does, after half a second, about 30 times a second, until it is let go or left.
  buttons.forEach(function (button) {
    var key = Number(button.dataset.key);
    var delay = null, repeat = null;
    function stop() {
      clearTimeout(delay);
      clearInterval(repeat);
      delay = repeat = null;
    }
    function press() {
      if (running()) Module.pressKey(key); else stop();
    }
    button.addEventListener("pointerdown", function (event) {
      if (event.button !== 0) return;
      event.preventDefault();
      stop();
      press();
      if (button.hasAttribute("data-repeat")) {
        delay = setTimeout(function () { repeat = setInterval(press, 33); }, 500);
      }
    });
    ["pointerup", "pointercancel", "pointerleave"].forEach(function (type) {
      button.addEventListener(type, stop);
    });
    // Enter or Space on a focused button: a click with no pointer behind it.
    button.addEventListener("click", function (event) {
      if (event.detail === 0) press();
    });
    button.addEventListener("contextmenu", function (event) { event.preventDefault(); });
  });

  // The whole screen for the canvas, where the browser lets a page have it (not an iPhone's).
  if (document.fullscreenEnabled || document.webkitFullscreenEnabled) {
    fullScreen.addEventListener("click", function () {
      if (!running()) return;
      var canvas = Module.canvas;
      var enter = canvas.requestFullscreen || canvas.webkitRequestFullscreen;
      var entering = enter.call(canvas);
      if (entering && entering.catch) {
        entering.catch(function (error) { console.warn("Full screen was refused: " + error); });
      }
    });
  } else {
    fullScreen.hidden = true;
  }

  function stopped(className, text) {
    page.classList.add(className);
    status.textContent = text;
    programButtons.forEach(function (button) { button.disabled = true; });
  }

  // The program's standard output: its OpenGL error lines.
  function print(text) {
    console.log(text);
    consoleArea.textContent += text + "\n";
    consoleArea.scrollTop = consoleArea.scrollHeight;
  }

  function noWebGL() {
    stopped("no-webgl", "Spirelle needs WebGL to draw its galaxy, and this browser has " +
        "it turned off or does not offer it. Turn on WebGL (or hardware acceleration) " +
        "in the browser's settings, then reload the page.");
  }

  // A browser that knows WebGL may still refuse a context: the program's own window then
  // calls noWebGL. No context is made here only to ask.
  if (!window.WebGLRenderingContext) {
    noWebGL();
    return;
  }

  // The page starts from the view its address's fragment holds, a link's, before the first
  // frame: paused there if it was shared paused. A device set to reduced motion gets the
  // galaxy drawn and still, paused likewise, and the status line says why and how to start
  // it; one press starts it, and nothing pauses it again. Either pause is the program's own
  // Space.
  var motionNote = "Your device asks for reduced motion, so the galaxy is paused. Press " +
      "Space or Pause or resume to set it turning.";
  var unreadableNote = "The view in this link could not be read, so the galaxy starts as " +
      "it always does.";
  function start() {
    // 0 none, 1 turning, 2 paused, -1 unreadable; the measuring floor's program has no views.
    var link = Module._spirelleOpenLink ? Module._spirelleOpenLink() : 0;
    var still = !!(window.matchMedia && matchMedia("(prefers-reduced-motion: reduce)").matches);
    if (link === 2 || still) Module.pressKey(32);
    var note = link === -1 ? unreadableNote : "";
    if (still && link !== 2) {
      note += (note ? " " : "") + motionNote;
      noteStillness(note);
    } else if (note) {
      status.textContent = note;
    }
  }

  // The note stays until Space or Pause or resume sets the galaxy turning.
  function noteStillness(note) {
    status.textContent = note;
    function clear(event) {
      // Space on a focused button presses that button instead.
      if (event.type === "keydown" &&
          (event.key !== " " || event.target instanceof HTMLButtonElement)) return;
      if (status.textContent === note) status.textContent = "";
      window.removeEventListener("keydown", clear, true);
      pause.removeEventListener("pointerdown", clear);
      pause.removeEventListener("click", clear);
    }
    window.addEventListener("keydown", clear, true);
    pause.addEventListener("pointerdown", clear);
    pause.addEventListener("click", clear);
  }

  // The link to the view now, with the whole view in its fragment: to the system's share sheet
  // where the browser has one (on phones), else to the clipboard, else shown, selected, to be
  // copied by hand. Nothing leaves the device but what the person shares.
  var sharedFragment = "";
  function shareView() {
    if (!running()) return;
    Module._spirelleShareView();  // tells onSharedView
    var link = location.href.split("#")[0] + "#" + sharedFragment;
    linkField.hidden = true;
    if (navigator.share) {
      navigator.share({ title: document.title, url: link }).catch(function (error) {
        if (error.name !== "AbortError") showLink(link);
      });
    } else if (navigator.clipboard && navigator.clipboard.writeText) {
      navigator.clipboard.writeText(link).then(function () {
        status.textContent = "The link to this view is copied: whoever opens it sees this " +
            "galaxy as you see it now.";
      }, function () { showLink(link); });
    } else {
      showLink(link);
    }
  }

  function showLink(link) {
    linkField.value = link;
    linkField.hidden = false;
    linkField.focus();
    linkField.select();
    status.textContent = "Copy the link to this view below.";
  }

  // The canvas as drawn, at its drawing buffer's size, in a PNG named for its tick: taken as a
  // frame is drawn, while the buffer still holds it. On a phone that can share files, the
  // share sheet offers it; elsewhere it is downloaded.
  function savePicture() {
    if (!running()) return;
    Module.whenDrawn(function () {
      var name = "spirelle-" + Module._spirelleTick() + ".png";
      Module.canvas.toBlob(function (blob) {
        if (!blob) {
          status.textContent = "The picture could not be made.";
          return;
        }
        var file = window.File && new File([blob], name, { type: "image/png" });
        if (file && navigator.canShare && navigator.canShare({ files: [file] })) {
          navigator.share({ files: [file] }).catch(function (error) {
            if (error.name !== "AbortError") download(blob, name);
          });
        } else {
          download(blob, name);
        }
      }, "image/png");
    });
  }

  function download(blob, name) {
    var anchor = document.createElement("a");
    anchor.href = URL.createObjectURL(blob);
    anchor.download = name;
    document.body.appendChild(anchor);
    anchor.click();
    anchor.remove();
    setTimeout(function () { URL.revokeObjectURL(anchor.href); }, 60000);
  }

  document.getElementById("share").addEventListener("click", shareView);
  document.getElementById("save-picture").addEventListener("click", savePicture);

  // The browser may take the context back (a GPU reset, too many pages with WebGL, a phone
  // putting the page in the background), and usually gives it back: the program then draws
  // again where it was, and tells the page of both.
  function contextLost() {
    stopped("lost", "The browser took back Spirelle's WebGL context, so the galaxy cannot " +
        "be drawn until the browser gives it back. If it does not come back, reload the page.");
  }

  function contextRestored() {
    page.classList.remove("lost");
    status.textContent = "";
    programButtons.forEach(function (button) { button.disabled = false; });
  }

  window.Module = {
    canvas: document.getElementById("canvas"),
    onRunning: start,
    onSharedView: function (fragment) { sharedFragment = fragment; },
    noWebGL: noWebGL,
    onContextLost: contextLost,
    onContextRestored: contextRestored,
    print: print,
    printErr: function (text) { console.warn(text); },
    onExit: function (code) {
      page.dataset.exitStatus = String(code);
      stopped("ended", "Spirelle has ended (Escape or Quit ends it, with status " + code +
          "). Reload the page to start it again.");
    },
  };
  var program = document.createElement("script");
  program.src = "spirelle.js";
  program.onerror = function () {
    status.textContent = "spirelle.js could not be loaded.";
  };
  document.body.appendChild(program);
})();
