// What a frame of the game's busiest screens costs the processor when the GPU is a software rasteriser: every thread
// of the process counted, as the kernel accounts them. Each scene is played by the real game at 750 x 1334 and drawn
// into a window of that size, made and put on screen as the game's host does; one frame's batches are then drawn again,
// in the same run and the same process, by SDL's own OpenGL ES 2 renderer, with the same quads, textures, blend modes
// and clips. Without SDL_VIDEODRIVER the windows need no display; with SDL_VIDEODRIVER=x11 they are shown on it.

#include "app/FullSelectPopup.h"
#include "app/MainScene.h"
#include "battle/ActionLayer.h"
#include "battle/FightTeams.h"
#include "core/DataLoader.h"
#include "economy/TopGsterSimulIngamePopup.h"
#include "economy/TopGsterSimulationPopup.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/Renderer.h"
#include "engine/render/Surface.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "gangster/MainBottomGsterELayer.h"
#include "host/SwapKeeping.h"
#include "net/ANetManager.h"
#include "state/UserDataManager.h"
#include "tests/driver/GameDriver.h"

#include <GLES2/gl2.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr int frameWidth = 750;
constexpr int frameHeight = 1334;
constexpr float startLimit = 60;
constexpr float settleSeconds = 2;
constexpr double framesPerSecond = 60;
constexpr int firstGangster = 100010001;

/// Processor time of the whole process, every thread, in milliseconds.
double processMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

/// One frame's batches as the renderer handed them over, in the target's pixels, y up.
struct RecordedBatch {
    engine::Rect scissor;
    engine::Blend blend;
    std::vector<engine::Quad> quads;
    std::vector<engine::Texture*> textures;
};

/// The area of a quad's pixels inside a rectangle.
double coveredPixels(const engine::Quad& quad, const engine::Rect& box)
{
    std::vector<engine::Vec2> polygon;
    for (const engine::Vertex& corner : quad)
        polygon.push_back(corner.position);
    // Cut by each edge of the box in turn.
    const auto cut = [&](auto inside, auto crossing) {
        std::vector<engine::Vec2> kept;
        for (std::size_t i = 0; i < polygon.size(); ++i) {
            const engine::Vec2 a = polygon[i];
            const engine::Vec2 b = polygon[(i + 1) % polygon.size()];
            if (inside(a))
                kept.push_back(a);
            if (inside(a) != inside(b))
                kept.push_back(crossing(a, b));
        }
        polygon = std::move(kept);
    };
    const auto atX = [](float x) {
        return [x](engine::Vec2 a, engine::Vec2 b) {
            return engine::Vec2(x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x));
        };
    };
    const auto atY = [](float y) {
        return [y](engine::Vec2 a, engine::Vec2 b) {
            return engine::Vec2(a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y);
        };
    };
    cut([&](engine::Vec2 p) { return p.x >= box.left(); }, atX(box.left()));
    cut([&](engine::Vec2 p) { return p.x <= box.right(); }, atX(box.right()));
    cut([&](engine::Vec2 p) { return p.y >= box.bottom(); }, atY(box.bottom()));
    cut([&](engine::Vec2 p) { return p.y <= box.top(); }, atY(box.top()));
    double twiceArea = 0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const engine::Vec2 a = polygon[i];
        const engine::Vec2 b = polygon[(i + 1) % polygon.size()];
        twiceArea += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return std::abs(twiceArea) / 2;
}

/// A window of the frame's size for GL to draw into, shown where there is a display.
SDL_Window* frameWindow(const char* title)
{
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool offscreen = !driver || std::strcmp(driver, "offscreen") == 0;
    SDL_Window* window =
        SDL_CreateWindow(title, 0, 0, frameWidth, frameHeight, SDL_WINDOW_OPENGL | (offscreen ? SDL_WINDOW_HIDDEN : 0));
    if (!window)
        std::fprintf(stderr, "no window: %s\n", SDL_GetError());
    return window;
}

