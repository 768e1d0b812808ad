// Quillmere: builds and explores V-variable fractals in 3D.
int MainProgram();

int main() { return MainProgram(); }
