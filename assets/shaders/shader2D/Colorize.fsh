// Tints the picture with a colour that eases off over the effect.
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
    float left = u_gtime > 0.0 ? clamp(1.0 - u_ctime / u_gtime, 0.0, 1.0) : 1.0;
    float grey = dot(base.rgb, vec3(0.299, 0.587, 0.114));
    gl_FragColor = vec4(mix(base.rgb, grey * u_color.rgb, left * u_color.a), base.a);
}
