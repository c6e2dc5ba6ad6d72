/*
 * Wraps the GL work for drawing off screen: framebuffer copies, textures that can be drawn into,
 * reading pixels back and saving them as PNG. The copy function is looked up once for each context
 * generation, and both copy calls share that result. An OffscreenTarget owns its framebuffer and
 * stencil, and its texture only when none was handed in. Making a target or reading from it puts
 * the earlier framebuffer binding back, whereas a successful copy leaves the destination bound.
 */
#include "engine/render/GraphicsContext.h"

#include "engine/base/Log.h"

#include <GLES2/gl2.h>
#include <SDL.h>
#include <SDL_image.h>
#include <string_view>

namespace engine {

namespace {

// The few names of OpenGL ES 3 that are used, looked up at run time: the context is asked for as version 2.
constexpr GLenum readFramebuffer = 0x8CA8;
constexpr GLenum drawFramebuffer = 0x8CA9;
using BlitFramebuffer = void (*)(GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLbitfield, GLenum);

BlitFramebuffer blitFunction()
{
    static unsigned lookedUpIn = 0;
    static BlitFramebuffer blit = nullptr;
    // A function pointer belongs to the context it was looked up in, so a new generation discards
    // the old one. Before the first context both counts are 0 and the pointer stays null.
    if (lookedUpIn != contextGeneration()) {
        lookedUpIn = contextGeneration();
        const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        const std::string_view es3 = "OpenGL ES 3";
        // The version is checked first because a non-null address alone does not prove that the
        // context supports the function.
        blit = version && std::string_view(version).starts_with(es3)
                   ? reinterpret_cast<BlitFramebuffer>(SDL_GL_GetProcAddress("glBlitFramebuffer"))
                   : nullptr;
    }
    return blit;
}

} // namespace

bool canCopyFramebuffers()
{
    return blitFunction() != nullptr;
}

bool copyFramebuffer(unsigned from, unsigned to, int width, int height)
{
    const BlitFramebuffer blit = blitFunction();
    if (!blit)
        return false;
    glBindFramebuffer(readFramebuffer, from);
    glBindFramebuffer(drawFramebuffer, to);
    blit(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // Binds the destination for reading as well as drawing, which ends the split binding that the
    // blit needed.
    glBindFramebuffer(GL_FRAMEBUFFER, to);
    return true;
}

OffscreenTarget::OffscreenTarget(int width, int height, unsigned texture)
    : OffscreenTarget(width, height, texture, GL_RGBA)
{}

std::unique_ptr<OffscreenTarget> OffscreenTarget::likeBound(int width, int height)
{
    // Asks about the framebuffer bound at this moment, so the one to be copied must be bound
    // before the call.
    GLint alphaBits = 0;
    glGetIntegerv(GL_ALPHA_BITS, &alphaBits);
    const auto* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    // Windows mostly keep blue first.
    constexpr GLenum blueFirst = 0x80E1;
    const bool hasBlueFirst =
        alphaBits > 0 && extensions &&
        std::string_view(extensions).find("GL_EXT_texture_format_BGRA8888") != std::string_view::npos;
    // With alpha bits and the extension the format is blue first, with alpha bits alone it is
    // RGBA, and without alpha bits it is RGB whatever the extensions say.
    const GLenum format = hasBlueFirst ? blueFirst : alphaBits > 0 ? GL_RGBA : GL_RGB;
    // The constructor that takes a format is private, which std::make_unique could not call. The
    // target may still be incomplete, so callers need to ask isComplete.
    return std::unique_ptr<OffscreenTarget>(new OffscreenTarget(width, height, 0, format));
}

OffscreenTarget::OffscreenTarget(int width, int height, unsigned texture, unsigned format)
    : width(width), height(height)
{
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    if (!texture) {
        glGenTextures(1, &ownTexture);
        glBindTexture(GL_TEXTURE_2D, ownTexture);
        // OpenGL ES 2 wants the internal format and the pixel format to be the same. The null
        // pointer reserves storage only, so the contents are undefined until something is drawn.
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), width, height, 0, format, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        texture = ownTexture;
    }
    glGenFramebuffers(1, &frameBuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    // Turned clips are cut with the stencil.
    glGenRenderbuffers(1, &stencil);
    glBindRenderbuffer(GL_RENDERBUFFER, stencil);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, stencil);
    // The check applies to the bound framebuffer, so it has to come before the earlier binding is
    // restored.
    complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (!complete) {
        // Some drivers take no stencil of its own beside a colour texture; turned clips then cut by their bounds.
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
        complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    if (!complete)
        log("an off-screen target of {}x{} cannot be made", width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
}

OffscreenTarget::~OffscreenTarget()
{
    glDeleteFramebuffers(1, &frameBuffer);
    glDeleteRenderbuffers(1, &stencil);
    // A texture handed in by the caller leaves ownTexture at 0 and is not deleted.
    if (ownTexture)
        glDeleteTextures(1, &ownTexture);
}

std::vector<Color> OffscreenTarget::readPixels() const
{
    std::vector<Color> pixels(static_cast<std::size_t>(width) * height);
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer);
    // Each pixel takes four bytes, so rows end on a multiple of four and get no padding: a width
    // of 3 gives 12 bytes. The vector can therefore be filled without gaps.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    return pixels;
}

bool writePng(const std::filesystem::path& file, int width, int height, const std::vector<Color>& pixels)
{
    // Too few pixels would let the encoder read past the end of the vector; surplus ones are
    // ignored.
    if (pixels.size() < static_cast<std::size_t>(width) * height)
        return false;
    // A failure to make the folders is not handled here, because the save below then fails and is
    // logged.
    std::error_code ignored;
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path(), ignored);
    // The surface borrows the vector's memory instead of copying it, so the pixels must outlive
    // it, and freeing the surface leaves them alone. SDL takes a non-const pointer, hence the
    // cast.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<Color*>(pixels.data()), width, height, 32,
                                                              width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface)
        return false;
    const bool written = IMG_SavePNG(surface, file.c_str()) == 0;
    SDL_FreeSurface(surface);
    if (!written)
        log("cannot write {}: {}", file.string(), IMG_GetError());
    return written;
}

} // namespace engine
