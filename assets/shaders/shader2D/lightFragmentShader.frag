precision mediump float;
varying vec4 v_color;
varying vec2 v_world;
uniform vec2 position;
uniform float lightSize;
// The shadow's colour everywhere but a round spot around the light, with a soft rim.
void main()
{
    float distanceToLight = length(v_world - position);
    float lit = 1.0 - smoothstep(lightSize * 0.85, lightSize, distanceToLight);
    gl_FragColor = v_color * (1.0 - lit);
}
