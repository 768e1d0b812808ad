#pragma once
// The classes a document may contain, in their fixed order.
#include <vector>

#include "platform/Object.h"

// The fourteen classes registered for streaming: TDataModule, then the engine classes.
const std::vector<TClass>& DocumentClassList();
// The thirteen engine classes of that list (without TDataModule), ancestors before descendants,
// as the object editor lists them.
const std::vector<TClass>& EngineClassList();
// Registers the document class list with the class registry, in its order.
void RegisterDocumentClasses();
