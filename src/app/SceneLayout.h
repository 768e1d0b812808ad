#pragma once
// The scene a fractal is shown in: a light, one proxy per current buffer (and, in the sticky
// modes, one per earlier state of each buffer), and the camera's target in the middle of the row.
#include "app/ViewSettings.h"

class TGLCamera;
class TGLScene;
class TVVariableFractal;

struct TSceneLayoutSettings {
  float BufferDistance = 1.0f;  // x spacing of the buffers
  float StickyDistance = 1.0f;  // z spacing of earlier states in smMove
  TStickyMode StickyMode = smNone;
};

// Rebuilds the scene's objects for AFractal (nothing when it is nil or not initialised): deletes
// every child of the object root (its own position, moved by panning, stays), adds the light at
// (2, 5, 1), the proxies and the target cube at ((V-1)/2, 0, 0), and points ACamera at the
// target. With AResetCamera the camera moves to ((V-1)/2, 6, 8) with SceneScale 5. The scene
// redraws once, after the rebuild, also when it fails.
void UpdateSceneLayout(TGLScene* AScene, TGLCamera* ACamera, TVVariableFractal* AFractal,
                       const TSceneLayoutSettings& ASettings, bool AResetCamera);
