// An outline in u_outlineColor where the shape's alpha crosses u_threshold, u_radius texture units wide.
#ifdef GL_ES
precision mediump float;
#endif
varying vec2 v_texCoord;
varying vec4 v_color;
uniform sampler2D u_texture;
uniform vec3 u_outlineColor;
uniform float u_threshold;
uniform float u_radius;
void main()
{
    vec4 base = texture2D(u_texture, v_texCoord);
    float around = 0.0;
    for (int i = 0; i < 8; ++i) {
        float angle = float(i) * 0.785398;
        around += step(u_threshold, texture2D(u_texture, v_texCoord + u_radius * vec2(cos(angle), sin(angle))).a);
    }
    float edge = clamp(around, 0.0, 1.0) * (1.0 - step(u_threshold, base.a));
    gl_FragColor = (base + vec4(u_outlineColor * edge, edge)) * v_color;
}
