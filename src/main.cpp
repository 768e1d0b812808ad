// Quillmere: builds and explores V-variable fractals in 3D.
#include "app/MainProgram.h"

int main() { return MainProgram(); }
