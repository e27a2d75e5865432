// The command-line browser build under Node.js sees the process's environment, as the native
// game does (XDG_DATA_HOME, XDG_CACHE_HOME, HOME).
Module.preRun = Module.preRun || [];
Module.preRun.push(() => { Object.assign(ENV, process.env); });
