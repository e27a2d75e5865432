// The on-screen controls' font, shared by the desktop window and the browser page: DejaVu Sans
// when it is there, and its glyphs put on the graphics side one way or the other.
#pragma once

struct ImFont;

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

}  // namespace engine::desktop
