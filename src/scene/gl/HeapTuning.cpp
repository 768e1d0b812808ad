#include "scene/gl/HeapTuning.h"

#include <cstdlib>  // defines __GLIBC__ where the C library is glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void KeepHeapForFrames() {
  static bool done = false;
  if (done) return;
  done = true;
#if defined(__GLIBC__)
  // Blocks below 64 MiB come from the heap, so that they are reused rather than unmapped.
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  // The heap shrinks only when 1 GiB at its top is free, and grows 16 MiB at a time.
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_TOP_PAD, 16 << 20);
#endif
}
