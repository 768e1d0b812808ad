/*
 * Records the first reached light's position in the render list, then draws the light's children.
 * HasLight stops later lights from overwriting it.
 */
#include "scene/LightSource.h"

#include "platform/TypeInfo.h"
#include "scene/RenderContext.h"

QM_IMPLEMENT_COMPONENT(TGLLightSource)

void TGLLightSource::DeclareProperties(TPropertyList&) {}

void TGLLightSource::DoRender(TGLRenderContextInfo& rci, bool renderSelf, bool renderChildren) {
  TRenderList& list = rci.RenderList();
  if (renderSelf && !list.HasLight) {
    const TMatrix& mv = rci.ModelViewMatrix();
    list.HasLight = true;
    // Row 3 is the image of the light's origin.
    for (int c = 0; c < 3; ++c) list.LightPosition[c] = mv.M[3][c];
  }
  if (renderChildren && Count() > 0) RenderChildren(rci);
}
