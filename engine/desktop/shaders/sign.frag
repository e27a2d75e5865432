// A sign's letters: the glyphs' texture gives white with the glyph's coverage as alpha, so the
// ink is drawn that much covered.
precision highp float;
in vec2 vUv;
uniform sampler2D uGlyphs;
uniform vec4 uInk;
out vec4 fragColor;
void main() {
    fragColor = vec4(uInk.rgb, uInk.a * texture(uGlyphs, vUv).a);
}
