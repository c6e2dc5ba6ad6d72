precision mediump float;
uniform sampler2D u_texture;
varying vec2 v_texCoord;
varying vec4 v_color;
uniform vec3 u_outlineColor;
uniform float u_threshold;
uniform float u_radius;
// A soft outline: the colour wherever the neighbourhood within the radius is opaque enough.
void main()
{
    vec4 base = texture2D(u_texture, v_texCoord) * v_color;
    float around = 0.0;
    for (int i = 0; i < 12; i++) {
        float angle = float(i) * 0.523599;
        around += texture2D(u_texture, v_texCoord + u_radius * 0.01 * vec2(cos(angle), sin(angle))).a;
    }
    float line = step(u_threshold, around / 12.0) * (1.0 - base.a);
    gl_FragColor = base + vec4(u_outlineColor, 1.0) * line;
}
