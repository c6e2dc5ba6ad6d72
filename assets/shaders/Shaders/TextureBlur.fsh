// One pass of a Gaussian blur along direction: radius weights, the first for the texel itself.
#ifdef GL_ES
precision mediump float;
#endif
varying vec2 v_texCoord;
varying vec4 v_color;
uniform sampler2D u_texture;
uniform vec2 pixelSize;
uniform vec2 direction;
uniform int radius;
uniform float weights[64];
void main()
{
    vec4 sum = texture2D(u_texture, v_texCoord) * weights[0];
    for (int i = 1; i < 64; ++i) {
        if (i >= radius)
            break;
        vec2 offset = float(i) * pixelSize * direction;
        sum += (texture2D(u_texture, v_texCoord + offset) + texture2D(u_texture, v_texCoord - offset)) * weights[i];
    }
    gl_FragColor = sum * v_color;
}
