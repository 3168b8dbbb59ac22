#pragma once
// The platform of a headless run, and of the tests: nothing is heard, shown
// or opened, and everything asked is recorded.
#include <filesystem>
#include <memory>

#include "engine/core/platform_parts.h"

namespace vex {

/// Recording audio (each file's length told by `sounds`), recording alerts,
/// URL opener, web popup and banner ads, and the system's HTTP. `pictures`
/// loads from `resourceDir`; headless screenshots draw from the same store.
PlatformParts makeHeadlessPlatform(const std::filesystem::path& resourceDir,
                                   std::shared_ptr<TextureLoader> pictures,
                                   std::unique_ptr<SoundDecoder> sounds);

}  // namespace vex
