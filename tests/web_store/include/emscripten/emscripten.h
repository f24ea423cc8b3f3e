#pragma once
// Stands in for emscripten's header when the browser's store is built for the desktop tests:
// a JavaScript function becomes a C function that the test defines in place of localStorage.
#define EM_JS(ret, name, params, ...) extern "C" ret name params;
