precision mediump float;
uniform sampler2D u_texture;
varying vec2 v_texCoord;
varying vec4 v_color;
uniform float outlineSize;
uniform vec3 outlineColor;
uniform vec2 textureSize;
// A solid line of the colour where a transparent pixel touches an opaque one.
void main()
{
    vec4 base = texture2D(u_texture, v_texCoord) * v_color;
    vec2 unit = outlineSize / max(textureSize, vec2(1.0));
    float around = texture2D(u_texture, v_texCoord + vec2(unit.x, 0.0)).a
                 + texture2D(u_texture, v_texCoord - vec2(unit.x, 0.0)).a
                 + texture2D(u_texture, v_texCoord + vec2(0.0, unit.y)).a
                 + texture2D(u_texture, v_texCoord - vec2(0.0, unit.y)).a;
    float line = clamp(around, 0.0, 1.0) * (1.0 - base.a);
    gl_FragColor = base + vec4(outlineColor, 1.0) * line;
}
