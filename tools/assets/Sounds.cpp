/*
 * Turns ABC tunes and one-line sox recipes into Ogg Vorbis files by running outside audio
 * programs. buildSounds lists the sources, skips those whose output is up to date and shares the
 * rest among a few threads, which call renderTune or renderEffect. Both go through runProgram,
 * which waits for one program and hands back its error text. Threads share only the job list and
 * an atomic counter; each job has its own scratch folder and problem list, merged after all
 * threads have joined.
 */
#include "tools/assets/Sounds.h"

#include "tools/assets/Sheet.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <sstream>
#include <thread>

// The environment handed to spawned programs, so they see the same variables as this process.
extern char** environ;

namespace assets {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view soundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
constexpr int sampleRate = 44100;
/// The loudest a sound is allowed to peak, in dB below full scale, so that nothing clips when sounds overlap.
constexpr std::string_view peakLevel = "-3";
// Normalising raises quiet effects as well as lowering loud ones, so effects end up peaking 1 dB
// below the tunes.
constexpr std::string_view effectPeakLevel = "-4";
/// The most sounds rendered at once: each runs a synthesiser or sox, then an encoder.
constexpr unsigned maxRenderers = 4;
/// Vorbis quality of the built files.
constexpr std::string_view oggQuality = "4";

// A missing output sets the error and counts as older, so it gets built. Equal times count as up
// to date.
bool isOlderThan(const fs::path& output, const fs::path& source)
{
    std::error_code error;
    auto built = fs::last_write_time(output, error);
    return error || built < fs::last_write_time(source, error);
}

// Splits at whitespace only; quotes have no special meaning, so an argument cannot contain a
// space.
std::vector<std::string> words(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string word; in >> word;)
        out.push_back(word);
    return out;
}

/// Renders one tune into a looping file.
bool renderTune(const fs::path& abc, const fs::path& ogg, const fs::path& work, Problems& problems)
{
    std::string text = readFile(abc).value_or("");
    int bars = 0;
    // The 7 skips "%%loop " itself: "%%loop 16" gives 16. Without the directive bars stays 0,
    // which tuneSeconds answers with 0.
    if (std::size_t at = text.find("%%loop "); at != std::string::npos)
        bars = std::atoi(text.c_str() + at + 7);
    double seconds = tuneSeconds(text, bars);
    if (seconds <= 0) {
        problems.add(abc.string(), 0, "a tune needs \"M:\", \"Q:1/4=...\" and \"%%loop BARS\"");
        return false;
    }
    fs::path midi = work / "tune.mid", wave = work / "tune.wav", body = work / "body.wav", tail = work / "tail.wav",
             looped = work / "looped.wav";
    std::string error;
    auto step = [&](const std::vector<std::string>& arguments) {
        if (runProgram(arguments, &error))
            return true;
        problems.add(abc.string(), 0, "{} failed: {}", arguments.front(), error.substr(0, 400));
        return false;
    };
    // The synthesiser lets the last notes ring on past the loop's end. That tail is cut off and
    // mixed over the start, so it still sounds when the tune repeats, and the mix is trimmed to
    // the exact loop length. Normalising comes after mixing, since mixing changes the peak. The &&
    // chain stops at the first step that fails.
    std::string length = fmt::format("{:.4f}", seconds);
    return step({"abc2midi", abc.string(), "-o", midi.string(), "-silent"}) &&
           step({"fluidsynth", "-ni", "-q", "-g", "0.8", "-r", std::to_string(sampleRate), "-F", wave.string(),
                 std::string(soundFont), midi.string()}) &&
           step({"sox", wave.string(), body.string(), "trim", "0", length}) &&
           step({"sox", wave.string(), tail.string(), "trim", length}) &&
           step({"sox", "-m", body.string(), tail.string(), looped.string(), "trim", "0", length}) &&
           step({"sox", looped.string(), wave.string(), "gain", "-n", std::string(peakLevel)}) &&
           step({"oggenc", "-Q", "-q", std::string(oggQuality), "-o", ogg.string(), wave.string()});
}

bool renderEffect(const fs::path& source, const fs::path& ogg, const fs::path& work, Problems& problems)
{
    std::string line = readFile(source).value_or("");
    line.erase(std::remove(line.begin(), line.end(), '\n'), line.end());
    // With -n sox reads no input file; the source's words are the effects that generate the sound,
    // and must follow the output file name.
    std::vector<std::string> arguments = {"sox", "-n", "-r", std::to_string(sampleRate),    "-c",
                                          "2",   "-b", "16", (work / "effect.wav").string()};
    for (std::string& word : words(line))
        arguments.push_back(std::move(word));
    arguments.insert(arguments.end(), {"gain", "-n", std::string(effectPeakLevel)});
    std::string error;
    if (words(line).empty() || !runProgram(arguments, &error)) {
        problems.add(source.string(), 1, "sox cannot make this sound: {}", error.substr(0, 400));
        return false;
    }
    if (!runProgram({"oggenc", "-Q", "-q", std::string(oggQuality), "-o", ogg.string(), (work / "effect.wav").string()},
                    &error)) {
        problems.add(source.string(), 0, "oggenc failed: {}", error.substr(0, 400));
        return false;
    }
    return true;
}

} // namespace

