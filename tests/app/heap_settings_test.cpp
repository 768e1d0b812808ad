// The heap keeps the blocks that the driver takes and gives back for every step of a frame.
#include "app/HeapSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define QM_OWN_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QM_OWN_ALLOCATOR 1
#endif
#endif

namespace {

// A block of 16 MiB comes from the heap instead of a mapping of its own, and once freed it stays
// at the heap's top, ready for the next step, instead of going back to the system.
TEST(HeapSettings, KeepsAFreedBlockOfSixteenMiBForTheNextOne) {
#if !defined(__GLIBC__) || defined(QM_OWN_ALLOCATOR)
  GTEST_SKIP() << "the C library's allocator is not the one in use";
#else
  SetHeapThresholds();
  constexpr size_t bytes = size_t{16} << 20;
  const size_t mappedBefore = mallinfo2().hblkhd;
  void* block = std::malloc(bytes);
  ASSERT_NE(block, nullptr);
  std::memset(block, 1, bytes);
  EXPECT_EQ(mallinfo2().hblkhd, mappedBefore);
  std::free(block);
  EXPECT_GE(mallinfo2().keepcost, bytes);
#endif
}

}  // namespace
