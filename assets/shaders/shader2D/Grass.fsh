precision mediump float;
uniform sampler2D u_texture;
varying vec2 v_texCoord;
varying vec4 v_color;
uniform float u_wind;
// Bends the top of the picture sideways with the wind; the bottom stays rooted.
void main()
{
    float bend = (1.0 - v_texCoord.y) * (1.0 - v_texCoord.y) * u_wind * 0.1;
    gl_FragColor = texture2D(u_texture, vec2(v_texCoord.x + bend, v_texCoord.y)) * v_color;
}
