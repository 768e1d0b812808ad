/*
 * Registers the three common scene object classes with the component system, each declaring no
 * properties.
 */
#include "scene/SceneObjects.h"

#include "platform/TypeInfo.h"

QM_IMPLEMENT_COMPONENT(TGLImmaterialSceneObject)
QM_IMPLEMENT_COMPONENT(TGLCustomSceneObject)
QM_IMPLEMENT_COMPONENT(TGLDummyCube)

void TGLImmaterialSceneObject::DeclareProperties(TPropertyList&) {}
void TGLCustomSceneObject::DeclareProperties(TPropertyList&) {}
void TGLDummyCube::DeclareProperties(TPropertyList&) {}
