// The page the browser driver's own tests drive: it logs the input it gets, keeps values in
// IndexedDB, paints late, and works offline through its service worker.
"use strict";

window.inputLog = [];
const fingers = (list) => Array.from(list, (t) => [t.identifier, Math.round(t.clientX), Math.round(t.clientY)]);
for (const kind of ["touchstart", "touchmove", "touchend"]) {
  document.addEventListener(kind, (e) => {
    window.inputLog.push([kind, fingers(e.touches), fingers(e.changedTouches)]);
    e.preventDefault();
  }, { passive: false });
}
for (const kind of ["mousedown", "mouseup"]) {
  document.addEventListener(kind, (e) => window.inputLog.push([kind, e.clientX, e.clientY, e.button]));
}
document.addEventListener("keydown", (e) => window.inputLog.push(["keydown", e.key, e.code, e.keyCode]));
document.addEventListener("keyup", (e) => window.inputLog.push(["keyup", e.key]));

// Painted well after the load event: a screenshot taken at load would miss it.
setTimeout(() => {
  document.getElementById("late").style.background = "rgb(250, 20, 30)";
  requestAnimationFrame(() => requestAnimationFrame(() => { window.painted = true; }));
}, 400);

function openStore() {
  return new Promise((resolve, reject) => {
    const request = indexedDB.open("driver-check", 1);
    request.onupgradeneeded = () => request.result.createObjectStore("values");
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
}
function inStore(mode, use) {
  return openStore().then((db) => new Promise((resolve, reject) => {
    const tx = db.transaction("values", mode);
    const request = use(tx.objectStore("values"));
    tx.oncomplete = () => { db.close(); resolve(request.result); };
    tx.onerror = () => reject(tx.error);
  }));
}
window.store = {
  put: (key, value) => inStore("readwrite", (s) => s.put(value, key)).then(() => true),
  get: (key) => inStore("readonly", (s) => s.get(key)),
};

window.controlled = false;
if ("serviceWorker" in navigator) {
  navigator.serviceWorker.register("sw.js");
  navigator.serviceWorker.ready.then(() => {
    const mark = () => { window.controlled = navigator.serviceWorker.controller !== null; };
    mark();
    navigator.serviceWorker.addEventListener("controllerchange", mark);
  });
}
console.log("page ready");
window.pageReady = true;
