// Sanitized builds only: drivers stay loaded to the end, so that a leak report can name the code it came from
// rather than an unloaded library.

extern "C" int dlclose(void*) { return 0; }
