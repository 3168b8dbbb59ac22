/*
 * Decodes in one pass from lead byte to lead byte, and each turn of the loop appends exactly one
 * code point, real or replacement.
 */
#include "game/hud/utf8_text.h"

namespace vex::game {

std::u32string decodeUtf8(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  const std::size_t n = text.size();
  std::size_t i = 0;
  auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
  while (i < n) {
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
      out += static_cast<char32_t>(lead);
      ++i;
      continue;
    }
    // The length of the sequence and the range its second byte must lie in,
    // which rules out overlong forms, surrogates and code points past U+10FFFF.
    int length = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      out += kReplacementCharacter;
      ++i;
      continue;
    }
    // The mask keeps the lead's payload bits: for C3 A9 the length is 2, 0xFF >> 3 is 0x1F, the
    // lead gives 3, and (3 << 6) | 0x29 is U+00E9.
    char32_t code = lead & (0xFF >> (length + 1));
    std::size_t j = i + 1;
    for (int k = 1; k < length; ++k, ++j) {
      if (j >= n) break;
      const unsigned char b = byte(j);
      if (b < (k == 1 ? low : 0x80) || b > (k == 1 ? high : 0xBF)) break;
      code = (code << 6) | (b & 0x3F);
    }
    if (j - i == static_cast<std::size_t>(length)) {
      out += code;
    } else {
      out += kReplacementCharacter;
    }
    // j rests on the first byte that did not fit, so that byte is read again as a lead: E2 82 41
    // gives one replacement and then "A". It is at least i + 1, so the loop moves on.
    i = j;
  }
  return out;
}

}  // namespace vex::game
