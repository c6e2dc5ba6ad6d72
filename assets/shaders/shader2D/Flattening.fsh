precision mediump float;
uniform sampler2D u_texture;
varying vec2 v_texCoord;
varying vec4 v_color;
uniform float u_ctime;
uniform float u_gtime;
uniform int u_yCoordinate;
// Squashes the picture towards a row as the effect runs, as if pressed flat.
void main()
{
    float done = u_gtime > 0.0 ? clamp(u_ctime / u_gtime, 0.0, 1.0) : 1.0;
    float row = float(u_yCoordinate) / 100.0;
    float y = row + (v_texCoord.y - row) / max(1.0 - done, 0.05);
    vec4 base = texture2D(u_texture, vec2(v_texCoord.x, y)) * v_color;
    gl_FragColor = (y < 0.0 || y > 1.0) ? vec4(0.0) : base;
}
