precision mediump float;
varying vec4 v_color;
varying vec2 v_world;
uniform vec2 position;
uniform float lightSize;
// The shadow's colour everywhere but a square around the light.
void main()
{
    vec2 offset = abs(v_world - position);
    float lit = step(max(offset.x, offset.y), lightSize);
    gl_FragColor = v_color * (1.0 - lit);
}