/// Draws the running scene into a window of the frame's size, and swaps it, as the game's host does.
class FrameDrawer {
public:
    FrameDrawer()
    {
        // One window and context for the process: a new context would make every texture anew. It is made as SDL
        // would by itself (through GLX on X11); where that window tells nothing of what it holds, the game's host
        // makes its window again through EGL, which SDL_VIDEO_X11_FORCE_EGL=1 chooses here.
        static SDL_Window* const made = [] {
            if (!engine::surface::ensureContext())
                return static_cast<SDL_Window*>(nullptr);
            for (const SDL_GLattr channel : {SDL_GL_RED_SIZE, SDL_GL_GREEN_SIZE, SDL_GL_BLUE_SIZE, SDL_GL_ALPHA_SIZE})
                SDL_GL_SetAttribute(channel, 8);
            SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
            SDL_Window* window = frameWindow("frame");
            SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
            if (!context)
                return static_cast<SDL_Window*>(nullptr);
            SDL_GL_MakeCurrent(window, context);
            // Frames follow each other as fast as they are drawn.
            SDL_GL_SetSwapInterval(0);
            swapKeeping() = host::askSwapKeeping(window);
            engine::surface::useCurrentContext(swapKeeping().age);
            return window;
        }();
        window = made;
    }

    bool isReady() const { return window; }
    /// What the window's system says of its pixels after a swap, and how frames reach the window.
    static host::SwapKeeping& swapKeeping()
    {
        static host::SwapKeeping keeping;
        return keeping;
    }

    void draw()
    {
        engine::Director::getInstance()->draw();
        host::present(window, swapKeeping());
        glFinish();
    }

    /// Draws one frame and keeps what reached the window.
    std::vector<RecordedBatch> record()
    {
        std::vector<RecordedBatch> batches;
        engine::Renderer::getInstance()->watchBatches([&](const engine::BatchView& batch) {
            if (batch.target.framebuffer != 0)
                return;
            RecordedBatch kept{batch.scissor, batch.blend, {}, {batch.textures.begin(), batch.textures.end()}};
            for (const engine::Quad& quad : batch.quads) {
                engine::Quad pixels = quad;
                for (engine::Vertex& corner : pixels)
                    corner.position = batch.target.worldToPixels * corner.position;
                kept.quads.push_back(pixels);
            }
            batches.push_back(std::move(kept));
        });
        draw();
        engine::Renderer::getInstance()->watchBatches({});
        return batches;
    }

private:
    SDL_Window* window = nullptr;
};

SDL_BlendFactor sdlFactor(engine::BlendFactor factor)
{
    using engine::BlendFactor;
    switch (factor) {
    case BlendFactor::Zero: return SDL_BLENDFACTOR_ZERO;
    case BlendFactor::One: return SDL_BLENDFACTOR_ONE;
    case BlendFactor::SourceAlpha: return SDL_BLENDFACTOR_SRC_ALPHA;
    case BlendFactor::OneMinusSourceAlpha: return SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA;
    case BlendFactor::SourceColor: return SDL_BLENDFACTOR_SRC_COLOR;
    case BlendFactor::OneMinusSourceColor: return SDL_BLENDFACTOR_ONE_MINUS_SRC_COLOR;
    case BlendFactor::DestinationColor: return SDL_BLENDFACTOR_DST_COLOR;
    case BlendFactor::DestinationAlpha: return SDL_BLENDFACTOR_DST_ALPHA;
    }
    return SDL_BLENDFACTOR_ONE;
}

/// The pixels of a texture as the GPU holds them, rows from the top.
std::vector<engine::Color> texturePixels(engine::Texture& texture)
{
    const int width = static_cast<int>(texture.getSize().width);
    const int height = static_cast<int>(texture.getSize().height);
    std::vector<engine::Color> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture.getName(), 0);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    return pixels;
}

