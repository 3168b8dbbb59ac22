#pragma once
// Picture files read and PNGs written with SDL_image, which is loaded the
// first time either is needed (from any thread): a returning player's pictures
// are read back already decoded (picture_cache.h), so a window usually starts,
// and plays, without SDL_image and the decoders' libraries it brings.
#include <SDL.h>

#include <string>

namespace vex::picture_codec {

/// The picture in `path` decoded, as SDL_image gives it; null, with the reason
/// in `error`, when it cannot be read or SDL_image cannot be loaded.
SDL_Surface* load(const std::string& path, std::string& error);
/// Writes `surface` to `path` as PNG; false, with the reason in `error`.
bool savePng(SDL_Surface* surface, const std::string& path, std::string& error);

}  // namespace vex::picture_codec
