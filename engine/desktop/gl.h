// The OpenGL functions the drawing code calls: OpenGL 3.3 core in the desktop window, OpenGL ES
// 3.0 (WebGL 2) in the browser build, whose headers declare the same calls the code uses.
#pragma once

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#endif
