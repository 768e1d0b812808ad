#pragma once
// The value types of the settings that say how a fractal is shown: lambda, which iterations a
// change of lambda morphs, and how earlier states of the buffers appear in the scene.
#include <cstdint>

#include "platform/TypeInfo.h"

// Lambda in twentieths: 0..20. The track bar bound to LambdaInt takes its range from this type.
using TLambdaInt = int32_t;
const TTypeInfo* LambdaIntTypeInfo();

// Which iterations a change of lambda morphs: the newest, the first (later ones at 1), or all.
enum TAnimationMode : int32_t { amLast, amFirst, amAll };
QM_ENUM_TYPE(TAnimationMode, "amLast", "amFirst", "amAll")

// How the scene shows earlier states of the buffers: not at all, in the same place, or set
// behind each other along +Z.
enum TStickyMode : int32_t { smNone, smIdentity, smMove };
QM_ENUM_TYPE(TStickyMode, "smNone", "smIdentity", "smMove")
