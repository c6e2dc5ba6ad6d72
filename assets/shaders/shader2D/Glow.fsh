// A pulsing halo of a colour around the picture's edge; the radius is in texture units.
#ifdef GL_ES
precision mediump float;
#endif
varying vec2 v_texCoord;
varying vec4 v_color;
uniform sampler2D u_texture;
uniform vec4 u_color;
uniform float u_radius;
uniform float u_ctime;
void main()
{
    vec4 base = texture2D(u_texture, v_texCoord) * v_color;
    float around = 0.0;
    for (int i = 0; i < 8; ++i) {
        float angle = float(i) * 0.785398;
        around += texture2D(u_texture, v_texCoord + u_radius * vec2(cos(angle), sin(angle))).a;
    }
    float halo = clamp(around / 8.0, 0.0, 1.0) * (1.0 - base.a) * (0.6 + 0.4 * sin(u_ctime * 6.0));
    gl_FragColor = base + u_color * halo;
}
