/*
 * Implements the MT19937 generator and one lazily created process-wide instance: Random seeds it
 * with 0 on first use, takes one 32-bit output per call and scales it into the requested range.
 */
#include "engine/Random.h"

#include <optional>

TMersenneTwister::TMersenneTwister(uint32_t ASeed) {
  FState[0] = ASeed;
  for (int i = 1; i < N; ++i)
    FState[i] = 1812433253u * (FState[i - 1] ^ (FState[i - 1] >> 30)) + static_cast<uint32_t>(i);
  // Starting at N makes the first Next twist before reading.
  FIndex = N;
}

void TMersenneTwister::Twist() {
  constexpr int M = 397;
  constexpr uint32_t MatrixA = 0x9908B0DFu, UpperMask = 0x80000000u, LowerMask = 0x7FFFFFFFu;
  for (int i = 0; i < N; ++i) {
    uint32_t y = (FState[i] & UpperMask) | (FState[(i + 1) % N] & LowerMask);
    FState[i] = FState[(i + M) % N] ^ (y >> 1) ^ ((y & 1u) ? MatrixA : 0u);
  }
  FIndex = 0;
}

uint32_t TMersenneTwister::Next() {
  if (FIndex >= N) Twist();
  uint32_t y = FState[FIndex++];
  y ^= y >> 11;
  y ^= (y << 7) & 0x9D2C5680u;
  y ^= (y << 15) & 0xEFC60000u;
  y ^= y >> 18;
  return y;
}

namespace {
// Empty until the first draw of the run.
std::optional<TMersenneTwister>& Generator() {
  static std::optional<TMersenneTwister> generator;
  return generator;
}
}  // namespace

int32_t Random(int32_t ARange) {
  auto& generator = Generator();
  if (!generator) generator.emplace(0u);
  const uint32_t r = generator->Next();
  // Example: ARange 6 and r = 2^31 give 6·2^31 >> 32 = 3.
  if (ARange > 0) return static_cast<int32_t>((static_cast<uint64_t>(ARange) * r) >> 32);
  if (ARange == 0) return 0;
  // Example: ARange -5 and r = 2^31 give -4·2^31 >> 32 = -2, within -4..0.
  const int64_t product = (static_cast<int64_t>(ARange) + 1) * static_cast<int64_t>(r);
  return static_cast<int32_t>(product >> 32);
}

void ResetRandomGenerator() { Generator().reset(); }
