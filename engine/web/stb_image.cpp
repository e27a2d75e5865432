// stb_image's own code (Debian's libstb-dev header), which the desktop build links from libstb:
// the browser build compiles it here, for the controls' pictures and the glTF files' textures.
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
