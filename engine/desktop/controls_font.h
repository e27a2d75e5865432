// The on-screen controls' drawing set up, shared by the desktop window and the browser page:
// Dear ImGui, the font (DejaVu Sans when it is there) and its glyphs on the graphics side.
#pragma once

#include <string>

struct ImFont;
struct SDL_Window;

namespace engine::desktop {

/// A font that reads well scaled up and down: the system's DejaVu Sans when it is there (Debian's
/// fonts-dejavu-core; the browser build carries the same file at the same path), else ImGui's own
/// small pixel font. Needs a current ImGui context.
ImFont* loadControlsFont();

/// The glyphs' texture, which ImGui's draw lists then use; 0 when it cannot be made. In the window
/// one byte a texel, the coverage in the red channel read back as white with that alpha; WebGL 2
/// cannot swizzle a texture's channels, so there four bytes a texel, white with the coverage as
/// alpha. Either way every picture is drawn the same. Needs ImGui's OpenGL code set up.
unsigned makeFontTexture();

/// Dear ImGui set up to draw the controls on `window`'s OpenGL context (drawing only: it takes
/// no pointer, changes no cursor and writes no files), with the controls' font and its texture.
/// `backendsUp` says whether ImGui's SDL and OpenGL code were started (to be shut down); false
/// with the reason in `error` when anything cannot be set up.
bool setUpControls(SDL_Window* window, void* gl, ImFont*& font, unsigned& fontTexture, bool& backendsUp,
                   std::string& error);

}  // namespace engine::desktop
