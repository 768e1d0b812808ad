#pragma once
// Floating-point environment of the program: every exception masked (a division by zero gives
// an infinity, an invalid operation a NaN) and rounding to nearest, ties to even. main() and
// the test mains call this first.
void InitFloatingPointEnvironment();
