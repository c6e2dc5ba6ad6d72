#pragma once

#include "core/DataLoader.h"

namespace test {

/// Sets the text language for as long as it lives.
class InLanguage {
public:
    explicit InLanguage(int language) : saved(DataLoader::getInstance()->language)
    {
        DataLoader::getInstance()->language = language;
    }
    ~InLanguage() { DataLoader::getInstance()->language = saved; }

private:
    int saved;
};

} // namespace test
