#pragma once

#include "engine/render/Texture.h"

#include <array>
#include <map>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

/// A GLSL ES 1.00 program, compiled when it is first drawn with.
///
/// Vertex shaders get `a_position`, `a_texCoord`, `a_color` and `u_projection`; the standard one passes on
/// `v_texCoord` and `v_color`. Fragment shaders get `u_texture`, and `u_time` in seconds. Colours are premultiplied.
class Program : public Counted {
public:
    /// An empty vertex source stands for the standard one.
    Program(std::string vertexSource, std::string fragmentSource);
    /// Null, and reported, when a file is missing.
    static Ref<Program> fromFiles(std::string_view vertexFile, std::string_view fragmentFile);
    ~Program() override;

    /// Engine side: the linked GL program, or 0 when it does not compile, which is reported once.
    unsigned getName();
    /// Engine side: -1 when the program has no such uniform.
    int uniformLocation(std::string_view uniform);

private:
    std::string vertexSource;
    std::string fragmentSource;
    unsigned name = 0;
    unsigned generation = 0;
    bool broken = false;
    std::map<std::string, int, std::less<>> locations;
};

/// Keeps programs by name.
class ProgramCache {
public:
    static constexpr std::string_view standardSprite = "standardSprite";
    static constexpr std::string_view greySprite = "greySprite";

    static ProgramCache* getInstance();

    Program* find(std::string_view name);
    void add(std::string_view name, Ref<Program> program);

private:
    ProgramCache();

    std::map<std::string, Ref<Program>, std::less<>> programs;
};

/// A program with the uniform values of one node.
class ProgramState : public Counted {
public:
    using Uniform =
        std::variant<int, float, Vec2, std::array<float, 3>, std::array<float, 4>, std::vector<float>, Ref<Texture>>;

    explicit ProgramState(Ref<Program> program);

    Program* getProgram() const;
    void setUniform(std::string_view name, Uniform value);
    const Uniform* findUniform(std::string_view name) const;
    /// In the order in which they were first set.
    const std::vector<std::pair<std::string, Uniform>>& getUniforms() const { return uniforms; }

private:
    Ref<Program> program;
    std::vector<std::pair<std::string, Uniform>> uniforms;
};

} // namespace engine