/// SDL's renderer drawing a recorded frame into a window of the frame's size.
class SdlReplay {
public:
    explicit SdlReplay(const std::vector<RecordedBatch>& frame)
    {
        // The pixels come from the engine's context, before SDL's renderer takes its own.
        engine::surface::ensureContext();
        std::map<engine::Texture*, std::vector<engine::Color>> pixels;
        for (const RecordedBatch& batch : frame)
            for (engine::Texture* texture : batch.textures)
                if (!pixels.contains(texture))
                    pixels.emplace(texture, texturePixels(*texture));
        window = frameWindow("replay");
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
        SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
        renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
        if (!renderer)
            return;
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(renderer, &info);
        name = info.name;
        for (auto& [texture, rows] : pixels) {
            const int width = static_cast<int>(texture->getSize().width);
            const int height = static_cast<int>(texture->getSize().height);
            SDL_Texture* copy =
                SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, width, height);
            SDL_UpdateTexture(copy, nullptr, rows.data(), width * 4);
            SDL_SetTextureScaleMode(copy, SDL_ScaleModeLinear);
            textures.emplace(texture, copy);
        }
        // Runs of one texture, blend and clip, each one call to SDL, as its own batching would meet them.
        for (const RecordedBatch& batch : frame)
            for (std::size_t quad = 0; quad < batch.quads.size(); ++quad) {
                SDL_Texture* texture = textures.at(batch.textures[quad]);
                if (runs.empty() || runs.back().texture != texture || runs.back().batch != &batch)
                    runs.push_back({&batch, texture, {}, {}});
                Run& run = runs.back();
                const auto first = static_cast<int>(run.vertices.size());
                for (const engine::Vertex& corner : batch.quads[quad])
                    run.vertices.push_back({{corner.position.x, frameHeight - corner.position.y},
                                            {corner.color.r, corner.color.g, corner.color.b, corner.color.a},
                                            {corner.texCoord.x, corner.texCoord.y}});
                for (const int corner : {0, 1, 2, 2, 3, 0})
                    run.indices.push_back(first + corner);
            }
    }

    ~SdlReplay()
    {
        for (const auto& [texture, copy] : textures)
            SDL_DestroyTexture(copy);
        if (renderer)
            SDL_DestroyRenderer(renderer);
        if (window)
            SDL_DestroyWindow(window);
        engine::surface::ensureContext();
    }

    bool isReady() const { return renderer; }
    const std::string& rendererName() const { return name; }

    void draw()
    {
        SDL_RenderSetClipRect(renderer, nullptr);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        for (const Run& run : runs) {
            const engine::Rect& box = run.batch->scissor;
            const bool clipped =
                box.left() > 0 || box.bottom() > 0 || box.right() < frameWidth || box.top() < frameHeight;
            const SDL_Rect clip{static_cast<int>(box.left()), static_cast<int>(frameHeight - box.top()),
                                static_cast<int>(box.size.width), static_cast<int>(box.size.height)};
            SDL_RenderSetClipRect(renderer, clipped ? &clip : nullptr);
            const engine::Blend& blend = run.batch->blend;
            const SDL_BlendFactor source = sdlFactor(blend.source);
            const SDL_BlendFactor destination = sdlFactor(blend.destination);
            SDL_SetTextureBlendMode(run.texture,
                                    SDL_ComposeCustomBlendMode(source, destination, SDL_BLENDOPERATION_ADD, source,
                                                               destination, SDL_BLENDOPERATION_ADD));
            SDL_RenderGeometry(renderer, run.texture, run.vertices.data(), static_cast<int>(run.vertices.size()),
                               run.indices.data(), static_cast<int>(run.indices.size()));
        }
        SDL_RenderFlush(renderer);
        glFinish();
    }

private:
    struct Run {
        const RecordedBatch* batch;
        SDL_Texture* texture;
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
    };

    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::string name;
    std::map<engine::Texture*, SDL_Texture*> textures;
    std::vector<Run> runs;
};

/// Processor milliseconds of copying a frame of the window's size onto the window, as the kept frame is each frame.
double copyCost(int copies)
{
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    const std::unique_ptr<engine::OffscreenTarget> kept = engine::OffscreenTarget::likeBound(frameWidth, frameHeight);
    const engine::OffscreenTarget& frame = *kept;
    if (!frame.isComplete() || !engine::copyFramebuffer(frame.framebuffer(), 0, frameWidth, frameHeight))
        return 0;
    glFinish();
    const double start = processMilliseconds();
    for (int i = 0; i < copies; ++i) {
        engine::copyFramebuffer(frame.framebuffer(), 0, frameWidth, frameHeight);
        glFinish();
    }
    return (processMilliseconds() - start) / copies;
}

