#pragma once

#include "tools/assets/Catalog.h"

#include <filesystem>
#include <map>
#include <set>
#include <string>

namespace assets {

/// A built layout: its name as the game loads it, and its document with Korean texts.
struct BuiltLayout {
    std::string name;
    std::string document;
};

/// Checks every layout under `folder` and gives each as the game loads it ("Name.csb"), the shared components as
/// "components.csb". `frames` are the pictures that exist; when empty, pictures are not checked.
std::vector<BuiltLayout> buildLayouts(const std::filesystem::path& folder, const Catalog& korean,
                                      const std::set<std::string, std::less<>>& frames, Problems& problems);

/// Whether an attribute of a layout element holds a text that is translated.
bool isTranslatedAttribute(std::string_view attribute);

} // namespace assets
