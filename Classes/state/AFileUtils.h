#pragma once

#include "engine/files/Value.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

/// The seven record files of a server folder, by the names the code asks for them.
enum class SaveFile { UserInfo, Tools, Quests, Gangsters, Areas, Medals, Simulation };

/// Where the player's files lie and how a value map becomes file bytes and back. A record file is the text of a
/// property list and one NUL byte, enciphered as a whole with the data key; it is replaced through a temporary file,
/// keeping the version before, so that no moment of a save leaves the player without one.
class AFileUtils {
public:
    static AFileUtils* getInstance();
    virtual ~AFileUtils() = default;

    /// Logical name to stored name, for the seven record files.
    static const std::map<std::string, std::string, std::less<>>& mapSaveFileName();
    /// The stored name of a logical name, "" for one that is not a record file.
    static std::string storedName(std::string_view logicalName);
    static std::string_view logicalName(SaveFile file);
    /// The largest file of each kind, a hint for the write buffer.
    static bool isBigFile(SaveFile file);

    /// The server folder's name, or "" for an index without one (any but 0 to 5).
    static std::string_view serverFolder(int serverIndex);
    /// The server's backup folder, read when its file is missing and never written.
    static std::string_view backupFolder(int serverIndex);
    /// Absolute paths under `savePath`; empty for a server without a folder.
    static std::filesystem::path recordPath(const std::filesystem::path& savePath, int serverIndex, SaveFile file);
    static std::filesystem::path backupPath(const std::filesystem::path& savePath, int serverIndex, SaveFile file);

    /// The property-list text of `map`, as a record file holds it before enciphering (without the final NUL).
    static std::string printRecordText(const engine::ValueMap& map);
    /// The whole file content: the text, its NUL, enciphered.
    static std::string encodeRecordFile(const engine::ValueMap& map);
    /// The map in enciphered file bytes, or nothing when they do not decipher to a property list.
    static std::optional<engine::ValueMap> decodeRecordFile(std::string_view bytes);

    /// How a read went.
    enum class ReadStatus { Missing, Damaged, Read };
    struct ReadResult {
        ReadStatus status = ReadStatus::Missing;
        engine::ValueMap map;
    };
    /// Reads one enciphered record file without falling back.
    static ReadResult readRecordFile(const std::filesystem::path& path);

    /// Which copy a load found.
    enum class Source { None, Main, Previous, Backup };
    struct LoadResult {
        Source source = Source::None;
        engine::ValueMap map;
        /// A copy that could not be read and was set aside.
        bool setAside = false;
    };
    /// Reads the main file, else the version before it, else the backup when there is one. A copy that exists but
    /// cannot be read, or whose `dictionary` is not a dictionary, is moved aside so that no save overwrites it.
    static LoadResult loadRecordFile(const std::filesystem::path& mainPath, const std::filesystem::path& backupPath,
                                     std::string_view dictionary);

    /// The map read from an enciphered record file; empty for a missing, empty or damaged one.
    virtual engine::ValueMap getValueMapFromFile(const std::filesystem::path& path);

    /// Writes `map` as an enciphered record file, safely. False when nothing new reached the disk; the old file stays.
    static bool writeToFile(const engine::ValueMap& map, const std::filesystem::path& path, bool bigBuffer);

    /// The property-list text of `map` with its NUL, compressed, for the cloud save.
    struct Packed {
        std::vector<std::uint8_t> bytes;
        std::size_t plainLength = 0;
    };
    static Packed generateZipForDict(const engine::ValueMap& map);

    static std::vector<std::uint8_t> fastlz_compress(std::string_view input);
    /// Nothing when the block is damaged or does not fill exactly `plainLength` bytes.
    static std::optional<std::string> fastlz_decompress(std::span<const std::uint8_t> block, std::size_t plainLength);

    /// Writes the bytes as they are.
    static bool writeDataToFile(std::string_view bytes, const std::filesystem::path& path, bool bigBuffer);
    /// Enciphers plain property-list text, then writes it: how a file restored from the cloud save is stored.
    static bool writeDataToFile(const std::filesystem::path& path, std::string_view plainText, bool bigBuffer);
};
