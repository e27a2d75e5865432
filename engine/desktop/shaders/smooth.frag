// Smooths the drawn world's edges: where the brightness steps between neighbouring pixels, the
// pixel is blended with its neighbours along the edge (the way of FXAA, in one cheap pass; a
// software renderer pays four samples of every pixel for multisampling). The picture is read
// pixel by pixel, unfiltered: the pixel and its four neighbours are all the pass reads.
precision highp float;
uniform sampler2D uPicture;  // as large as the part of the window it goes into
uniform vec2 uOrigin;        // that part's lower left corner in the window, in pixels
out vec4 fragColor;

float luma(vec3 c) {
    return dot(c, vec3(0.299, 0.587, 0.114));
}

void main() {
    ivec2 last = textureSize(uPicture, 0) - 1;
    ivec2 p = clamp(ivec2(gl_FragCoord.xy - uOrigin), ivec2(0), last);
    vec3 c = texelFetch(uPicture, p, 0).rgb;
    vec3 cn = texelFetch(uPicture, min(p + ivec2(0, 1), last), 0).rgb;
    vec3 cs = texelFetch(uPicture, max(p - ivec2(0, 1), ivec2(0)), 0).rgb;
    vec3 ce = texelFetch(uPicture, min(p + ivec2(1, 0), last), 0).rgb;
    vec3 cw = texelFetch(uPicture, max(p - ivec2(1, 0), ivec2(0)), 0).rgb;
    float m = luma(c), n = luma(cn), s = luma(cs), e = luma(ce), w = luma(cw);
    float lo = min(m, min(min(n, s), min(e, w)));
    float hi = max(m, max(max(n, s), max(e, w)));
    // Along the edge: across the brightness' slope, its larger part one pixel long. The two
    // points half of that away on either side, each between this pixel and the neighbours
    // toward it, averaged: a quarter of each neighbour's difference along each axis, as far as
    // the edge runs that way.
    vec2 along = abs(vec2(s - n, e - w));
    float size = max(along.x, along.y);
    along = size > 0.0 ? along / size : vec2(0.0);
    vec3 blended = c + 0.25 * (along.x * (ce + cw - 2.0 * c) + along.y * (cn + cs - 2.0 * c));
    float edge = step(max(0.04, 0.15 * hi), hi - lo);
    fragColor = vec4(mix(c, 0.5 * (c + blended), edge), 1.0);
}
