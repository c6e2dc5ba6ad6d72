// Flashes a colour over the picture, fast at first and fading out by the end of the effect.
#ifdef GL_ES
precision mediump float;
#endif
varying vec2 v_texCoord;
varying vec4 v_color;
uniform sampler2D u_texture;
uniform vec4 u_color;
uniform float u_ctime;
uniform float u_gtime;
void main()
{
    vec4 base = texture2D(u_texture, v_texCoord) * v_color;
    float left = u_gtime > 0.0 ? clamp(1.0 - u_ctime / u_gtime, 0.0, 1.0) : 0.0;
    float pulse = 0.5 + 0.5 * cos(u_ctime * 25.0);
    gl_FragColor = vec4(mix(base.rgb, u_color.rgb * base.a, pulse * left * u_color.a), base.a);
}
