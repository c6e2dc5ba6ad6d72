// Passes each corner of the darkness on, with its place in pixels for the light to measure from.
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
uniform mat4 u_projection;
varying vec4 v_color;
varying vec2 v_place;
void main()
{
    gl_Position = u_projection * a_position;
    v_color = a_color;
    v_place = a_position.xy;
}
