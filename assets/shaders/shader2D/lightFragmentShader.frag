// A round light cut out of the darkness at position, lightSize across, with a soft edge.
#ifdef GL_ES
precision mediump float;
#endif
varying vec4 v_color;
varying vec2 v_place;
uniform vec2 position;
uniform float lightSize;
void main()
{
    float distance = length(v_place - position);
    float inside = 1.0 - smoothstep(lightSize * 0.35, lightSize * 0.5, distance);
    gl_FragColor = v_color * (1.0 - inside);
}
