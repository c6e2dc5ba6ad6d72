/*
 * Checks how file names are looked up and how files are written, using real files in temporary
 * folders. The asset folder, search paths and sub-folder order are state shared by the whole
 * process; FileLookup sets up its own before each test, and setting the asset folder drops what an
 * earlier test added. Two tests use several threads, one writing a single file and one looking
 * names up while the paths change.
 */
#include "engine/files/Files.h"

#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;
using namespace engine;

namespace {

// Creates the folders on the way. The stream is a temporary, so the file is flushed and closed
// before the function returns.
void put(const fs::path& file, std::string_view bytes)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

/// An asset folder and a search path, each with the same names in several sub-folders.
class FileLookup : public testing::Test {
protected:
    void SetUp() override
    {
        // Each file contains its own path, so reading one tells which of several files with the
        // same name was found.
        for (const char* file : {"assets/top.txt", "assets/images/top.txt", "assets/data/only-data.txt",
                                 "assets/images/only-data.txt", "assets/asset-only.txt", "saves/top.txt"})
            put(root.path() / file, file);
        // The asset folder comes first, because setting it clears the order.
        files::setAssetFolder(root.path() / "assets");
        files::setResolutionOrder({"data", "images"});
    }

    std::string found(std::string_view name) const
    {
        // Cuts off the temporary folder, so the expectations can be written as plain paths; a name
        // that is not found stays empty.
        const std::string path = files::fullPath(name);
        return path.empty() ? "" : fs::relative(path, root.path()).string();
    }

    test::TemporaryFolder root;
};

} // namespace

TEST_F(FileLookup, SearchPathsComeBeforeAssetsAndSubFoldersBeforeTheirPath)
{
    // Sub-folders are tried in order and before their parent: data has no top.txt, so the one in
    // images wins over assets/top.txt. In the next line both have the file and data comes first.
    EXPECT_EQ(found("top.txt"), "assets/images/top.txt");
    EXPECT_EQ(found("only-data.txt"), "assets/data/only-data.txt");
    EXPECT_EQ(found("asset-only.txt"), "assets/asset-only.txt");
    EXPECT_EQ(found("images/top.txt"), "assets/images/top.txt");
    EXPECT_EQ(found("nowhere.txt"), "");
    EXPECT_FALSE(files::exists("nowhere.txt"));
    EXPECT_FALSE(files::read("nowhere.txt"));

    files::addSearchPath(root.path() / "saves");
    // The search path has neither sub-folder, yet its own top.txt still beats the one in
    // assets/images.
    EXPECT_EQ(found("top.txt"), "saves/top.txt");
    EXPECT_EQ(found("asset-only.txt"), "assets/asset-only.txt");
    EXPECT_EQ(files::read("top.txt"), "saves/top.txt");

    // An absolute path is returned as it is, but only if the file exists.
    const std::string absolute = (root.path() / "assets/top.txt").string();
    EXPECT_EQ(files::fullPath(absolute), absolute);
    EXPECT_EQ(files::fullPath((root.path() / "assets/gone.txt").string()), "");

    files::setAssetFolder(root.path() / "assets");
    EXPECT_EQ(found("top.txt"), "assets/top.txt") << "a new asset folder drops the search paths and the order";
}

TEST_F(FileLookup, AFileWrittenIntoAnEarlierPathWinsAtOnce)
{
    files::addSearchPath(root.path() / "saves");
    // This lookup finds the asset, so a remembered answer would be out of date after the write
    // below, and again after the removal, which does not go through the files functions.
    EXPECT_EQ(found("asset-only.txt"), "assets/asset-only.txt");
    ASSERT_TRUE(files::writeAtomically(root.path() / "saves/asset-only.txt", "saved"));
    EXPECT_EQ(files::read("asset-only.txt"), "saved");
    fs::remove(root.path() / "saves/asset-only.txt");
    EXPECT_EQ(files::read("asset-only.txt"), "assets/asset-only.txt");
}

