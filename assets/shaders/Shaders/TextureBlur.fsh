precision mediump float;
uniform sampler2D u_texture;
varying vec2 v_texCoord;
varying vec4 v_color;
uniform vec2 pixelSize;
uniform vec2 direction;
uniform int radius;
uniform float weights[64];
// One pass of a Gaussian blur: the weighted samples on both sides along the direction.
void main()
{
    vec4 sum = texture2D(u_texture, v_texCoord) * weights[0];
    for (int i = 1; i < 64; i++) {
        if (i >= radius)
            break;
        vec2 offset = float(i) * pixelSize * direction;
        sum += texture2D(u_texture, v_texCoord + offset) * weights[i];
        sum += texture2D(u_texture, v_texCoord - offset) * weights[i];
    }
    gl_FragColor = sum * v_color;
}
