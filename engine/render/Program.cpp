/*
 * Builds shader programs on demand and keeps them, with their uniform values, for drawing. A
 * Program holds only source text until getName is first called, which compiles, links and
 * remembers the GL name for the current context generation. When the generation changes, the name
 * and the uniform locations are dropped and built again from the source. ProgramCache shares
 * programs by name, while a ProgramState pairs one program with its own list of values.
 */
#include "engine/render/Program.h"

#include "engine/base/Log.h"
#include "engine/files/Files.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/Shaders.h"

#include <GLES2/gl2.h>

namespace engine {

namespace {

// Returns 0 on failure, with the compiler's log in error, cut to 1023 characters. On success error
// is untouched and the caller must delete the shader.
GLuint compile(GLenum kind, const std::string& source, std::string& error)
{
    const GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint compiled = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (!compiled) {
        char message[1024] = {};
        glGetShaderInfoLog(shader, sizeof message, nullptr, message);
        error = message;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

Program::Program(std::string vertex, std::string fragment)
    : vertexSource(vertex.empty() ? std::string(shaders::standardVertex) : std::move(vertex)),
      fragmentSource(std::move(fragment))
{}

Program::~Program()
{
    // A name from an older context is void and might now belong to another program, so it is not
    // deleted.
    if (name && generation == contextGeneration())
        glDeleteProgram(name);
}

Ref<Program> Program::fromFiles(std::string_view vertexFile, std::string_view fragmentFile)
{
    // No vertex file gives an empty source, which the constructor replaces with the standard one.
    // Nothing is compiled here, so faulty GLSL shows up only at the first getName.
    std::optional<std::string> vertex = vertexFile.empty() ? std::string() : files::read(vertexFile);
    if (!vertex) {
        reportMissing("shader", vertexFile);
        return nullptr;
    }
    std::optional<std::string> fragment = files::read(fragmentFile);
    if (!fragment) {
        reportMissing("shader", fragmentFile);
        return nullptr;
    }
    return make<Program>(std::move(*vertex), std::move(*fragment));
}

unsigned Program::getName()
{
    // This comes before the early return below, which would otherwise hand out a name from a lost
    // context. The broken mark is kept, so a program that failed once is not built or logged
    // again.
    if (generation != contextGeneration()) {
        name = 0;
        locations.clear();
        generation = contextGeneration();
    }
    if (name || broken)
        return name;
    std::string error;
    const GLuint vertex = compile(GL_VERTEX_SHADER, vertexSource, error);
    // Skipped after a vertex failure, so error still holds the vertex shader's message.
    const GLuint fragment = vertex ? compile(GL_FRAGMENT_SHADER, fragmentSource, error) : 0;
    if (vertex && fragment) {
        name = glCreateProgram();
        glAttachShader(name, vertex);
        glAttachShader(name, fragment);
        // Attribute locations take effect only at linking, so they must be bound before it. One
        // shared table gives every program the same vertex layout.
        for (const auto& [location, attribute] : shaders::attributes)
            glBindAttribLocation(name, location, attribute);
        glLinkProgram(name);
        GLint linked = 0;
        glGetProgramiv(name, GL_LINK_STATUS, &linked);
        if (!linked) {
            char message[1024] = {};
            glGetProgramInfoLog(name, sizeof message, nullptr, message);
            error = message;
            glDeleteProgram(name);
            name = 0;
        }
    }
    // A linked program no longer needs its shader objects; GL frees them once they are also
    // detached, at the latest with the program.
    if (vertex)
        glDeleteShader(vertex);
    if (fragment)
        glDeleteShader(fragment);
    if (!name) {
        broken = true;
        log("a shader program does not build: {}", error);
    }
    return name;
}

int Program::uniformLocation(std::string_view uniform)
{
    // Must run before the lookup, since getName clears locations that belong to an older context.
    if (!getName())
        return -1;
    if (const auto found = locations.find(uniform); found != locations.end())
        return found->second;
    const int location = glGetUniformLocation(name, std::string(uniform).c_str());
    // A result of -1 is stored too, so a uniform the program lacks is asked for only once.
    locations.emplace(std::string(uniform), location);
    return location;
}

ProgramCache::ProgramCache()
{
    // Only source text is stored here, so the cache can be made before there is a GL context.
    programs.emplace(standardSprite, make<Program>("", std::string(shaders::standardFragment)));
    programs.emplace(greySprite, make<Program>("", std::string(shaders::greyFragment)));
}

ProgramCache* ProgramCache::getInstance()
{
    static auto* const instance = new ProgramCache;
    return instance;
}

Program* ProgramCache::find(std::string_view name)
{
    const auto found = programs.find(name);
    return found == programs.end() ? nullptr : found->second.get();
}

void ProgramCache::add(std::string_view name, Ref<Program> program)
{
    programs.insert_or_assign(std::string(name), std::move(program));
}

ProgramState::ProgramState(Ref<Program> program) : program(std::move(program)) {}

Program* ProgramState::getProgram() const
{
    return program;
}

void ProgramState::setUniform(std::string_view name, Uniform value)
{
    for (auto& [key, held] : uniforms)
        if (key == name) {
            // Overwrites in place, so the uniform keeps its position; the new value may be of
            // another type.
            held = std::move(value);
            return;
        }
    uniforms.emplace_back(std::string(name), std::move(value));
}

const ProgramState::Uniform* ProgramState::findUniform(std::string_view name) const
{
    for (const auto& [key, held] : uniforms)
        if (key == name)
            return &held;
    return nullptr;
}

} // namespace engine
