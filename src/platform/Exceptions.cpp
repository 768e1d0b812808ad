/*
 * Throw helpers that give each common failure its fixed message and exception class.
 */
#include "platform/Exceptions.h"

#include "platform/Format.h"

void AbstractError() { throw EAbstractError("Abstract method called"); }

// The index goes into the message, for example "List index (5) out of bounds".
void ListIndexError(long long AIndex) { throw EListError(Format("List index (%d) out of bounds", {AIndex})); }

void InvalidCastError() { throw EInvalidCast("Invalid type cast"); }

void InvalidValueError() { throw EReadError("Invalid value for property"); }
