#include "engine/desktop/controls_font.h"

#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <cstdint>
#include <filesystem>

#include "engine/desktop/gl.h"

namespace engine::desktop {

ImFont* loadControlsFont() {
    ImGuiIO& io = ImGui::GetIO();
    static const ImWchar ranges[] = {0x0020, 0x024F,  // Latin and its extensions
                                     0x2000, 0x206F,  // punctuation: dashes, quotes, ellipsis
                                     0x25A0, 0x25FF,  // geometric shapes: the play and stop marks
                                     0};
    for (const char* path :
         {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/TTF/DejaVuSans.ttf"}) {
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) continue;
        ImFontConfig cfg;
        cfg.OversampleH = 2;
        if (ImFont* f = io.Fonts->AddFontFromFileTTF(path, 32.0f, &cfg, ranges)) return f;
    }
    return io.Fonts->AddFontDefault();
}

unsigned makeFontTexture() {
    // ImGui's OpenGL code uploads the glyphs itself and keeps a copy in memory as well; the game
    // keeps them on the graphics side only.
    if (!ImGui_ImplOpenGL3_CreateDeviceObjects()) return 0;
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    ImGuiIO& io = ImGui::GetIO();
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
#ifdef __EMSCRIPTEN__
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
#else
    io.Fonts->GetTexDataAsAlpha8(&pixels, &w, &h);
#endif
    if (!pixels) return 0;
    while (glGetError() != GL_NO_ERROR) {
    }  // what came before is not this texture's
    GLint lastTexture = 0, lastAlignment = 4;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &lastTexture);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &lastAlignment);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
#ifdef __EMSCRIPTEN__
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
#else
    const GLint whiteWithCoverage[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, whiteWithCoverage);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
#endif
    glPixelStorei(GL_UNPACK_ALIGNMENT, lastAlignment);
    glBindTexture(GL_TEXTURE_2D, GLuint(lastTexture));
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(intptr_t(texture)));
    io.Fonts->ClearTexData();  // the glyphs' places stay; their pixels live in the texture
    if (glGetError() == GL_NO_ERROR) return texture;
    glDeleteTextures(1, &texture);
    return 0;
}

bool setUpControls(SDL_Window* window, void* gl, ImFont*& font, unsigned& fontTexture, bool& backendsUp,
                   std::string& error) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // Drawing only: ImGui neither takes the pointer nor changes the cursor, and writes no files.
    io.ConfigFlags |= ImGuiConfigFlags_NoMouse | ImGuiConfigFlags_NoMouseCursorChange;
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    font = loadControlsFont();
#ifdef __EMSCRIPTEN__
    const char* glsl = "#version 300 es";
#else
    const char* glsl = "#version 330 core";
#endif
    if (!ImGui_ImplSDL2_InitForOpenGL(window, gl) || !ImGui_ImplOpenGL3_Init(glsl)) {
        error = "the on-screen controls could not be set up";
        return false;
    }
    backendsUp = true;
    fontTexture = makeFontTexture();
    if (!fontTexture) {
        error = "the on-screen controls' font could not be set up";
        return false;
    }
    return true;
}

}  // namespace engine::desktop
