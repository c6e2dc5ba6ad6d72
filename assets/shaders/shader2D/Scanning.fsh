precision mediump float;
uniform sampler2D u_texture;
varying vec2 v_texCoord;
varying vec4 v_color;
uniform float u_ctime;
uniform float u_gtime;
uniform float u_radius;
// A bright band sweeps across the picture once over the effect's time.
void main()
{
    vec4 base = texture2D(u_texture, v_texCoord) * v_color;
    float at = u_gtime > 0.0 ? u_ctime / u_gtime : 1.0;
    float band = 1.0 - smoothstep(0.0, max(u_radius, 0.01), abs(v_texCoord.x + v_texCoord.y * 0.3 - at * 1.3));
    gl_FragColor = vec4(base.rgb + band * base.a * 0.6, base.a);
}
