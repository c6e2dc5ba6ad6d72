#include "engine/render/Texture.h"

#include "engine/base/Log.h"
#include "engine/files/Files.h"
#include "engine/render/GraphicsContext.h"

#include <GLES2/gl2.h>
#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <bit>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <mutex>
#include <thread>
#include <tuple>

namespace engine {

/// A picture file's pixels, decoded by whichever comes first: the picture thread or the first drawing.
struct Decoding {
    std::string path;
    std::mutex lock;
    std::condition_variable finished;
    bool started = false;
    bool done = false;
    bool decoded = false;
    std::vector<Color> pixels;
    Size size;
};

namespace {

/// Reads the size from a PNG file's header without decoding it.
std::optional<Size> pngSize(const std::string& path)
{
    constexpr std::string_view signature = "\x89PNG\r\n\x1a\n";
    constexpr int headerBytes = 24;
    std::ifstream in(path, std::ios::binary);
    char header[headerBytes] = {};
    if (!in.read(header, headerBytes) || std::string_view(header, signature.size()) != signature)
        return std::nullopt;
    const auto bigEndian = [&](int at) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(header + at);
        return static_cast<std::uint32_t>(bytes[0]) << 24 | bytes[1] << 16 | bytes[2] << 8 | bytes[3];
    };
    // The IHDR chunk comes first: width at byte 16, height at byte 20.
    return Size(bigEndian(16), bigEndian(20));
}

/// Decodes a picture file into premultiplied rows from the top.
bool decode(const std::string& path, std::vector<Color>& pixels, Size& size)
{
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded)
        return false;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba)
        return false;
    size = Size(rgba->w, rgba->h);
    pixels.resize(static_cast<std::size_t>(rgba->w) * rgba->h);
    for (int row = 0; row < rgba->h; ++row) {
        const auto* source = static_cast<const Color*>(static_cast<const void*>(
            static_cast<const char*>(rgba->pixels) + static_cast<std::ptrdiff_t>(row) * rgba->pitch));
        std::transform(source, source + rgba->w, pixels.begin() + static_cast<std::ptrdiff_t>(row) * rgba->w,
                       [](Color pixel) { return pixel.premultiplied(); });
    }
    SDL_FreeSurface(rgba);
    return true;
}

/// Decodes the file unless someone else has begun; true when this call did the work.
bool runDecoding(Decoding& job)
{
    {
        const std::scoped_lock hold(job.lock);
        if (std::exchange(job.started, true))
            return false;
    }
    std::vector<Color> pixels;
    Size size;
    const bool decoded = decode(job.path, pixels, size);
    {
        const std::scoped_lock hold(job.lock);
        job.pixels = std::move(pixels);
        job.size = size;
        job.decoded = decoded;
        job.done = true;
    }
    job.finished.notify_all();
    return true;
}

/// One thread that decodes pictures ahead of their drawing, in the order they were asked for.
class PictureThread {
public:
    static PictureThread& get()
    {
        // Never destroyed: the thread may still be decoding as the program ends.
        static auto* const instance = new PictureThread;
        return *instance;
    }

    void post(std::shared_ptr<Decoding> job)
    {
        {
            const std::scoped_lock hold(lock);
            jobs.push_back(std::move(job));
        }
        waiting.notify_one();
    }

private:
    PictureThread()
    {
        std::thread([this] {
            for (;;) {
                std::unique_lock hold(lock);
                waiting.wait(hold, [this] { return !jobs.empty(); });
                std::shared_ptr<Decoding> job = std::move(jobs.front());
                jobs.pop_front();
                hold.unlock();
                runDecoding(*job);
            }
        }).detach();
    }

    std::mutex lock;
    std::condition_variable waiting;
    std::deque<std::shared_ptr<Decoding>> jobs;
};

/// The side, in texels, of the blocks of the opacity table.
constexpr int opacityBlock = 4;
/// The answers of `Texture::isOpaque` kept for a texture asked of: enough for the pieces of the figures on one sheet.
constexpr std::size_t opacityAnswerPlaces = 512;

