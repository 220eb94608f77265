// Process-wide state of the library frame that the printer languages read,
// reached through functions so that the languages need none of the frame's
// headers.
#pragma once

// True once some job start in this process has loaded an interceptor plug-in
// (the path is never cleared).
bool IsInterceptorPluginLoaded();
