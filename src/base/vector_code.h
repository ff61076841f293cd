// Whether the sixteen-byte vector code (SSE2) is built: where the target
// has it, unless the build asks for the plain code in its place
// (LOGTALLY_NO_VECTOR_CODE), which every machine runs and which the tests
// then cover.
#pragma once

#if defined(__SSE2__) && !defined(LOGTALLY_NO_VECTOR_CODE)
#define LOGTALLY_SSE2 1
#include <emmintrin.h>
#else
#define LOGTALLY_SSE2 0
#endif