bool onMainScene()
{
    return MainScene::layer && MainScene::layer->isRunning() && MainScene::gameEntered;
}

/// A dozen gangsters of the table, as a versus fight's other side fields them.
std::vector<stMatchPlayer> opponents()
{
    std::vector<stMatchPlayer> team;
    for (const auto& [id, row] : DataLoader::getInstance()->gangsterTable) {
        if (team.size() == 12)
            break;
        stMatchPlayer entry;
        entry.id = id;
        entry.r = 1;
        entry.p = static_cast<int>(team.size()) % 3;
        team.push_back(entry);
    }
    return team;
}

/// A saved practice team of thirty of the table's first gangsters.
engine::ValueVector practiceTeam()
{
    constexpr int teamSize = 30;
    engine::ValueVector team;
    for (int i = 0; i < teamSize; ++i)
        team.emplace_back(engine::ValueMap{{"id", firstGangster + i % 20}, {"p", 0}});
    return team;
}

/// A scene of the game: how to reach it from the entered main screen, and whether it needs the local server.
struct Scene {
    const char* name;
    test::GameDriver::Network network;
    std::function<bool(test::GameDriver&)> open;
};

const Scene scenes[] = {
    {"MainScreen", test::GameDriver::Network::Down, [](test::GameDriver&) { return true; }},
    {"Roster", test::GameDriver::Network::Down,
     [](test::GameDriver& game) {
         // A full roster of 400 gangsters, its list on screen.
         constexpr int fullRoster = 400;
         UserDataManager* user = UserDataManager::getInstance();
         auto& table = DataLoader::getInstance()->gangsterTable;
         auto row = table.begin();
         while (UserDataManager::mapGangsterData.size() < fullRoster) {
             user->addGangsterData(&row->second);
             if (++row == table.end())
                 row = table.begin();
         }
         user->setGsterSlotValue(fullRoster);
         MainBottomGsterELayer::layer->dataReset();
         game.advance(1);
         return MainBottomGsterELayer::layer->isVisible();
     }},
    {"FullScreenPopup", test::GameDriver::Network::Down,
     [](test::GameDriver& game) {
         auto picker = FullSelectPopup::create();
         FullSelectPopup::selectType = FullSelectPopup::kindGangster;
         picker->setCountLimit(1);
         MainScene::layer->addChildBase(picker, TablePicker::sceneZ);
         game.advance(1);
         return picker->isRunning();
     }},
    {"FightOverlay", test::GameDriver::Network::LocalServer,
     [](test::GameDriver& game) {
         if (!game.advanceUntil([] { return ANetManager::getInstance()->isEnableNet(); }, startLimit))
             return false;
         UserDataManager* user = UserDataManager::getInstance();
         *user->simulInfo1 = practiceTeam();
         *user->simulInfo2 = practiceTeam();
         MainScene::layer->hostScreen(TopGsterSimulationPopup::create(), true);
         game.advance(1);
         game.tap("startButton");
         return game.advanceUntil(
             [] { return TopGsterSimulIngamePopup::layer && TopGsterSimulIngamePopup::layer->isVisible(); }, 5);
     }},
    {"TiledGroupFight", test::GameDriver::Network::Down,
     [](test::GameDriver& game) {
         FightTeams::vMatchPlayer = opponents();
         ActionLayer::layer->startGroup();
         return game.advanceUntil([] { return ActionLayer::gameMode == battleMode::group; }, settleSeconds * 3);
     }},
    {"TiledWarFight", test::GameDriver::Network::Down,
     [](test::GameDriver& game) {
         stWarWave defender;
         defender.gster = opponents();
         FightTeams::vWarWave = {defender};
         ActionLayer::layer->startWar(DataLoader::getInstance()->warRegionList.front());
         return game.advanceUntil([] { return ActionLayer::gameMode == battleMode::war; }, settleSeconds * 3);
     }},
    {"TiledRealTimeFight", test::GameDriver::Network::Down,
     [](test::GameDriver& game) {
         FightTeams::vMatchPlayer = opponents();
         ActionLayer::layer->startReal(1);
         return game.advanceUntil([] { return ActionLayer::gameMode == battleMode::real; }, settleSeconds * 3);
     }},
};

