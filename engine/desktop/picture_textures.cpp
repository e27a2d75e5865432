/*
 * Keeps a map from file path to OpenGL texture and copies each entry's texture and size into the
 * controls of every new view. A failed file gets an entry as well, with texture 0, so it is
 * neither decoded nor logged again. Entries are never dropped or reread before the destructor
 * deletes their textures.
 */
#include "engine/desktop/picture_textures.h"

#include "engine/desktop/gl.h"
// Debian's libstb ships the decoder compiled (libstb); only its declarations are needed here.
#include <stb_image.h>

#include "engine/desktop/gl_program.h"
#include "engine/internal/picture.h"
#include "engine/log.h"

namespace engine::desktop {

// Needs the GL context the textures were made in to be current still, so this object must go
// before the context does.
PictureTextures::~PictureTextures() {
    for (auto& [file, p] : pictures_)
        if (p.texture) glDeleteTextures(1, &p.texture);
}

void PictureTextures::prepare(SceneView& view, Log& log) {
    for (UiItem& u : view.ui) {
        if (u.imageFile.empty()) continue;
        auto it = pictures_.find(u.imageFile);
        if (it == pictures_.end()) {
            Picture p;
            int w = 0, h = 0, channels = 0;
            // The loader read the header; the size is checked again, since the file may have
            // changed since.
            if (unsigned char* rgba = stbi_load(u.imageFile.c_str(), &w, &h, &channels, 4);
                rgba && w > 0 && h > 0 && w <= kMaxPictureSide && h <= kMaxPictureSide) {
                // The upload changes the bound texture and the unpack alignment, so both are saved
                // here and put back afterwards for other GL code.
                GLint lastTexture = 0, lastAlignment = 4;
                glGetIntegerv(GL_TEXTURE_BINDING_2D, &lastTexture);
                glGetIntegerv(GL_UNPACK_ALIGNMENT, &lastAlignment);
                // RGBA rows are w * 4 bytes, always a multiple of 4: 3 pixels make 12 bytes, with
                // no padding.
                glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
                p.texture = newPictureTexture(w, h, rgba);
                glPixelStorei(GL_UNPACK_ALIGNMENT, lastAlignment);
                glBindTexture(GL_TEXTURE_2D, GLuint(lastTexture));
                p.width = w, p.height = h;
                stbi_image_free(rgba);
            } else {
                if (rgba) stbi_image_free(rgba);
                const char* why = stbi_failure_reason();
                log.error("seven-pieces: the picture " + u.imageFile +
                          " cannot be shown: " + (why ? why : "a side of 0 or too many pixels"));
            }
            it = pictures_.emplace(u.imageFile, p).first;
        }
        u.picture = it->second.texture;
        u.pictureWidth = it->second.width;
        u.pictureHeight = it->second.height;
    }
}

}  // namespace engine::desktop
