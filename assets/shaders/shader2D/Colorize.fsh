precision mediump float;
uniform sampler2D u_texture;
varying vec2 v_texCoord;
varying vec4 v_color;
uniform vec4 u_color;
uniform float u_ctime;
uniform float u_gtime;
// Washes the picture in the colour, fading back out as the effect ends.
void main()
{
    vec4 base = texture2D(u_texture, v_texCoord) * v_color;
    float left = u_gtime > 0.0 ? clamp(1.0 - u_ctime / u_gtime, 0.0, 1.0) : 0.0;
    float grey = dot(base.rgb, vec3(0.299, 0.587, 0.114));
    gl_FragColor = vec4(mix(base.rgb, grey * u_color.rgb, left * u_color.a), base.a);
}
