precision mediump float;
uniform sampler2D u_texture;
varying vec2 v_texCoord;
varying vec4 v_color;
uniform vec2 resolution;
uniform float blurRadius;
uniform float sampleNum;
// A box blur of sampleNum by sampleNum samples spread over blurRadius pixels.
void main()
{
    vec4 sum = vec4(0.0);
    vec2 unit = blurRadius / max(resolution, vec2(1.0));
    float count = 0.0;
    for (int x = -3; x <= 3; x++) {
        for (int y = -3; y <= 3; y++) {
            if (float(x) * 2.0 + 1.0 > sampleNum || float(y) * 2.0 + 1.0 > sampleNum)
                continue;
            sum += texture2D(u_texture, v_texCoord + vec2(float(x), float(y)) * unit / 3.0);
            count += 1.0;
        }
    }
    gl_FragColor = sum / max(count, 1.0) * v_color;
}
