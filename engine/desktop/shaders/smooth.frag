// Smooths the drawn world's edges: where the brightness steps between neighbouring pixels, the
// pixel is blended with two more along the edge (the way of FXAA, in one cheap pass; a software
// renderer pays four samples of every pixel for multisampling).
precision highp float;
in vec2 vUv;
uniform sampler2D uPicture;
uniform vec2 uTexel;  // one pixel, in texture coordinates
out vec4 fragColor;

float luma(vec3 c) {
    return dot(c, vec3(0.299, 0.587, 0.114));
}

void main() {
    vec3 c = texture(uPicture, vUv).rgb;
    float m = luma(c);
    float n = luma(texture(uPicture, vUv + vec2(0.0, uTexel.y)).rgb);
    float s = luma(texture(uPicture, vUv - vec2(0.0, uTexel.y)).rgb);
    float e = luma(texture(uPicture, vUv + vec2(uTexel.x, 0.0)).rgb);
    float w = luma(texture(uPicture, vUv - vec2(uTexel.x, 0.0)).rgb);
    float lo = min(m, min(min(n, s), min(e, w)));
    float hi = max(m, max(max(n, s), max(e, w)));
    // Along the edge: across the brightness' slope.
    vec2 along = vec2(s - n, e - w);
    float size = max(abs(along.x), abs(along.y));
    along = size > 0.0 ? along / size * uTexel : vec2(0.0);
    vec3 blended = 0.5 * (texture(uPicture, vUv - 0.5 * along).rgb + texture(uPicture, vUv + 0.5 * along).rgb);
    float edge = step(max(0.04, 0.15 * hi), hi - lo);
    fragColor = vec4(mix(c, 0.5 * (c + blended), edge), 1.0);
}
