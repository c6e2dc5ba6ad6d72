precision mediump float;
uniform sampler2D u_texture;
varying vec2 v_texCoord;
varying vec4 v_color;
uniform vec4 u_color;
uniform float u_ctime;
uniform float u_gtime;
uniform float u_radius;
// A halo of the colour around the opaque parts, breathing with the time.
void main()
{
    vec4 base = texture2D(u_texture, v_texCoord) * v_color;
    float reach = u_radius * 0.004;
    float around = 0.0;
    for (int i = 0; i < 8; i++) {
        float angle = float(i) * 0.785398;
        around += texture2D(u_texture, v_texCoord + reach * vec2(cos(angle), sin(angle))).a;
    }
    float glow = clamp(around / 8.0 - base.a, 0.0, 1.0) * (0.6 + 0.4 * sin(u_ctime * 6.2832));
    glow *= step(u_ctime, u_gtime);
    gl_FragColor = base + vec4(u_color.rgb, 1.0) * glow * u_color.a * (1.0 - base.a);
}
