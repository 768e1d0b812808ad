/*
 * Sets round-to-nearest, clears raised flags and, on glibc, disables every trap.
 */
#include "platform/FloatingPoint.h"

#include <cfenv>

void InitFloatingPointEnvironment() {
  std::fesetround(FE_TONEAREST);
  std::feclearexcept(FE_ALL_EXCEPT);
#if defined(__GLIBC__)
  fedisableexcept(FE_ALL_EXCEPT);
#endif
}
