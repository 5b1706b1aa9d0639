// Runs a module of the browser build under node, for the checks of scripts/web-check:
//   node --no-experimental-fetch web/node-run.js build/web/qingyun.js ARGS...
// Node has no XMLHttpRequest, which the module's web requests go through; here every request
// fails at once, as in a browser without a network, so the game plays offline. It fails
// within send(): a headless run waits for a request in flight before its next frame without
// giving node a turn, so a failure that came later would never arrive.
'use strict';
globalThis.XMLHttpRequest = class {
  open(method, url) {
    this.url = url;
    this.readyState = 1;
    this.status = 0;
  }
  setRequestHeader() {}
  overrideMimeType() {}
  send() {
    this.readyState = 4;
    if (this.onerror) this.onerror({});
  }
  abort() {}
};
// The module reads its arguments from process.argv after the script's own name.
const path = require('path');
process.argv.splice(1, 1);
require(path.resolve(process.argv[1]));
