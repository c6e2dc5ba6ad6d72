#pragma once

#include <array>
#include <string_view>
#include <utility>

/// The renderer's own GLSL ES 1.00 sources and the attribute locations that every program shares.
namespace engine::shaders {

enum Attribute : unsigned { position, texCoord, color, textureUnit };

inline constexpr std::array<std::pair<unsigned, const char*>, 4> attributes{
    {{position, "a_position"}, {texCoord, "a_texCoord"}, {color, "a_color"}, {textureUnit, "a_unit"}}};

/// How many textures one draw call of the standard program may choose among.
inline constexpr int batchTextures = 4;

inline constexpr std::string_view standardVertex = R"(
attribute vec2 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
uniform mat4 u_projection;
varying vec2 v_texCoord;
varying vec4 v_color;
void main()
{
    gl_Position = u_projection * vec4(a_position, 0.0, 1.0);
    v_texCoord = a_texCoord;
    v_color = a_color;
}
)";

inline constexpr std::string_view standardFragment = R"(
precision mediump float;
uniform sampler2D u_texture;
varying vec2 v_texCoord;
varying vec4 v_color;
void main()
{
    gl_FragColor = texture2D(u_texture, v_texCoord) * v_color;
}
)";

inline constexpr std::string_view flatFragment = R"(
precision mediump float;
varying vec4 v_color;
void main()
{
    gl_FragColor = v_color;
}
)";

inline constexpr std::string_view greyFragment = R"(
precision mediump float;
uniform sampler2D u_texture;
varying vec2 v_texCoord;
varying vec4 v_color;
void main()
{
    vec4 colour = texture2D(u_texture, v_texCoord) * v_color;
    float grey = dot(colour.rgb, vec3(0.299, 0.587, 0.114));
    gl_FragColor = vec4(grey, grey, grey, colour.a);
}
)";

/// The standard program for draw calls that mix textures: each corner names its texture unit. It samples them all
/// where the rasteriser runs several pixels at once, so it serves only quads that cover few pixels.
inline constexpr std::string_view mixedVertex = R"(
attribute vec2 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
attribute float a_unit;
uniform mat4 u_projection;
varying vec2 v_texCoord;
varying vec4 v_color;
varying float v_unit;
void main()
{
    gl_Position = u_projection * vec4(a_position, 0.0, 1.0);
    v_texCoord = a_texCoord;
    v_color = a_color;
    v_unit = a_unit;
}
)";

inline constexpr std::string_view mixedFragment = R"(
precision mediump float;
uniform sampler2D u_texture0;
uniform sampler2D u_texture1;
uniform sampler2D u_texture2;
uniform sampler2D u_texture3;
varying vec2 v_texCoord;
varying vec4 v_color;
varying float v_unit;
void main()
{
    vec4 texel;
    if (v_unit < 0.5)
        texel = texture2D(u_texture0, v_texCoord);
    else if (v_unit < 1.5)
        texel = texture2D(u_texture1, v_texCoord);
    else if (v_unit < 2.5)
        texel = texture2D(u_texture2, v_texCoord);
    else
        texel = texture2D(u_texture3, v_texCoord);
    gl_FragColor = texel * v_color;
}
)";

} // namespace engine::shaders
