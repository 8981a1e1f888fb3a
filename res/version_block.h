// The executable's version block: what a file manager or package tool reads
// about the program. Data only, built from the one version number that the
// root CMakeLists.txt sets (res/version.h), so the block, the About box and
// the command-line tools never disagree.
#pragma once

#include <array>
#include <cstdint>

#include "res/version.h"

/// The copyright line of the version block and the About box.
#define QUENWELL_COPYRIGHT "Copyright (C) 2026 Quenwell"

#define QUENWELL_STRINGIFY_(x) #x
#define QUENWELL_STRINGIFY(x) QUENWELL_STRINGIFY_(x)

/// "Quenwell Version 1.0": the About box names the major and minor version.
#define QUENWELL_ABOUT_VERSION_TEXT \
    "Quenwell Version " QUENWELL_STRINGIFY(QUENWELL_VERSION_MAJOR) "." \
    QUENWELL_STRINGIFY(QUENWELL_VERSION_MINOR)

namespace quenwell::res {

struct VersionString {
    const char* key;
    const char* value;
};

struct VersionBlock {
    int resourceId;                         ///< 1, the version block's ID
    std::uint16_t language;                 ///< 0x0409, U.S. English
    std::array<std::uint16_t, 4> fileVersion;
    std::array<std::uint16_t, 4> productVersion;
    std::uint32_t flagsMask;
    std::uint32_t flags;
    std::uint32_t operatingSystem;          ///< 0x4, 32-bit Windows
    std::uint32_t fileType;                 ///< 0x1, an application
    std::uint32_t fileSubtype;
    std::uint64_t fileDate;
    const char* stringBlockName;            ///< language and code page, "040904b0"
    std::array<VersionString, 8> strings;   ///< in the block's order
    std::uint16_t translationLanguage;
    std::uint16_t translationCodePage;      ///< 0x04B0, Unicode (1200)
};

inline constexpr VersionBlock kVersionBlock = {
    1,
    0x0409,
    {QUENWELL_VERSION_MAJOR, QUENWELL_VERSION_MINOR, QUENWELL_VERSION_PATCH, QUENWELL_VERSION_TWEAK},
    {QUENWELL_VERSION_MAJOR, QUENWELL_VERSION_MINOR, QUENWELL_VERSION_PATCH, QUENWELL_VERSION_TWEAK},
    0x3F,
    0,
    0x4,
    0x1,
    0,
    0,
    "040904b0",
    {{
        {"CompanyName", ""},
        {"FileDescription", "Quenwell MFC Application"},
        {"FileVersion", QUENWELL_VERSION_COMMAS},
        {"InternalName", "Quenwell"},
        {"LegalCopyright", QUENWELL_COPYRIGHT},
        {"OriginalFilename", "Quenwell.EXE"},
        {"ProductName", "Quenwell Application"},
        {"ProductVersion", QUENWELL_VERSION_COMMAS},
    }},
    0x0409,
    0x04B0,
};

}  // namespace quenwell::res
