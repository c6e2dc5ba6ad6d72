// Draws an outline of outlineSize pixels in outlineColor around the picture's shape.
#ifdef GL_ES
precision mediump float;
#endif
varying vec2 v_texCoord;
varying vec4 v_color;
uniform sampler2D u_texture;
uniform float outlineSize;
uniform vec3 outlineColor;
uniform vec2 textureSize;
void main()
{
    vec4 base = texture2D(u_texture, v_texCoord);
    vec2 step = outlineSize / max(textureSize, vec2(1.0));
    float around = 0.0;
    for (int i = 0; i < 12; ++i) {
        float angle = float(i) * 0.523599;
        around = max(around, texture2D(u_texture, v_texCoord + step * vec2(cos(angle), sin(angle))).a);
    }
    float edge = around * (1.0 - base.a);
    gl_FragColor = (base + vec4(outlineColor * edge, edge)) * v_color;
}
