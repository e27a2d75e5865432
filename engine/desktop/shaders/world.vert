// The world's meshes, and (with the sun's matrix for uViewProjection) their depth in the sun's
// shadow map. Compiled twice: with SKINNED defined a mesh is moved by up to four joints a vertex;
// without it, for every other mesh, none of that is paid for (a software renderer runs every
// branch of a shader, taken or not).
// variants: SKINNED
precision highp float;
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
#ifdef SKINNED
layout(location = 3) in vec4 aJoints;
layout(location = 4) in vec4 aWeights;
uniform mat4 uJoints[48];  // kMaxJoints
#endif
uniform mat4 uViewProjection;
uniform mat4 uModel;
uniform mat3 uNormal;
uniform mat4 uShadowMatrix;  // world to the shadow map's texture coordinates and depth
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec3 vShadow;  // where the vertex lies in the shadow map (an orthographic view: w stays 1)
void main() {
    vec4 local = vec4(aPos, 1.0);
    vec3 normal = aNormal;
#ifdef SKINNED
    mat4 skin = aWeights.x * uJoints[int(aJoints.x)] + aWeights.y * uJoints[int(aJoints.y)] +
                aWeights.z * uJoints[int(aJoints.z)] + aWeights.w * uJoints[int(aJoints.w)];
    local = skin * local;
    normal = mat3(skin) * normal;
#endif
    vec4 world = uModel * local;
    vWorld = world.xyz;
    vNormal = uNormal * normal;
    vUv = aUv;
    vShadow = (uShadowMatrix * world).xyz;
    gl_Position = uViewProjection * world;
}