/// Tables of a picture's rows over blocks of texels: at each block corner, how many blocks above and to the left of
/// it hold a texel that is not wholly opaque (`Texture::translucentBlocks`), and one that is not wholly clear.
std::pair<std::vector<std::uint32_t>, std::vector<std::uint32_t>> countBlocks(int width, int height, const Color* rows)
{
    const int columns = (width + opacityBlock - 1) / opacityBlock;
    const int blockRows = (height + opacityBlock - 1) / opacityBlock;
    std::vector<std::uint8_t> translucent(static_cast<std::size_t>(columns) * blockRows, 0);
    std::vector<std::uint8_t> visible(translucent.size(), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Color texel = rows[static_cast<std::ptrdiff_t>(y) * width + x];
            const auto block = static_cast<std::size_t>(y / opacityBlock * columns + x / opacityBlock);
            translucent[block] |= static_cast<std::uint8_t>(texel.a != 255);
            visible[block] |= static_cast<std::uint8_t>((texel.r | texel.g | texel.b | texel.a) != 0);
        }
    const auto stride = static_cast<std::size_t>(columns + 1);
    const auto sum = [&](const std::vector<std::uint8_t>& holding) {
        std::vector<std::uint32_t> table(stride * static_cast<std::size_t>(blockRows + 1), 0);
        for (int row = 0; row < blockRows; ++row)
            for (int column = 0; column < columns; ++column) {
                const std::size_t at =
                    static_cast<std::size_t>(row + 1) * stride + static_cast<std::size_t>(column + 1);
                table[at] = holding[static_cast<std::size_t>(row * columns + column)] + table[at - 1] +
                            table[at - stride] - table[at - stride - 1];
            }
        return table;
    };
    return {sum(translucent), sum(visible)};
}

/// The blocks of texels, with those beyond each edge that linear sampling reads, that sampling within `texCoords`
/// may read of a table of `countBlocks`: whether none of them holds what the table counts.
bool noneHeld(const std::vector<std::uint32_t>& table, Size size, Rect texCoords)
{
    const int width = static_cast<int>(size.width);
    const int height = static_cast<int>(size.height);
    // Linear sampling reads the texel beyond each edge of the area, or the edge again at the picture's border.
    const auto texel = [](float coordinate, int count, float reach) {
        return std::clamp(static_cast<int>(std::floor(coordinate * static_cast<float>(count) + reach)), 0, count - 1);
    };
    const int columns = (width + opacityBlock - 1) / opacityBlock;
    const auto stride = static_cast<std::size_t>(columns + 1);
    const auto left = static_cast<std::size_t>(texel(texCoords.left(), width, -1) / opacityBlock);
    const auto right = static_cast<std::size_t>(texel(texCoords.right(), width, 1) / opacityBlock + 1);
    const auto top = static_cast<std::size_t>(texel(texCoords.bottom(), height, -1) / opacityBlock);
    const auto bottom = static_cast<std::size_t>(texel(texCoords.top(), height, 1) / opacityBlock + 1);
    return table[bottom * stride + right] - table[top * stride + right] - table[bottom * stride + left] +
               table[top * stride + left] ==
           0;
}

void uploadRows(int width, int height, const Color* rows)
{
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rows);
}

} // namespace

Texture::Texture(int width, int height) : size(std::max(width, 1), std::max(height, 1)) {}

Texture::~Texture()
{
    if (name && generation == contextGeneration())
        glDeleteTextures(1, &name);
}

Texture::Texture(std::string file, Size pictureSize) : size(pictureSize), path(std::move(file)) {}

void Texture::markDrawn()
{
    // Counted over all textures, so that a new texture where an old one lay is not taken for it.
    static std::uint64_t versions = 0;
    version = ++versions;
    // What the GPU drew is not known here: a picture that was clear may not be now. Where it was not opaque, it need
    // not be now either, and `isOpaque` stays false.
    visibleBlocks.clear();
}

Size Texture::getSize() const
{
    return size;
}

void Texture::setPixels(int x, int y, int width, int height, std::span<const Color> rows)
{
    writePixels(x, y, width, height, rows, true);
}

void Texture::addPixels(int x, int y, int width, int height, std::span<const Color> rows)
{
    writePixels(x, y, width, height, rows, false);
}

void Texture::writePixels(int x, int y, int width, int height, std::span<const Color> rows, bool seen)
{
    const int textureWidth = static_cast<int>(size.width);
    const int textureHeight = static_cast<int>(size.height);
    if (x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > textureWidth || y + height > textureHeight ||
        rows.size() < static_cast<std::size_t>(width) * height) {
        log("pixels outside the texture: {}x{} at {},{}", width, height, x, y);
        return;
    }
    if (pixels.empty())
        pixels.assign(static_cast<std::size_t>(textureWidth) * textureHeight, colors::clear);
    translucentBlocks.clear();
    opacityAnswers.clear();
    visibleBlocks.clear();
    if (seen)
        markDrawn();
    for (int row = 0; row < height; ++row)
        std::copy_n(rows.begin() + static_cast<std::ptrdiff_t>(row) * width, width,
                    pixels.begin() + static_cast<std::ptrdiff_t>(y + row) * textureWidth + x);
    if (changedBottom <= changedTop) {
        changedTop = y;
        changedBottom = y + height;
    } else {
        changedTop = std::min(changedTop, y);
        changedBottom = std::max(changedBottom, y + height);
    }
}

