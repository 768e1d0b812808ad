#pragma once
// The process heap as large frames need it.
//
// The OpenGL driver takes and gives back several megabytes for every step of a frame drawn in
// steps. By default the C library maps every block of 128 KiB or more on its own and hands the
// free top of the heap back to the system beyond 128 KiB; it raises those thresholds, up to
// 32 MiB and 64 MiB, only after such a mapped block has been freed. Until then each step
// faults its memory in anew, page by page, and takes several times as long. SetHeapThresholds
// sets the thresholds to those ceilings from the start, once, before the first window. Where the
// C library offers no such settings it does nothing.
void SetHeapThresholds();
