// Paints what lies over the world with Dear ImGui's draw lists (drawing only: ImGui never sees
// a click): names over townspeople and doors, face frames, effect states, then the on-screen
// controls in scene order (later on top, a video screen's picture with its control), then the
// captions of voice lines.
#pragma once

#include "engine/desktop/letterbox.h"
#include "engine/desktop/scene_view.h"

struct ImDrawList;
struct ImFont;

namespace engine::desktop {

void paintView(ImDrawList& list, ImFont& font, const SceneView& view, const Letterbox& box);

}  // namespace engine::desktop