void Texture::setNearest(bool sampleNearest)
{
    if (nearest == sampleNearest)
        return;
    nearest = sampleNearest;
    markDrawn();
    if (name && generation == contextGeneration()) {
        const GLint filter = nearest ? GL_NEAREST : GL_LINEAR;
        glBindTexture(GL_TEXTURE_2D, name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    }
}

unsigned Texture::getName()
{
    if (generation != contextGeneration()) {
        // The old context took its names with it.
        name = 0;
        generation = contextGeneration();
    }
    if (!name && !broken) {
        markDrawn();
        if (!upload())
            broken = true;
    }
    return name;
}

void Texture::decodeAhead()
{
    if (ahead || path.empty() || (name && generation == contextGeneration()) || broken)
        return;
    ahead = std::make_shared<Decoding>();
    ahead->path = path;
    PictureThread::get().post(ahead);
}

unsigned Texture::getNameForDrawing()
{
    if (!getName() || changedBottom <= changedTop)
        return name;
    // Whole rows lie one after the other in the kept pixels, so the band goes in one call.
    const int width = static_cast<int>(size.width);
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, changedTop, width, changedBottom - changedTop, GL_RGBA, GL_UNSIGNED_BYTE,
                    pixels.data() + static_cast<std::ptrdiff_t>(changedTop) * width);
    changedTop = changedBottom = 0;
    return name;
}

bool Texture::isOpaque(Rect texCoords) const
{
    if (translucentBlocks.empty())
        return false;
    // The table is large, and read at four places far apart: a picture's pieces are asked of again and again.
    if (opacityAnswers.empty())
        opacityAnswers.resize(opacityAnswerPlaces);
    std::uint32_t hash = 0;
    for (const float corner : {texCoords.origin.x, texCoords.origin.y, texCoords.size.width, texCoords.size.height})
        hash = (hash ^ std::bit_cast<std::uint32_t>(corner)) * 0x9e3779b1u;
    OpacityAnswer& answer = opacityAnswers[(hash >> 16) % opacityAnswerPlaces];
    if (!answer.known || !(answer.texCoords == texCoords))
        answer = {texCoords, noneHeld(translucentBlocks, size, texCoords), true};
    return answer.opaque;
}

bool Texture::isClear(Rect texCoords) const
{
    return !visibleBlocks.empty() && noneHeld(visibleBlocks, size, texCoords);
}

bool Texture::upload()
{
    std::vector<Color> decoded;
    const std::vector<Color>* rows = &pixels;
    if (!path.empty()) {
        Size decodedSize;
        bool ok = false;
        if (const std::shared_ptr<Decoding> job = std::exchange(ahead, nullptr)) {
            // Not begun yet: this drawing decodes it itself rather than wait its turn.
            if (!runDecoding(*job)) {
                std::unique_lock hold(job->lock);
                job->finished.wait(hold, [&] { return job->done; });
            }
            decoded = std::move(job->pixels);
            decodedSize = job->size;
            ok = job->decoded;
        } else {
            ok = decode(path, decoded, decodedSize);
        }
        if (!ok) {
            reportMissing("picture", path);
            return false;
        }
        size = decodedSize;
        rows = &decoded;
    }
    std::vector<Color> transparent;
    if (rows->empty()) {
        transparent.assign(static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height), colors::clear);
        rows = &transparent;
    }
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    const GLint filter = nearest ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    uploadRows(static_cast<int>(size.width), static_cast<int>(size.height), rows->data());
    std::tie(translucentBlocks, visibleBlocks) =
        countBlocks(static_cast<int>(size.width), static_cast<int>(size.height), rows->data());
    opacityAnswers.clear();
    changedTop = changedBottom = 0;
    return name != 0;
}

TextureCache* TextureCache::getInstance()
{
    static auto* const instance = new TextureCache;
    return instance;
}

Texture* TextureCache::get(std::string_view file)
{
    if (const auto found = textures.find(file); found != textures.end())
        return found->second;
    const std::string path = files::fullPath(file);
    std::optional<Size> size = path.empty() ? std::nullopt : pngSize(path);
    if (!path.empty() && !size) {
        std::vector<Color> ignored;
        Size decodedSize;
        if (decode(path, ignored, decodedSize))
            size = decodedSize;
    }
    if (!size || size->width <= 0 || size->height <= 0) {
        reportMissing("picture", file);
        return nullptr;
    }
    Ref<Texture> texture = Ref<Texture>::adopt(new Texture(path, *size));
    textures.emplace(std::string(file), texture);
    return texture;
}

void TextureCache::prefetch(std::string_view file)
{
    if (Texture* texture = get(file))
        texture->decodeAhead();
}

void TextureCache::remove(std::string_view file)
{
    if (const auto found = textures.find(file); found != textures.end())
        textures.erase(found);
}

void TextureCache::removeUnused()
{
    std::erase_if(textures, [](const auto& entry) { return entry.second->getReferenceCount() == 1; });
}

} // namespace engine
