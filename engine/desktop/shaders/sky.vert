// The sky seen along each corner's ray of a coarse grid over the whole picture, at the far plane:
// zenith blue down to a pale horizon, the ground's haze below it, a glow around the sun; in
// linear light, written out sRGB-encoded. A sky this smooth needs no more than its corners
// (a pixel's own colour would cost a software renderer as much as all the rest of the frame).
precision highp float;
layout(location = 0) in vec2 aNdc;
uniform vec3 uForward;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec2 uTan;  // tangents of half the horizontal and vertical fields of view
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
out vec3 vColor;

vec3 toSrgb(vec3 c) {
    c = clamp(c, 0.0, 1.0);
    return mix(c * 12.92, 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055, step(vec3(0.0031308), c));
}

void main() {
    vec3 d = normalize(uForward + aNdc.x * uTan.x * uRight + aNdc.y * uTan.y * uUp);
    vec3 c = d.y >= 0.0 ? mix(uHorizon, uZenith, pow(d.y, 0.55)) : mix(uHorizon, uGround, clamp(-d.y * 5.0, 0.0, 1.0));
    c += uSunColor * 0.15 * pow(max(dot(d, uSunDirection), 0.0), 12.0);
    vColor = toSrgb(c);
    gl_Position = vec4(aNdc, 1.0, 1.0);
}
