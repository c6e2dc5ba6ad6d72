precision mediump float;
uniform sampler2D u_texture;
varying vec2 v_texCoord;
varying vec4 v_color;
uniform vec4 u_color;
uniform float u_ctime;
uniform float u_gtime;
// Pulses the picture towards the colour four times a second while the effect runs.
void main()
{
    vec4 base = texture2D(u_texture, v_texCoord) * v_color;
    float running = step(u_ctime, u_gtime);
    float pulse = 0.5 + 0.5 * sin(u_ctime * 25.1327);
    vec3 tinted = mix(base.rgb, u_color.rgb * base.a, pulse * u_color.a * running);
    gl_FragColor = vec4(tinted, base.a);
}
