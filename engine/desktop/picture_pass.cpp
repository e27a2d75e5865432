/*
 * Completes one SceneView per call, then passes it to every painter, so the world, signs and
 * controls show the same moment. Tap marks, caption size, video screens and picture textures go
 * into the view before anything draws. Screens and signs draw into the world's own target, so
 * resolve() has to wait for them, and ImGui's controls come last.
 */
#include "engine/desktop/picture_pass.h"

#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/components.h"
#include "engine/desktop/gl.h"
#include "engine/desktop/gl_signs.h"
#include "engine/desktop/gl_world.h"
#include "engine/desktop/letterbox.h"
#include "engine/desktop/picture_textures.h"
#include "engine/desktop/ui_painter.h"
#include "engine/desktop/video_screens.h"
#include "engine/internal/engine.h"
#include "engine/internal/scene.h"

namespace engine::desktop {

SceneView drawPicture(Painters& p, Engine* engine, const WindowHooks& game, int dw, int dh, float uiW,
                      float uiH) {
    Scene* scene = engine ? engine->scene() : nullptr;
    // Bars (where the window is not 16:9) are black; the game area is the scaled reference screen.
    glViewport(0, 0, dw, dh);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Without a scene the empty view still goes on to the painters, so the ImGui frame is begun
    // and rendered as usual.
    SceneView view = scene ? buildView(*scene, kReferenceWidth, kReferenceHeight) : SceneView{};
    if (scene && game.tappables) addReveals(view, *engine, game.tappables(*engine));
    if (engine && game.captionSize) view.captionTextSize = captionTextSize(game.captionSize(*engine));
    Letterbox pix = Letterbox::fit(float(dw), float(dh));
    int vx = int(std::lround(pix.x)), vw = int(std::lround(pix.width()));
    int vh = int(std::lround(pix.height()));
    // Top and height are rounded first and the bottom takes the rest: in 801 rows, a top of 40.5
    // and a height of 720 become 41 and 720, leaving vy = 40.
    int vy = dh - int(std::lround(pix.y)) - vh;  // OpenGL counts rows from the bottom
    if (engine && p.prepareScreens)
        p.prepareScreens(view, engine->log());
    else if (engine && p.screens)
        p.screens->prepare(view, engine->videos().codec(), engine->log());
    if (engine) p.pictures.prepare(view, engine->log());
    p.world.draw(view, vx, vy, vw, vh);
    GlWorld::Rect into = p.world.target();
    if (p.screens) p.screens->drawWorld(view, into.x, into.y, into.w, into.h);
    p.signs.draw(view, into.x, into.y, into.w, into.h);
    p.world.resolve();
    if (engine)
        for (const std::string& problem : p.world.takeProblems())
            engine->log().error("seven-pieces: " + problem);
    glViewport(0, 0, dw, dh);

    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    // The controls are laid out in the window's units and drawn at the framebuffer's density.
    ImGuiIO& io = ImGui::GetIO();
    // Set after the SDL backend's NewFrame, which writes its own display size, and before
    // ImGui::NewFrame, which reads it.
    io.DisplaySize = ImVec2(uiW, uiH);
    // 2560 pixels over 1280 units give a scale of 2; a window of 0 units skips the division.
    if (uiW > 0 && uiH > 0) io.DisplayFramebufferScale = ImVec2(float(dw) / uiW, float(dh) / uiH);
    ImGui::NewFrame();
    paintView(*ImGui::GetBackgroundDrawList(), p.font, view, Letterbox::fit(uiW, uiH));
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    return view;
}

// Uses the same asset paths buildView() puts into MeshDraw::file. Hidden objects and disabled
// renderers count too, and a mesh used twice is listed twice.
void prefetchMeshes(GlWorld& world, const Scene& scene) {
    std::vector<std::string> files;
    for (const auto& o : scene.objects())
        if (const Renderer* r = o->get<Renderer>(); r && !r->mesh.empty())
            files.push_back(scene.engine().meshAssets().path(r->mesh.asset));
    world.prefetch(files);
}

}  // namespace engine::desktop
