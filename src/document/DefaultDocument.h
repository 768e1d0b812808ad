#pragma once
// The built-in document that stands in when no document file was read.
class TDataModule;

// A new root (no owner, no name) owning the eight point contractions of a tetrahedron's
// vertices (to a half and to a third), the two Sierpinski IFSs, a scene buffer factory, a
// uniform selector and the fractals MixedSierpinski and Sierpinski, in that order.
TDataModule* BuildDefaultDocument();
