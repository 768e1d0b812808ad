#pragma once
// The names Add Instance gives new components: the class name without its first character (the
// base), followed by a number.
//
// The number continues from the last numbered name in the owner's order: for every component of
// the owner whose name begins with the base (ASCII letter case ignored) and whose rest converts
// with TryStrToInt (decimal, or hexadecimal after "x", "X", "0x" or "$"), the number becomes that
// value plus one; otherwise it starts at 1. So IFS5 then IFS2 gives IFS3, a last ifs7 gives IFS8,
// and IFSMain or IFS leave the number alone.
//
// Two cases where that rule alone would give a name the name setter refuses:
// - a base that does not begin with a letter or underscore (T3DGLSceneBufferFactory gives
//   3DGLSceneBufferFactory): its leading digits are dropped, together with a "D" that follows
//   them as in "3D" or "2D", so the base is GLSceneBufferFactory (GLSceneBufferFactory1, ...);
// - a name already taken by another component of the owner (names changed by hand: IFS2 then
//   IFS1 gives IFS2 again): the number goes up until the name is free (IFS3).
#include <cstdint>
#include <string>

#include "platform/Object.h"

class TComponent;

// The base of the names of AClass's instances: always an identifier.
std::string UniqueNameBase(TClass AClass);
// The number the rule gives for ABase among the components of AOwner, before a taken name is
// skipped (1 without owner or without numbered names).
int64_t NextNameNumber(const TComponent* AOwner, const std::string& ABase);
// ABase followed by the first number from NextNameNumber on that no component of AOwner has as
// its name (letter case ignored).
std::string UniqueComponentName(const TComponent* AOwner, const std::string& ABase);
// Names a component that has no name yet, after its class, with a number that continues the
// numbering of the names its owner's components have (the rule above). Nothing for nullptr or
// a component with a name.
void MakeUniqueName(TComponent* AComponent);
