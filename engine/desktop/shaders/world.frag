// Lit surfaces in linear light: the sky's and the ground's light from above and below, the sun
// with its shadow (four samples of the shadow map, each filtered over the four texels around it),
// a few point lights, distance haze toward the horizon; written out sRGB-encoded.
precision highp float;
precision highp sampler2DShadow;
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
uniform vec4 uColor;  // linear
uniform bool uTextured;
uniform sampler2D uTexture;  // an sRGB texture: read in linear light
uniform vec3 uCamera;
uniform vec3 uSunDirection;  // toward the sun
uniform vec3 uSunColor;      // linear, times its intensity
uniform vec3 uSkyLight;
uniform vec3 uGroundLight;
uniform bool uShadows;
uniform sampler2DShadow uShadowMap;
uniform mat4 uShadowMatrix;  // world to the shadow map's texture coordinates and depth
uniform float uShadowTexel;  // one texel of the shadow map, in its texture coordinates: the bias
uniform int uPointCount;
uniform vec4 uPointPosition[4];  // xyz, and the range in w
uniform vec3 uPointColor[4];
uniform vec3 uHaze;  // linear
uniform float uHazeEnd;
out vec4 fragColor;

vec3 toSrgb(vec3 c) {
    c = clamp(c, 0.0, 1.0);
    return mix(c * 12.92, 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055, step(vec3(0.0031308), c));
}

float sunlit(float facing) {
    if (!uShadows) return 1.0;
    vec3 p = (uShadowMatrix * vec4(vWorld, 1.0)).xyz;  // an orthographic view: w stays 1
    if (p.z >= 1.0 || p.x <= 0.0 || p.y <= 0.0 || p.x >= 1.0 || p.y >= 1.0) return 1.0;
    p.z -= uShadowTexel * (1.5 + 3.0 * (1.0 - facing));  // more slope, more bias
    vec2 d = vec2(0.75 * uShadowTexel, -0.75 * uShadowTexel);
    return 0.25 * (texture(uShadowMap, vec3(p.xy + d.xx, p.z)) + texture(uShadowMap, vec3(p.xy + d.xy, p.z)) +
                   texture(uShadowMap, vec3(p.xy + d.yx, p.z)) + texture(uShadowMap, vec3(p.xy + d.yy, p.z)));
}

void main() {
    vec4 base = uColor;
    if (uTextured) base *= texture(uTexture, vUv);
    vec3 toCamera = uCamera - vWorld;
    vec3 n = normalize(vNormal);
    if (dot(n, toCamera) < 0.0) n = -n;  // a thin surface is lit on the side it is seen from
    vec3 light = mix(uGroundLight, uSkyLight, 0.5 + 0.5 * n.y);
    float facing = dot(n, uSunDirection);
    if (facing > 0.0) light += uSunColor * facing * sunlit(facing);
    for (int i = 0; i < uPointCount; ++i) {  // not unrolled: no light, no cost
        vec3 d = uPointPosition[i].xyz - vWorld;
        float dist = length(d);
        float fade = clamp(1.0 - dist / uPointPosition[i].w, 0.0, 1.0);
        light += uPointColor[i] * fade * fade * max(dot(n, d / max(dist, 1e-4)), 0.0);
    }
    vec3 c = base.rgb * light;
    float haze = clamp((length(toCamera) - 0.35 * uHazeEnd) / (0.65 * uHazeEnd), 0.0, 0.55);
    fragColor = vec4(toSrgb(mix(c, uHaze, haze)), base.a);
}