TEST(FileWriting, WritesCreateTheFolderAndReplaceWholeFilesOnly)
{
    const test::TemporaryFolder root;
    files::setWritableFolder(root.path() / "player");
    EXPECT_EQ(files::writablePath(), (root.path() / "player").string() + "/");
    EXPECT_TRUE(fs::is_directory(root.path() / "player"));

    const fs::path save = root.path() / "player/deep/save.plist";
    ASSERT_TRUE(files::writeAtomically(save, "first"));
    ASSERT_TRUE(files::writeAtomically(save, std::string(100000, 'x')));
    EXPECT_EQ(files::read(save.string()), std::string(100000, 'x'));
    // Empty content is a valid file: read() gives an empty string here, not the missing value it
    // gives for a file that does not exist.
    ASSERT_TRUE(files::writeSynced(save, ""));
    EXPECT_EQ(files::read(save.string()), "");

    // The parent of this path is a regular file, so its folder cannot be created and both kinds of
    // write have to report failure.
    const fs::path blocked = save / "under-a-file";
    EXPECT_FALSE(files::writeSynced(blocked, "x"));
    EXPECT_FALSE(files::writeAtomically(blocked, "x"));
    EXPECT_FALSE(files::renameSynced(root.path() / "missing", save));
    EXPECT_TRUE(fs::exists(save));

    // A directory in the way cannot be replaced: the write fails and leaves no temporary file behind.
    fs::create_directories(root.path() / "player/folder/inside");
    EXPECT_FALSE(files::writeAtomically(root.path() / "player/folder", "x"));
    // The two entries are `deep` and `folder`; a leftover temporary file would be a third.
    EXPECT_EQ(std::distance(fs::directory_iterator(root.path() / "player"), fs::directory_iterator()), 2);
}

TEST(FileWriting, ConcurrentWritersOfOneFileLeaveOneWholeVersion)
{
    const test::TemporaryFolder root;
    const fs::path save = root.path() / "save";
    constexpr int writers = 8;
    constexpr int rounds = 20;
    std::vector<std::thread> threads;
    threads.reserve(writers);
    // Each writer fills the file with a letter of its own, from a to h, so a mixture of two
    // versions would show as two letters.
    for (int writer = 0; writer < writers; ++writer) {
        threads.emplace_back([&, writer] {
            for (int round = 0; round < rounds; ++round)
                EXPECT_TRUE(files::writeAtomically(save, std::string(4096, static_cast<char>('a' + writer))));
        });
    }
    for (auto& thread : threads)
        thread.join();
    const auto bytes = files::read(save.string());
    ASSERT_TRUE(bytes);
    // Any writer may have been the last, so the content is compared with its own first letter
    // repeated 4096 times.
    EXPECT_EQ(*bytes, std::string(4096, bytes->front()));
    EXPECT_EQ(std::distance(fs::directory_iterator(root.path()), fs::directory_iterator()), 1);
}

TEST_F(FileLookup, LookupsFromManyThreadsMeetChangesOfThePaths)
{
    std::atomic<bool> done = false;
    constexpr int readerCount = 4;
    std::vector<std::thread> readers;
    readers.reserve(readerCount);
    for (int reader = 0; reader < readerCount; ++reader) {
        readers.emplace_back([&] {
            // The file exists only in the asset folder, so the answer has to be the same whichever
            // paths and order are in force at the moment.
            while (!done) {
                const std::string path = files::fullPath("asset-only.txt");
                EXPECT_TRUE(path.ends_with("asset-only.txt")) << path;
                EXPECT_EQ(files::read("asset-only.txt"), "assets/asset-only.txt");
            }
        });
    }
    // Each round adds a search path that does not exist and a new order, which changes the shared
    // state under the readers without changing the right answer.
    for (int round = 0; round < 200; ++round) {
        files::addSearchPath(root.path() / ("missing" + std::to_string(round)));
        files::setResolutionOrder({"data", "images", std::to_string(round)});
    }
    // The readers loop until they see this, so it has to be set before they are joined.
    done = true;
    for (auto& reader : readers)
        reader.join();
}
