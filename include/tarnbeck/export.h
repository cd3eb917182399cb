// What marks a declaration as part of the library's interface: in the shared
// library every other symbol is hidden, so programs can use only what the
// public headers declare. Built into another module (TARNBECK_STATIC, as the
// Python module is), the library exports nothing of its own.
#pragma once

#if defined(_WIN32) || defined(TARNBECK_STATIC)
#define TARNBECK_API
#else
#define TARNBECK_API __attribute__((visibility("default")))
#endif
