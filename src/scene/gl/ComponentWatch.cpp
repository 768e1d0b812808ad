/*
 * Registers TGLComponentWatch as a component type without declared properties.
 */
#include "scene/gl/ComponentWatch.h"

#include "platform/TypeInfo.h"

QM_IMPLEMENT_COMPONENT(TGLComponentWatch)

void TGLComponentWatch::DeclareProperties(TPropertyList&) {}
