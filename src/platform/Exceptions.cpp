#include "platform/Exceptions.h"

#include "platform/Format.h"

void AbstractError() { throw EAbstractError("Abstract method called"); }

void ListIndexError(long long Index) { throw EListError(Format("List index (%d) out of bounds", {Index})); }

void InvalidCastError() { throw EInvalidCast("Invalid type cast"); }
