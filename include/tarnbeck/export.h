// What marks a declaration as part of the library's interface: in the shared
// library every other symbol is hidden, so programs can use only what the
// public headers declare.
#pragma once

#if defined(_WIN32)
#define TARNBECK_API
#else
#define TARNBECK_API __attribute__((visibility("default")))
#endif
