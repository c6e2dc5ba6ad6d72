// A bright band that sweeps up the picture once over the effect; the radius is the band's half width.
#ifdef GL_ES
precision mediump float;
#endif
varying vec2 v_texCoord;
varying vec4 v_color;
uniform sampler2D u_texture;
uniform float u_radius;
uniform float u_ctime;
uniform float u_gtime;
void main()
{
    vec4 base = texture2D(u_texture, v_texCoord) * v_color;
    float line = u_gtime > 0.0 ? 1.0 - clamp(u_ctime / u_gtime, 0.0, 1.0) : 0.5;
    float near = 1.0 - smoothstep(0.0, max(u_radius, 0.001), abs(v_texCoord.y - line));
    gl_FragColor = vec4(base.rgb + vec3(near * 0.6) * base.a, base.a);
}
