// The shadow map keeps depth only: the colour written goes nowhere.
precision highp float;
out vec4 fragColor;
void main() {
    fragColor = vec4(1.0);
}
