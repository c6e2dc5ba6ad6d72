// A box blur of sampleNum steps each way, blurRadius pixels wide, over a picture of the given resolution.
#ifdef GL_ES
precision mediump float;
#endif
varying vec2 v_texCoord;
varying vec4 v_color;
uniform sampler2D u_texture;
uniform vec2 resolution;
uniform float blurRadius;
uniform float sampleNum;
void main()
{
    vec4 sum = vec4(0.0);
    float count = 0.0;
    vec2 unit = blurRadius / max(resolution, vec2(1.0)) / max(sampleNum, 1.0);
    for (int x = -7; x <= 7; ++x) {
        for (int y = -7; y <= 7; ++y) {
            if (abs(float(x)) > sampleNum || abs(float(y)) > sampleNum)
                continue;
            sum += texture2D(u_texture, v_texCoord + vec2(float(x), float(y)) * unit);
            count += 1.0;
        }
    }
    gl_FragColor = sum / max(count, 1.0) * v_color;
}
