// The world's meshes, and (with the sun's matrix for uViewProjection) their depth in the sun's
// shadow map. A skinned mesh is moved by up to four joints a vertex.
precision highp float;
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aJoints;
layout(location = 4) in vec4 aWeights;
uniform mat4 uViewProjection;
uniform mat4 uModel;
uniform mat3 uNormal;
uniform bool uSkinned;
uniform mat4 uJoints[48];  // kMaxJoints
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
void main() {
    vec4 local = vec4(aPos, 1.0);
    vec3 normal = aNormal;
    if (uSkinned) {
        mat4 skin = aWeights.x * uJoints[int(aJoints.x)] + aWeights.y * uJoints[int(aJoints.y)] +
                    aWeights.z * uJoints[int(aJoints.z)] + aWeights.w * uJoints[int(aJoints.w)];
        local = skin * local;
        normal = mat3(skin) * normal;
    }
    vec4 world = uModel * local;
    vWorld = world.xyz;
    vNormal = uNormal * normal;
    vUv = aUv;
    gl_Position = uViewProjection * world;
}
