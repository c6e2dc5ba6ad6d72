#pragma once

#include "net/wire/Json.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The cloud-save object: the six save files in one JSON object, each as the hexadecimal of its compressed
/// property-list text beside that text's length, and "v2" naming the format. Objects of the older format hold the
/// hexadecimal of each file's stored bytes, with no compression and no lengths.
namespace cloudsave {

/// "v2" of the current format.
inline constexpr int formatVersion = 33;
/// The largest save file a received object may unpack to.
inline constexpr std::int64_t maxFileSize = std::int64_t{16} * 1024 * 1024;

/// Which files a load selects: 0 all of them, otherwise a sum of these.
enum Parts : int { allParts = 0, userAreaQuest = 1, gangsterMedal = 2, toolPart = 4 };

/// One save file and its members in the object.
struct SaveFile {
    /// The key of the file's name in the save-file name table.
    std::string_view fileKey;
    std::string_view textMember;
    std::string_view sizeMember;
    /// The bit of `Parts` that selects it.
    int part;
};

/// The six files in the order in which they are packed and restored: user, area, gangster, quest, tool, medal.
extern const std::array<SaveFile, 6> saveFiles;

/// Whether `parts` selects the file.
bool isSelected(int parts, const SaveFile& file);

/// Writes the file's two members: the compressed text in upper-case hexadecimal and its length. The text travels with
/// its terminating NUL, which the length counts.
void packFile(Json& object, const SaveFile& file, std::string_view propertyList);
/// Writes "v2".
void markFormat(Json& object);

/// A file as a received object holds it.
struct Unpacked {
    enum class Status {
        /// The member is missing or empty: the file stays as it is.
        absent,
        /// `bytes` holds the file: a property list with its NUL in the current format, the stored bytes in the older
        /// one.
        ready,
        /// The member does not decode: the whole object must be refused.
        damaged,
    };
    Status status = Status::absent;
    std::string bytes;
};

/// Whether the object is in the current, compressed format.
bool isCompressedFormat(const Json& object);

/// Decodes one file: valid hexadecimal, and in the current format a length from 1 byte to `maxFileSize` and a
/// block that decompresses to exactly that length.
Unpacked unpackFile(const Json& object, const SaveFile& file);

/// Whether a text is a property list holding a dictionary with at least one entry.
bool isPropertyList(std::string_view text);

/// A file ready to be written.
struct Restored {
    const SaveFile* file;
    std::string bytes;
};

/// Decodes every selected file of an object text. Nothing when the text is not an object, or when any selected,
/// non-empty member is damaged or, in the current format, is not a property list: one bad member must not be
/// written over a good file. Files whose member is absent are left out.
std::optional<std::vector<Restored>> unpackObject(std::string_view text, int parts);

} // namespace cloudsave
