#pragma once
// The process-wide pseudo-random generator of the index selectors: one MT19937 (the 32-bit
// Mersenne Twister), seeded with 0 at the first draw of the run and never reseeded, so every
// run draws the same sequence.
#include <cstdint>

// MT19937: 624 words of state, the standard initialisation from one 32-bit seed, twist and
// tempering.
class TMersenneTwister {
public:
  explicit TMersenneTwister(uint32_t ASeed);
  // The next 32-bit output.
  uint32_t Next();

private:
  static constexpr int N = 624;
  void Twist();
  uint32_t FState[N];
  int FIndex = N;
};

// One draw from the process-wide generator:
//   n > 0: floor(n * r / 2^32), a value from 0 to n - 1;
//   n = 0: 0 (the output is consumed all the same);
//   n < 0: the upper 32 bits of the signed product (n + 1) * r, a value from n + 1 to 0.
int32_t Random(int32_t ARange);

// For tests only: returns the process-wide generator to its state at program start (unseeded;
// the next draw seeds it with 0). The program itself never calls it.
void ResetRandomGenerator();