// Finds the program on PATH and runs it without a shell, so arguments need no quoting. The list
// must hold at least the program's name.
bool runProgram(const std::vector<std::string>& arguments, std::string* errorOutput)
{
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    // The pointers borrow from `arguments`, which outlives the child's start; the null marks the
    // end of the list.
    argv.push_back(nullptr);
    char errorFile[] = "/tmp/corner-kings-tool-XXXXXX";
    // A file, unlike a pipe, cannot fill up and block the child while this thread only waits for
    // it.
    int errorDescriptor = mkstemp(errorFile);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    if (errorDescriptor >= 0)
        posix_spawn_file_actions_adddup2(&actions, errorDescriptor, 2);
    pid_t child = 0;
    // Stays -1 when the program cannot be started, so that too returns false, as do a non-zero
    // exit code and death by signal.
    int status = -1;
    if (posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0)
        waitpid(child, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    if (errorDescriptor >= 0) {
        close(errorDescriptor);
        if (errorOutput)
            *errorOutput = readFile(errorFile).value_or("");
        unlink(errorFile);
    }
    return status == 0;
}

// Length of the loop in seconds, or 0 when a field is missing or in another form. With "M:6/8",
// "Q:1/4=90" and 30 bars: 30 * 6 * (4 / 8) * 60 / 90 = 60 seconds.
double tuneSeconds(std::string_view abc, int bars)
{
    auto header = [&](std::string_view field) -> std::string {
        // Accepts a field only at the start of a line, so the same letters inside a title or lyric
        // are passed over.
        for (std::size_t at = 0; (at = abc.find(field, at)) != std::string_view::npos; ++at)
            if (at == 0 || abc[at - 1] == '\n') {
                std::size_t end = abc.find('\n', at);
                return std::string(abc.substr(at + field.size(), end - at - field.size()));
            }
        return {};
    };
    int beats = 0, unit = 0, tempo = 0, tempoUnit = 0;
    if (std::sscanf(header("M:").c_str(), "%d/%d", &beats, &unit) != 2 ||
        std::sscanf(header("Q:").c_str(), "1/%d=%d", &tempoUnit, &tempo) != 2 || bars <= 0 || tempo <= 0)
        return 0;
    // A bar holds `beats` notes of 1/unit; the tempo counts notes of 1/tempoUnit a minute.
    return bars * beats * (static_cast<double>(tempoUnit) / unit) * 60.0 / tempo;
}

std::set<std::string, std::less<>> buildSounds(const fs::path& folder, const fs::path& output, Problems& problems)
{
    std::set<std::string, std::less<>> built;
    std::error_code error;
    fs::path work = fs::temp_directory_path() / fmt::format("corner-kings-sound-{}", getpid());
    fs::create_directories(output / "sound", error);
    // A sound to render, with the problems it meets, kept apart so that they are reported in source order.
    struct Job {
        fs::path source, ogg;
        bool tune = false;
        // True from the start for an up-to-date output, otherwise set once rendering succeeds.
        bool ready = false;
        Problems problems;
    };
    std::vector<Job> jobs;
    for (auto [kind, extension] : {std::pair{"music", ".abc"}, std::pair{"effects", ".sox"}}) {
        std::vector<fs::path> sources;
        for (const auto& entry : fs::directory_iterator(folder / kind, error))
            if (entry.path().extension() == extension)
                sources.push_back(entry.path());
        // Directory order is unspecified; sorting keeps reports in the same order on each run.
        std::sort(sources.begin(), sources.end());
        for (const fs::path& source : sources) {
            fs::path ogg = output / "sound" / (source.stem().string() + ".ogg");
            jobs.push_back({source, ogg, extension == std::string_view(".abc"), !isOlderThan(ogg, source), {}});
        }
    }
    // The synthesiser and the encoder run as programs of their own, a few at a time.
    std::atomic<std::size_t> next = 0;
    // The atomic increment gives each index to exactly one thread. The job list is complete before
    // any thread starts, so references into it stay valid.
    auto render = [&] {
        for (std::size_t at; (at = next++) < jobs.size();) {
            Job& job = jobs[at];
            if (job.ready)
                continue;
            // Scratch file names are fixed, so jobs running side by side need separate folders.
            fs::path own = work / std::to_string(at);
            std::error_code ignored;
            fs::create_directories(own, ignored);
            job.ready = job.tune ? renderTune(job.source, job.ogg, own, job.problems)
                                 : renderEffect(job.source, job.ogg, own, job.problems);
        }
    };
    // hardware_concurrency may return 0, which the clamp turns into 1. The calling thread renders
    // too: 8 cores give 4 workers, of which 3 are new threads.
    const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, maxRenderers);
    std::vector<std::thread> threads;
    for (unsigned worker = 1; worker < workers; ++worker)
        threads.emplace_back(render);
    render();
    for (std::thread& thread : threads)
        thread.join();
    for (const Job& job : jobs) {
        // The reason goes in as an argument because braces in a program's error text would
        // otherwise be read as format fields.
        for (const Problem& problem : job.problems.all())
            problems.add(problem.file, problem.line, "{}", problem.reason);
        std::string name = job.source.stem().string();
        // Music and effects share one set of names, so a tune and an effect with the same stem
        // collide here.
        if (job.ready && !built.insert("sound/" + name).second)
            problems.add(job.source.string(), 0, "a second sound named {}", name);
    }
    fs::remove_all(work, error);
    return built;
}

} // namespace assets
