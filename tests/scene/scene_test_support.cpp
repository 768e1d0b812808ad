#include "scene_test_support.h"

QM_IMPLEMENT_COMPONENT(TLoggedObject)

void TLoggedObject::DeclareProperties(TPropertyList&) {}
