#pragma once
// The process heap as frames need it.
//
// The OpenGL driver allocates and frees a few kilobytes per shape drawn, every frame. With the C
// library's defaults the freed top of the heap is handed back to the system after a frame and
// the next frame faults it in again, page by page, and large blocks are mapped and unmapped
// each time. KeepHeapForFrames makes the heap keep what it once held: freed memory is reused by
// the next frame instead. Calls after the first do nothing; where the C library offers no such
// settings it does nothing at all.
void KeepHeapForFrames();