/// Each iteration is one frame of the game: its step, then its drawing, finished on the GPU. Then the same number of
/// frames of SDL's renderer drawing the last frame's batches again.
void FrameCost(benchmark::State& state, const Scene* scene)
{
    test::GameDriver game({frameWidth, frameHeight}, test::GameDriver::Speaks::English, scene->network);
    if (!game.advanceUntil(onMainScene, startLimit)) {
        state.SkipWithError("the main scene was not reached");
        return;
    }
    game.advance(settleSeconds);
    if (!scene->open(game)) {
        state.SkipWithError("the scene did not open");
        return;
    }
    game.advance(settleSeconds);
    FrameDrawer drawer;
    if (!drawer.isReady()) {
        state.SkipWithError("no window to draw into");
        return;
    }
    drawer.draw();

    double stepMs = 0;
    double drawMs = 0;
    double redrawn = 0;
    double changed = 0;
    std::chrono::steady_clock::duration drawWall{};
    for (auto _ : state) {
        const double start = processMilliseconds();
        game.advance(test::GameDriver::frameSeconds);
        const double stepped = processMilliseconds();
        const auto wallStart = std::chrono::steady_clock::now();
        drawer.draw();
        drawWall += std::chrono::steady_clock::now() - wallStart;
        stepMs += stepped - start;
        drawMs += processMilliseconds() - stepped;
        redrawn += engine::Renderer::getInstance()->getStatistics().redrawnShare;
        changed += engine::Renderer::getInstance()->getStatistics().changedShare;
    }
    const auto frames = static_cast<double>(state.iterations());
    const engine::DrawStatistics statistics = engine::Renderer::getInstance()->getStatistics();

    const double copyMs = copyCost(static_cast<int>(frames));
    const std::vector<RecordedBatch> frame = drawer.record();
    double fragments = 0;
    for (const RecordedBatch& batch : frame)
        for (const engine::Quad& quad : batch.quads)
            fragments += coveredPixels(quad, batch.scissor);

    SdlReplay sdl(frame);
    if (!sdl.isReady()) {
        state.SkipWithError("no SDL renderer");
        return;
    }
    sdl.draw();
    const double sdlStart = processMilliseconds();
    for (int i = 0; i < static_cast<int>(frames); ++i)
        sdl.draw();
    const double sdlMs = (processMilliseconds() - sdlStart) / frames;

    static const char* const keepings[] = {"drawn whole", "kept and copied", "kept in the window"};
    state.SetLabel("against SDL's " + sdl.rendererName() + "; " + keepings[static_cast<int>(statistics.keeping)] +
                   " (" + SDL_GetCurrentVideoDriver() + ", swap: " + FrameDrawer::swapKeeping().how + ")");
    state.counters["draw_cpu_ms"] = drawMs / frames;
    state.counters["draw_wall_ms"] = std::chrono::duration<double, std::milli>(drawWall).count() / frames;
    state.counters["step_cpu_ms"] = stepMs / frames;
    state.counters["cores_at_60"] = (stepMs + drawMs) / frames * framesPerSecond / 1e3;
    state.counters["sdl_cpu_ms"] = sdlMs;
    state.counters["ratio"] = drawMs / frames / sdlMs;
    state.counters["fragments_per_pixel"] = fragments / (static_cast<double>(frameWidth) * frameHeight);
    state.counters["redrawn_share"] = redrawn / frames;
    state.counters["changed_share"] = changed / frames;
    state.counters["copy_cpu_ms"] = copyMs;
    // 0 drawn whole, 1 kept in a target of the renderer's own and copied, 2 kept in the window.
    state.counters["keeping"] = static_cast<double>(statistics.keeping);
    state.counters["draw_calls"] = statistics.drawCalls;
    state.counters["quads"] = statistics.quads;
}

const bool registered = [] {
    // As the game's host does, before the first window.
    host::preferTwoRasteriserThreads();
    for (const Scene& scene : scenes)
        benchmark::RegisterBenchmark((std::string("FrameCost/") + scene.name).c_str(), FrameCost, &scene)
            ->Iterations(120)
            ->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace
