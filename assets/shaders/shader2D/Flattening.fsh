// Squashes the picture towards a row, as if pressed flat; the row is in pixels from the bottom.
#ifdef GL_ES
precision mediump float;
#endif
varying vec2 v_texCoord;
varying vec4 v_color;
uniform sampler2D u_texture;
uniform int u_yCoordinate;
uniform float u_ctime;
uniform float u_gtime;
void main()
{
    float done = u_gtime > 0.0 ? clamp(u_ctime / u_gtime, 0.0, 1.0) : 1.0;
    float squash = mix(1.0, 3.0, done);
    vec2 at = vec2(v_texCoord.x, 1.0 - (1.0 - v_texCoord.y) * squash);
    vec4 base = at.y < 0.0 ? vec4(0.0) : texture2D(u_texture, at);
    gl_FragColor = base * v_color * (float(u_yCoordinate) >= 0.0 ? 1.0 : 0.0);
}
