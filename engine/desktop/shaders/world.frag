// Lit surfaces in linear light: the sky's and the ground's light from above and below, the sun
// with its shadow (four samples of the shadow map, each filtered over the four texels around it),
// a few point lights, distance haze toward the horizon; written out sRGB-encoded.
// Compiled once for each set of the switches below, and each thing drawn with the one it needs:
// a software renderer runs every branch and every loop of a shader once whether any pixel takes
// it or not, so what a thing does not need is left out of its program, not skipped in it.
//   TEXTURED  the material's colour times its sRGB texture
//   SHADOWED  the sun's shadow map (else the thing lies wholly outside it, or shadows are off)
//   LAMPS     up to four point lights (else none reaches the thing)
// variants: TEXTURED SHADOWED LAMPS
precision highp float;
precision highp sampler2DShadow;
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec3 vShadow;
uniform vec4 uColor;  // linear
uniform vec3 uCamera;
uniform vec3 uSunDirection;  // toward the sun
uniform vec3 uSunColor;      // linear, times its intensity
uniform vec3 uSkyLight;
uniform vec3 uGroundLight;
uniform vec3 uHaze;  // linear
uniform float uHazeEnd;
#ifdef TEXTURED
uniform sampler2D uTexture;  // an sRGB texture: read in linear light
#endif
#ifdef SHADOWED
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;  // one texel of the shadow map, in its texture coordinates: the bias
#endif
#ifdef LAMPS
uniform int uPointCount;
uniform vec4 uPointPosition[4];  // xyz, and the range in w
uniform vec3 uPointColor[4];
#endif
out vec4 fragColor;

// The sRGB curve (1.055 c^(1/2.4) - 0.055 above its straight foot) within one step of 255 at
// every level, from three square roots: a power costs a software renderer several times as much.
vec3 toSrgb(vec3 c) {
    c = clamp(c, 0.0, 1.0);
    vec3 s1 = sqrt(c), s2 = sqrt(s1), s3 = sqrt(s2);
    vec3 curve = 0.662002687 * s1 + 0.684122060 * s2 - 0.323583601 * s3 - 0.0225411470 * c;
    return mix(c * 12.92, curve, step(vec3(0.0031308), c));
}

#ifdef SHADOWED
float sunlit(float facing) {
    vec3 p = vShadow;
    if (p.z >= 1.0 || p.x <= 0.0 || p.y <= 0.0 || p.x >= 1.0 || p.y >= 1.0) return 1.0;
    p.z -= uShadowTexel * (1.5 + 3.0 * (1.0 - facing));  // more slope, more bias
    vec2 d = vec2(0.75 * uShadowTexel, -0.75 * uShadowTexel);
    return 0.25 * (texture(uShadowMap, vec3(p.xy + d.xx, p.z)) + texture(uShadowMap, vec3(p.xy + d.xy, p.z)) +
                   texture(uShadowMap, vec3(p.xy + d.yx, p.z)) + texture(uShadowMap, vec3(p.xy + d.yy, p.z)));
}
#endif

void main() {
    vec4 base = uColor;
#ifdef TEXTURED
    base *= texture(uTexture, vUv);
#endif
    vec3 toCamera = uCamera - vWorld;
    vec3 n = normalize(vNormal);
    if (dot(n, toCamera) < 0.0) n = -n;  // a thin surface is lit on the side it is seen from
    vec3 light = mix(uGroundLight, uSkyLight, 0.5 + 0.5 * n.y);
    float facing = max(dot(n, uSunDirection), 0.0);
#ifdef SHADOWED
    facing *= sunlit(facing);
#endif
    light += uSunColor * facing;
#ifdef LAMPS
    for (int i = 0; i < uPointCount; ++i) {
        vec3 d = uPointPosition[i].xyz - vWorld;
        float dist = length(d);
        float fade = clamp(1.0 - dist / uPointPosition[i].w, 0.0, 1.0);
        light += uPointColor[i] * fade * fade * max(dot(n, d / max(dist, 1e-4)), 0.0);
    }
#endif
    vec3 c = base.rgb * light;
    float haze = clamp((length(toCamera) - 0.35 * uHazeEnd) / (0.65 * uHazeEnd), 0.0, 0.55);
    fragColor = vec4(toSrgb(mix(c, uHaze, haze)), base.a);
}
