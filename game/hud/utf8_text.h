#pragma once
// Text as the player's characters: UTF-8 bytes decoded into code points, with
// every broken sequence read as one replacement character, so that any bytes
// (a server's reply, a file) give some text and never a crash.
#include <string>
#include <string_view>

namespace vex::game {

/// U+FFFD, which stands for a byte sequence that is not UTF-8.
inline constexpr char32_t kReplacementCharacter = 0xFFFD;

/// Decodes `text`. A sequence broken anywhere (a stray continuation byte, a
/// lead byte cut short, an overlong form, a surrogate, a code point past
/// U+10FFFF) gives one kReplacementCharacter for its longest valid start, and
/// decoding goes on at the first byte that did not fit.
std::u32string decodeUtf8(std::string_view text);

}  // namespace vex::game
