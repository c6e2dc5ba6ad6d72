// Sways the top of the picture in the wind while its foot stays put.
#ifdef GL_ES
precision mediump float;
#endif
varying vec2 v_texCoord;
varying vec4 v_color;
uniform sampler2D u_texture;
uniform float u_wind;
uniform float u_ctime;
void main()
{
    float height = 1.0 - v_texCoord.y;
    vec2 at = v_texCoord + vec2(sin(u_ctime * 3.0) * u_wind * 0.02 * height * height, 0.0);
    gl_FragColor = texture2D(u_texture, at) * v_color;
}
