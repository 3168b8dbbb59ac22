/*
 * Tints, premultiplies and blends rows of 32-bit pixels and turns rows of a picture, with the
 * routines pathToTake picks on each call. Plain 64-bit words serve everywhere; x86 builds add SSE2
 * and AVX2. Except in turning, an AVX2 routine passes the end of its row to the SSE2 one, and that
 * to the word one, so all three must round alike or the last pixels would differ in shade. turnRow
 * instead reports how many pixels it did and leaves the rest to its caller. The alpha shift is a
 * parameter throughout, so one routine serves several channel orders.
 */
#include "engine/backend/sdl/pixel_rows.h"

#include <cstdint>

#if (defined(__x86_64__) || defined(__i386__)) && defined(__SSE2__) && !defined(__EMSCRIPTEN__)
#define VEX_PIXEL_ROWS_X86 1
#include <immintrin.h>
#endif

namespace vex {
namespace {

// --- everywhere: the 16-bit lanes of a 64-bit word -----------------------------------------
// A pixel's bytes 0 and 2 go to lanes 0 and 1, bytes 1 and 3 to lanes 2 and 3.
using Lanes = uint64_t;
// Clears the upper byte of each lane, where a shift of the whole word leaves bits of the lane
// above.
constexpr Lanes kLaneLow = 0x00ff00ff00ff00ffull;
// This one in each lane, with the lane's own upper byte, makes a shift by 8 divide by 255: 255 + 1
// + 0 gives 1 and 65025 + 1 + 254 = 65280 gives 255. No sum passes 16 bits, so nothing carries
// into the next lane.
constexpr Lanes kLaneOne = 0x0001000100010001ull;

// The 8 free bits above each byte let one 64-bit multiplication by a factor of at most 255 scale
// all four channels without a carry between them.
Lanes spreadPixel(Uint32 p) { return (p & 0x00ff00ffu) | (Lanes{p & 0xff00ff00u} << 24); }
// Keeps only the low byte of each lane, so lanes must already be 255 or less: a larger sum would
// wrap, not saturate.
Uint32 gatherPixel(Lanes l) {
  return static_cast<Uint32>((l & 0x00ff00ffu) | ((l >> 24) & 0xff00ff00u));
}
// Each lane (at most 255 * 255) over 255, rounded down.
Lanes lanesOver255(Lanes l) { return ((l + kLaneOne + ((l >> 8) & kLaneLow)) >> 8) & kLaneLow; }

Uint32 byteOf(Uint32 p, int shift) { return (p >> shift) & 255; }

// Works in place and rounds down twice, first for the tint and then for alpha, as the vector
// versions do. Colour 200 tinted by 128 gives 100; with alpha faded to 128 it ends as 100 * 128 /
// 255 = 50.
void tintAndPremultiplyWords(Uint32* px, int n, Uint32 tint, int alphaShift) {
  const Uint32 alphaMask = Uint32{255} << alphaShift;
  // Any colour byte will do for the grey test, so take byte 0 unless alpha sits there.
  const Uint32 colour = byteOf(tint, alphaShift == 0 ? 8 : 0);
  // The tint is grey when repeating that one byte gives all its colour bytes; alpha is masked out,
  // since it may differ.
  const bool grey = (tint & ~alphaMask) == (colour * 0x01010101u & ~alphaMask);
  const Uint32 fade = byteOf(tint, alphaShift);
  for (int i = 0; i < n; ++i) {
    const Uint32 p = px[i];
    Lanes l;
    if (grey) {
      // One factor for every colour: the whole word at once, alpha put right after.
      const Uint32 a = byteOf(p, alphaShift) * fade / 255;
      // Alpha is removed before the multiplication, because its factor is fade and not colour, and
      // its finished value is put into the empty lane.
      l = lanesOver255(spreadPixel(p & ~alphaMask) * colour) | spreadPixel(a << alphaShift);
    } else {
      // With different factors a single multiplication cannot serve the word, so each byte, alpha
      // included, is scaled by the tint byte at the same shift.
      Uint32 q = 0;
      for (int shift = 0; shift < 32; shift += 8)
        q |= byteOf(p, shift) * byteOf(tint, shift) / 255 << shift;
      l = spreadPixel(q);
    }
    // Read after tinting, so the colours are multiplied by the faded alpha. At 255 the product
    // would change nothing and is skipped.
    const Uint32 a = gatherPixel(l) >> alphaShift & 255;
    if (a < 255) {
      const Lanes colour = lanesOver255((l & ~spreadPixel(alphaMask)) * a);
      l = colour | spreadPixel(a << alphaShift);
    }
    px[i] = gatherPixel(l);
  }
}

// Source plus what its alpha leaves of the destination: 50 at alpha 128 over 200 gives 50 + 200 *
// 127 / 255 = 149. Source colours must not exceed their alpha; that is what keeps the sum within a
// byte.
void blendPremultipliedWords(Uint32* dst, const Uint32* src, int n, int alphaShift) {
  for (int i = 0; i < n; ++i) {
    const Uint32 s = src[i];
    // Tests the whole pixel, not just alpha: a pixel with alpha 0 but some colour is still added
    // to the destination.
    if (s == 0) continue;
    const Uint32 keep = 255 - byteOf(s, alphaShift);
    dst[i] = gatherPixel(spreadPixel(s) + lanesOver255(spreadPixel(dst[i]) * keep));
  }
}

// Here products are divided by 256, not 255: 200 at alpha 128 over 100 gives 100 + 49 = 149. The
// two weights add up to 255, so the sum always fits a byte.
void blendStraightWords(Uint32* dst, const Uint32* src, int n, int alphaShift) {
  const Uint32 alphaMask = Uint32{255} << alphaShift;
  for (int i = 0; i < n; ++i) {
    const Uint32 s = src[i];
    const Uint32 a = byteOf(s, alphaShift);
    if (a == 0) continue;
    // Copied because the formula would darken it: 255 * 255 >> 8 is 254. Alpha 0 is skipped above
    // for the same reason, as the destination would lose a little.
    if (a == 255) {
      dst[i] = s;
      continue;
    }
    const Lanes colour = ((spreadPixel(s & ~alphaMask) * a) >> 8) & kLaneLow;
    // Alpha is weighted by 255 rather than by itself. Even so, alpha 128 over an opaque pixel
    // leaves 127 + 126 = 253, and the vector versions must give the same.
    const Lanes alpha = spreadPixel((a * 255 >> 8) << alphaShift);
    const Lanes under = ((spreadPixel(dst[i]) * (255 - a)) >> 8) & kLaneLow;
    dst[i] = gatherPixel(colour + alpha + under);
  }
}

#ifdef VEX_PIXEL_ROWS_X86
// --- x86-64: SSE2, four pixels at a time ----------------------------------------------------

// Each 16-bit lane (any) over 255, rounded down: x * 0x8081 >> 23.
__m128i over255x4(__m128i x) {
  // The high half of the product is already a shift by 16, and 7 more make 23. For 65025 the high
  // half is 32640, and 32640 >> 7 = 255. The multiplication must be the unsigned one, since 0x8081
  // and large lanes have their top bit set.
  return _mm_srli_epi16(_mm_mulhi_epu16(x, _mm_set1_epi16(static_cast<short>(0x8081))), 7);
}
// Each pixel's alpha in all four of its bytes.
__m128i alphaEverywhere4(__m128i p, __m128i shift) {
  // The byte is doubled twice: 0x80 becomes 0x8080, then 0x80808080. The first shift takes its
  // count from a register because alpha's place is known only at run time.
  __m128i a = _mm_and_si128(_mm_srl_epi32(p, shift), _mm_set1_epi32(255));
  a = _mm_or_si128(a, _mm_slli_epi32(a, 8));
  return _mm_or_si128(a, _mm_slli_epi32(a, 16));
}
// Bytes times bytes over 255, four pixels.
__m128i mulBytes4(__m128i p, __m128i f) {
  // Interleaving with zero widens bytes to 16-bit lanes, where 255 * 255 still fits unsigned. The
  // quotients are at most 255, so packing them never saturates, and it restores the byte order.
  const __m128i z = _mm_setzero_si128();
  const __m128i lo = over255x4(_mm_mullo_epi16(_mm_unpacklo_epi8(p, z), _mm_unpacklo_epi8(f, z)));
  const __m128i hi = over255x4(_mm_mullo_epi16(_mm_unpackhi_epi8(p, z), _mm_unpackhi_epi8(f, z)));
  return _mm_packus_epi16(lo, hi);
}

void tintAndPremultiplySse2(Uint32* px, int n, Uint32 tint, int alphaShift) {
  const __m128i shift = _mm_cvtsi32_si128(alphaShift);
  const __m128i factors = _mm_set1_epi32(static_cast<int>(tint));
  const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(Uint32{255} << alphaShift));
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    auto* at = reinterpret_cast<__m128i*>(px + i);
    const __m128i p = mulBytes4(_mm_loadu_si128(at), factors);
    // Alpha's own byte keeps alpha: times 255 over 255.
    const __m128i by = _mm_or_si128(alphaEverywhere4(p, shift), alphaMask);
    // The second multiplication uses the alpha of the already tinted pixels, in the same order as
    // the word version.
    _mm_storeu_si128(at, mulBytes4(p, by));
  }
  // The 0 to 3 pixels left over, or the whole row when it is shorter than four.
  tintAndPremultiplyWords(px + i, n - i, tint, alphaShift);
}

void blendPremultipliedSse2(Uint32* dst, const Uint32* src, int n, int alphaShift) {
  const __m128i shift = _mm_cvtsi32_si128(alphaShift);
  const __m128i z = _mm_setzero_si128();
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    // Saves reading and writing the destination, but only when all four are zero. A lone zero
    // pixel goes through unharmed: keep is 255, and d * 255 / 255 is d.
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(s, z)) == 0xffff) continue;  // all clear
    auto* at = reinterpret_cast<__m128i*>(dst + i);
    const __m128i d = _mm_loadu_si128(at);
    // Flipping all bits of a byte is 255 minus it.
    const __m128i keep = _mm_xor_si128(alphaEverywhere4(s, shift), _mm_set1_epi32(-1));
    const __m128i lo = _mm_add_epi16(
        _mm_unpacklo_epi8(s, z),
        over255x4(_mm_mullo_epi16(_mm_unpacklo_epi8(d, z), _mm_unpacklo_epi8(keep, z))));
    const __m128i hi = _mm_add_epi16(
        _mm_unpackhi_epi8(s, z),
        over255x4(_mm_mullo_epi16(_mm_unpackhi_epi8(d, z), _mm_unpackhi_epi8(keep, z))));
    _mm_storeu_si128(at, _mm_packus_epi16(lo, hi));
  }
  blendPremultipliedWords(dst + i, src + i, n - i, alphaShift);
}

void blendStraightSse2(Uint32* dst, const Uint32* src, int n, int alphaShift) {
  const __m128i shift = _mm_cvtsi32_si128(alphaShift);
  const __m128i z = _mm_setzero_si128(), ones = _mm_set1_epi32(-1);
  const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(Uint32{255} << alphaShift));
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    const __m128i alpha = _mm_and_si128(s, alphaMask);
    // Whole-pixel masks for the two cases the word version treats apart; four pixels may mix them,
    // so all are computed and the exceptions put back at the end.
    const __m128i clear = _mm_cmpeq_epi32(alpha, z), opaque = _mm_cmpeq_epi32(alpha, alphaMask);
    if (_mm_movemask_epi8(clear) == 0xffff) continue;
    auto* at = reinterpret_cast<__m128i*>(dst + i);
    const __m128i d = _mm_loadu_si128(at);
    const __m128i a = alphaEverywhere4(s, shift);
    // Colours are weighted by alpha, but alpha's own byte by 255, which matches a * 255 >> 8 in
    // the word version.
    const __m128i by = _mm_or_si128(_mm_andnot_si128(alphaMask, a), alphaMask);
    const __m128i keep = _mm_xor_si128(a, ones);
    const __m128i lo = _mm_add_epi16(
        _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(s, z), _mm_unpacklo_epi8(by, z)), 8),
        _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, z), _mm_unpacklo_epi8(keep, z)), 8));
    const __m128i hi = _mm_add_epi16(
        _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(s, z), _mm_unpackhi_epi8(by, z)), 8),
        _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, z), _mm_unpackhi_epi8(keep, z)), 8));
    __m128i out = _mm_packus_epi16(lo, hi);
    // Opaque pixels take the source and clear ones the destination exactly. Without the second
    // step a clear pixel over 200 would leave 200 * 255 >> 8 = 199.
    out = _mm_or_si128(_mm_and_si128(opaque, s), _mm_andnot_si128(opaque, out));
    out = _mm_or_si128(_mm_and_si128(clear, d), _mm_andnot_si128(clear, out));
    _mm_storeu_si128(at, out);
  }
  blendStraightWords(dst + i, src + i, n - i, alphaShift);
}

// --- x86-64 with AVX2: eight pixels at a time ----------------------------------------------
#define VEX_AVX2 __attribute__((target("avx2")))

// The target attribute allows AVX2 here without building the whole file for it, so these routines
// may run only after pathToTake has found the processor able.
VEX_AVX2 __m256i over255x8(__m256i x) {
  return _mm256_srli_epi16(_mm256_mulhi_epu16(x, _mm256_set1_epi16(static_cast<short>(0x8081))), 7);
}
VEX_AVX2 __m256i alphaEverywhere8(__m256i p, __m128i shift) {
  __m256i a = _mm256_and_si256(_mm256_srl_epi32(p, shift), _mm256_set1_epi32(255));
  a = _mm256_or_si256(a, _mm256_slli_epi32(a, 8));
  return _mm256_or_si256(a, _mm256_slli_epi32(a, 16));
}
// Both the interleaving and the packing work within each 128-bit half, so the pixels come back in
// their places without a permutation.
VEX_AVX2 __m256i mulBytes8(__m256i p, __m256i f) {
  const __m256i z = _mm256_setzero_si256();
  const __m256i lo =
      over255x8(_mm256_mullo_epi16(_mm256_unpacklo_epi8(p, z), _mm256_unpacklo_epi8(f, z)));
  const __m256i hi =
      over255x8(_mm256_mullo_epi16(_mm256_unpackhi_epi8(p, z), _mm256_unpackhi_epi8(f, z)));
  return _mm256_packus_epi16(lo, hi);
}

VEX_AVX2 void tintAndPremultiplyAvx2(Uint32* px, int n, Uint32 tint, int alphaShift) {
  const __m128i shift = _mm_cvtsi32_si128(alphaShift);
  const __m256i factors = _mm256_set1_epi32(static_cast<int>(tint));
  const __m256i alphaMask = _mm256_set1_epi32(static_cast<int>(Uint32{255} << alphaShift));
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    auto* at = reinterpret_cast<__m256i*>(px + i);
    const __m256i p = mulBytes8(_mm256_loadu_si256(at), factors);
    const __m256i by = _mm256_or_si256(alphaEverywhere8(p, shift), alphaMask);
    _mm256_storeu_si256(at, mulBytes8(p, by));
  }
  // Up to seven pixels remain: SSE2 takes four of them if it can, and the word version the others.
  tintAndPremultiplySse2(px + i, n - i, tint, alphaShift);
}

VEX_AVX2 void blendPremultipliedAvx2(Uint32* dst, const Uint32* src, int n, int alphaShift) {
  const __m128i shift = _mm_cvtsi32_si128(alphaShift);
  const __m256i z = _mm256_setzero_si256();
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
    // True only when all 256 bits are zero, so coloured pixels with alpha 0 are still added, as in
    // the narrower versions.
    if (_mm256_testz_si256(s, s)) continue;  // all clear
    auto* at = reinterpret_cast<__m256i*>(dst + i);
    const __m256i d = _mm256_loadu_si256(at);
    const __m256i keep = _mm256_xor_si256(alphaEverywhere8(s, shift), _mm256_set1_epi32(-1));
    const __m256i lo = _mm256_add_epi16(
        _mm256_unpacklo_epi8(s, z),
        over255x8(_mm256_mullo_epi16(_mm256_unpacklo_epi8(d, z), _mm256_unpacklo_epi8(keep, z))));
    const __m256i hi = _mm256_add_epi16(
        _mm256_unpackhi_epi8(s, z),
        over255x8(_mm256_mullo_epi16(_mm256_unpackhi_epi8(d, z), _mm256_unpackhi_epi8(keep, z))));
    _mm256_storeu_si256(at, _mm256_packus_epi16(lo, hi));
  }
  blendPremultipliedSse2(dst + i, src + i, n - i, alphaShift);
}
VEX_AVX2 void blendStraightAvx2(Uint32* dst, const Uint32* src, int n, int alphaShift) {
  const __m128i shift = _mm_cvtsi32_si128(alphaShift);
  const __m256i z = _mm256_setzero_si256(), ones = _mm256_set1_epi32(-1);
  const __m256i alphaMask = _mm256_set1_epi32(static_cast<int>(Uint32{255} << alphaShift));
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
    const __m256i alpha = _mm256_and_si256(s, alphaMask);
    if (_mm256_testz_si256(alpha, alpha)) continue;  // all clear
    auto* at = reinterpret_cast<__m256i*>(dst + i);
    const __m256i clear = _mm256_cmpeq_epi32(alpha, z);
    const __m256i opaque = _mm256_cmpeq_epi32(alpha, alphaMask);
    const __m256i d = _mm256_loadu_si256(at);
    const __m256i a = alphaEverywhere8(s, shift);
    const __m256i by = _mm256_or_si256(_mm256_andnot_si256(alphaMask, a), alphaMask);
    const __m256i keep = _mm256_xor_si256(a, ones);
    const __m256i lo = _mm256_add_epi16(
        _mm256_srli_epi16(
            _mm256_mullo_epi16(_mm256_unpacklo_epi8(s, z), _mm256_unpacklo_epi8(by, z)), 8),
        _mm256_srli_epi16(
            _mm256_mullo_epi16(_mm256_unpacklo_epi8(d, z), _mm256_unpacklo_epi8(keep, z)), 8));
    const __m256i hi = _mm256_add_epi16(
        _mm256_srli_epi16(
            _mm256_mullo_epi16(_mm256_unpackhi_epi8(s, z), _mm256_unpackhi_epi8(by, z)), 8),
        _mm256_srli_epi16(
            _mm256_mullo_epi16(_mm256_unpackhi_epi8(d, z), _mm256_unpackhi_epi8(keep, z)), 8));
    __m256i out = _mm256_packus_epi16(lo, hi);
    // The masks are all ones or all zeros over a pixel, so choosing byte by byte moves whole
    // pixels.
    out = _mm256_blendv_epi8(out, s, opaque);
    out = _mm256_blendv_epi8(out, d, clear);
    _mm256_storeu_si256(at, out);
  }
  blendStraightSse2(dst + i, src + i, n - i, alphaShift);
}

// Each 16-bit lane (at most 255 * 255) over 255, rounded to nearest.
VEX_AVX2 __m256i roundOver255x8(__m256i x) {
  // Adding 128, half of 256, rounds to nearest: 127 gives 0 and 128 gives 1. The largest sum,
  // 65025 + 128 + 254 = 65407, still fits the lane. Turning rounds this way, while the tint and
  // blend routines above round down.
  x = _mm256_add_epi16(x, _mm256_set1_epi16(128));
  return _mm256_srli_epi16(_mm256_add_epi16(x, _mm256_srli_epi16(x, 8)), 8);
}

// Four texels, alpha multiplied in (alpha's own lane keeps it).
VEX_AVX2 __m256i premultiplied4(__m128i texels, __m256i toAlpha, __m256i alphaLane,
                                __m256i lane255) {
  // Each texel widens to 64 bits, one 16-bit lane per byte. Its colours are multiplied by its
  // alpha and its alpha by 255, which the division gives back unchanged.
  const __m256i t = _mm256_cvtepu8_epi16(texels);
  const __m256i by =
      _mm256_or_si256(_mm256_andnot_si256(alphaLane, _mm256_shuffle_epi8(t, toAlpha)), lane255);
  return roundOver255x8(_mm256_mullo_epi16(t, by));
}
// The texel at each of four places (in pixels from `base`) and the one to its
// right, read as pairs: the left ones and the right ones, each four to a register.
VEX_AVX2 void pairsAt(const int* base, const int* at, __m128i& left, __m128i& right) {
  // Reads 8 bytes, so the texel to the right of each place must be readable too.
  const auto pair = [](const int* p) {
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
  };
  // Two pairs per register stand as left, right, left, right; the shuffles below pick the even and
  // the odd ones. The float types only serve to shuffle two registers at once, and no arithmetic
  // touches the bits.
  const __m128 a = _mm_castsi128_ps(_mm_unpacklo_epi64(pair(base + at[0]), pair(base + at[1])));
  const __m128 b = _mm_castsi128_ps(_mm_unpacklo_epi64(pair(base + at[2]), pair(base + at[3])));
  left = _mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)));
  right = _mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)));
}
// Four weights (0..256) in all four lanes of their pixel each.
VEX_AVX2 __m256i weightLanes(__m128i f, __m256i toWeight) {
  // Widening to 64 bits puts the weight in the low lane of its pixel, from where the shuffle
  // copies it to the other three.
  return _mm256_shuffle_epi8(_mm256_cvtepu32_epi64(f), toWeight);
}

// Eight 16-bit lanes over eight others, rounded down (in floats, exact for
// numbers below 2^24); a lane over 0 gives 0.
VEX_AVX2 __m128i divideLanes(__m128i num, __m128i by) {
  const __m256 n = _mm256_cvtepi32_ps(_mm256_cvtepu16_epi32(num));
  const __m256 d = _mm256_cvtepi32_ps(_mm256_cvtepu16_epi32(by));
  // Dividing by 0 gives infinity or no number, which the conversion turns into the most negative
  // integer; the unsigned packing then clamps that to 0.
  const __m256i q = _mm256_cvttps_epi32(_mm256_div_ps(n, d));
  return _mm_packus_epi32(_mm256_castsi256_si128(q), _mm256_extracti128_si256(q, 1));
}

// Four pixels of a turned picture, smoothly, in the 16-bit lanes of one
// register (a pixel's four bytes in four lanes): the arithmetic of the 64-bit
// words in turned_copy.cpp, lane for lane.
VEX_AVX2 int turnRowAvx2(Uint32* dst, int n, const TexelWalk& w, TurnStyle style, Uint32 tint,
                         Uint32 fade, int alphaShift, Uint32 opaque) {
  // Returns the number of pixels handled, the largest multiple of 4 within n; the caller must
  // finish the rest from there.
  const int alphaByte = alphaShift / 8;
  // Shuffles: alpha's lane into all four lanes of its pixel; a pixel's weight
  // (the low lane of its 64 bits) likewise.
  alignas(32) int8_t alphaBytes[32], weightBytes[32];
  // With alpha at shift 24, bytes 0 to 7 get the indices 6, 7, 6, 7 and so on, copying lane 3
  // across the pixel. The shuffle works within 128-bit halves and uses only the low four index
  // bits, so 16 to 31 name the upper half's own bytes.
  for (int i = 0; i < 32; ++i) {
    alphaBytes[i] = static_cast<int8_t>((i & ~7) + 2 * alphaByte + (i & 1));
    weightBytes[i] = static_cast<int8_t>((i & ~7) + (i & 1));
  }
  const __m256i toAlpha = _mm256_load_si256(reinterpret_cast<const __m256i*>(alphaBytes));
  const __m256i toWeight = _mm256_load_si256(reinterpret_cast<const __m256i*>(weightBytes));
  const __m256i alphaLane =
      _mm256_set1_epi64x(static_cast<long long>(0xffffull << (16 * alphaByte)));
  const __m256i lane255 = _mm256_and_si256(alphaLane, _mm256_set1_epi16(255));
  // The tint lane by lane, alpha's lane 255 (kept as it is).
  const __m256i tintLanes = _mm256_or_si256(
      _mm256_andnot_si256(alphaLane, _mm256_cvtepu8_epi16(_mm_set1_epi32(static_cast<int>(tint)))),
      lane255);
  // Fade scales all four lanes alike, because the colours are premultiplied by then and must
  // shrink with their alpha.
  const __m256i fadeLanes = _mm256_set1_epi16(static_cast<short>(fade));
  const __m256i full = _mm256_set1_epi16(256), max = _mm256_set1_epi16(255);
  // These bits are set in each texel read: an alpha mask makes the whole picture opaque, and 0
  // leaves it as stored.
  const __m128i forced = _mm_set1_epi32(static_cast<int>(opaque));
  const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(Uint32{255} << alphaShift));
  // A white tint would change nothing, so its multiplication is skipped whatever the tint's alpha
  // byte holds.
  const bool tinted = (tint | (Uint32{255} << alphaShift)) != 0xffffffffu;
  // Places are counted in texels, so the pitch in bytes has to be a multiple of 4.
  const int rowStep = w.pitch / 4;
  const auto* base = reinterpret_cast<const int*>(w.texels);
  __m128i u = _mm_add_epi32(_mm_set1_epi32(w.u),
                            _mm_mullo_epi32(_mm_set1_epi32(w.du), _mm_setr_epi32(0, 1, 2, 3)));
  __m128i v = _mm_add_epi32(_mm_set1_epi32(w.v),
                            _mm_mullo_epi32(_mm_set1_epi32(w.dv), _mm_setr_epi32(0, 1, 2, 3)));
  // Positions are 16.16 fixed point. The four lanes start 0, 1, 2 and 3 steps along the row, so
  // each round moves them all by four steps.
  const __m128i du4 = _mm_set1_epi32(w.du * 4), dv4 = _mm_set1_epi32(w.dv * 4);
  const __m128i row = _mm_set1_epi32(rowStep), low8 = _mm_set1_epi32(255);
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    // Row times texels per row plus column. Nothing is clamped, so the caller must keep the walk
    // inside the picture.
    const __m128i at =
        _mm_add_epi32(_mm_mullo_epi32(_mm_srai_epi32(v, 16), row), _mm_srai_epi32(u, 16));
    alignas(16) int places[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(places), at);
    __m256i s;
    if (style.smooth) {
      // Smooth mode also reads the row below, so that row and the column to the right must exist
      // for each place.
      _mm_store_si128(reinterpret_cast<__m128i*>(places + 4), _mm_add_epi32(at, row));
      __m128i p00, p10, p01, p11;
      pairsAt(base, places, p00, p10);
      pairsAt(base, places + 4, p01, p11);
      p00 = _mm_or_si128(p00, forced);
      p10 = _mm_or_si128(p10, forced);
      p01 = _mm_or_si128(p01, forced);
      p11 = _mm_or_si128(p11, forced);
      // All sixteen clear: the four pixels stay as they are.
      const __m128i any =
          _mm_and_si128(_mm_or_si128(_mm_or_si128(p00, p10), _mm_or_si128(p01, p11)), alphaMask);
      if (_mm_testz_si128(any, any)) {
        // The positions must advance here as well, since continue skips the step at the end of the
        // loop.
        u = _mm_add_epi32(u, du4);
        v = _mm_add_epi32(v, dv4);
        continue;
      }
      // The upper 8 bits of the fraction are the weight: u = 0x28000 lies in column 2 with weight
      // 128.
      const __m256i fx = weightLanes(_mm_and_si128(_mm_srli_epi32(u, 8), low8), toWeight);
      const __m256i fy = weightLanes(_mm_and_si128(_mm_srli_epi32(v, 8), low8), toWeight);
      const __m256i gx = _mm256_sub_epi16(full, fx), gy = _mm256_sub_epi16(full, fy);
      // Alpha is multiplied in before mixing, so that the hidden colour of a clear texel cannot
      // bleed into its neighbours.
      const __m256i t00 = premultiplied4(p00, toAlpha, alphaLane, lane255);
      const __m256i t10 = premultiplied4(p10, toAlpha, alphaLane, lane255);
      const __m256i t01 = premultiplied4(p01, toAlpha, alphaLane, lane255);
      const __m256i t11 = premultiplied4(p11, toAlpha, alphaLane, lane255);
      // The weights of a pair add up to 256, so the sum is at most 255 * 256 and fits 16 bits
      // unsigned. With 100 and 200 at weight 64: (100 * 192 + 200 * 64) >> 8 = 125.
      const __m256i top = _mm256_srli_epi16(
          _mm256_add_epi16(_mm256_mullo_epi16(t00, gx), _mm256_mullo_epi16(t10, fx)), 8);
      const __m256i bottom = _mm256_srli_epi16(
          _mm256_add_epi16(_mm256_mullo_epi16(t01, gx), _mm256_mullo_epi16(t11, fx)), 8);
      s = _mm256_srli_epi16(
          _mm256_add_epi16(_mm256_mullo_epi16(top, gy), _mm256_mullo_epi16(bottom, fy)), 8);
    } else {
      // The nearest texel alone.
      const __m128i p = _mm_or_si128(
          _mm_setr_epi32(base[places[0]], base[places[1]], base[places[2]], base[places[3]]),
          forced);
      const __m128i any = _mm_and_si128(p, alphaMask);
      if (_mm_testz_si128(any, any)) {
        u = _mm_add_epi32(u, du4);
        v = _mm_add_epi32(v, dv4);
        continue;
      }
      s = premultiplied4(p, toAlpha, alphaLane, lane255);
    }
    if (tinted) s = roundOver255x8(_mm256_mullo_epi16(s, tintLanes));
    if (fade != 255) s = roundOver255x8(_mm256_mullo_epi16(s, fadeLanes));
    // Taken after the fade, so that what follows uses the final alpha.
    const __m256i a = _mm256_shuffle_epi8(s, toAlpha);
    if (style.replace) {
      // Straight colour again: colour times 255 over alpha, rounded; alpha as it is.
      const __m256i num = _mm256_add_epi16(_mm256_mullo_epi16(s, max), _mm256_srli_epi16(a, 1));
      // Each half of the register holds two pixels, eight lanes, which is what divideLanes takes
      // at a time. Colour 50 at alpha 128 becomes (12750 + 64) / 128 = 100.
      const __m128i lo = divideLanes(_mm256_castsi256_si128(num), _mm256_castsi256_si128(a));
      const __m128i hi =
          divideLanes(_mm256_extracti128_si256(num, 1), _mm256_extracti128_si256(a, 1));
      __m256i q = _mm256_min_epu16(_mm256_set_m128i(hi, lo), max);
      // Alpha divided by itself would come out as 255, so its lane takes the real value back.
      q = _mm256_or_si256(_mm256_andnot_si256(alphaLane, q), _mm256_and_si256(alphaLane, a));
      const __m128i out =
          _mm_packus_epi16(_mm256_castsi256_si128(q), _mm256_extracti128_si256(q, 1));
      // Clear pixels are left as they were.
      const __m128i shown = _mm_xor_si128(
          _mm_cmpeq_epi32(_mm_and_si128(out, alphaMask), _mm_setzero_si128()), _mm_set1_epi32(-1));
      // Writes only the pixels whose mask is set, so clear ones keep whatever the destination
      // held.
      _mm_maskstore_epi32(reinterpret_cast<int*>(dst + i), shown, out);
    } else {
      const __m256i keep = _mm256_sub_epi16(max, a);
      auto* px = reinterpret_cast<__m128i*>(dst + i);
      const __m256i d = _mm256_cvtepu8_epi16(_mm_loadu_si128(px));
      // Rounded to nearest, unlike blendPremultiplied: 50 at alpha 128 over 200 gives 50 + 100 =
      // 150. The colours do not exceed alpha here, so the sum stays within 255.
      const __m256i out = _mm256_add_epi16(s, roundOver255x8(_mm256_mullo_epi16(d, keep)));
      _mm_storeu_si128(
          px, _mm_packus_epi16(_mm256_castsi256_si128(out), _mm256_extracti128_si256(out, 1)));
    }
    u = _mm_add_epi32(u, du4);
    v = _mm_add_epi32(v, dv4);
  }
  return i;
}
#undef VEX_AVX2

#endif

// A plain variable read on each call, so change it only while no other thread is working on rows.
PixelRowsPath chosen = PixelRowsPath::Best;

PixelRowsPath pathToTake() {
#ifdef VEX_PIXEL_ROWS_X86
  // The processor is asked once; the answer cannot change while the program runs.
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (chosen == PixelRowsPath::Best) return avx2 ? PixelRowsPath::Avx2 : PixelRowsPath::Sse2;
  // A request for AVX2 falls back to SSE2 when the processor lacks it, which keeps the AVX2
  // routines from being entered there.
  if (chosen == PixelRowsPath::Avx2 && !avx2) return PixelRowsPath::Sse2;
  return chosen;
#else
  return PixelRowsPath::Words;
#endif
}

}  // namespace

// Returns the path that will really be taken, which may differ from the one asked for: a build
// without the x86 routines answers Words to any request.
PixelRowsPath setPixelRowsPath(PixelRowsPath path) {
  chosen = path;
  return pathToTake();
}

// Rows need no alignment, and an n of 0 or less does nothing.
void blendStraight(Uint32* dst, const Uint32* src, int n, int alphaShift) {
  switch (pathToTake()) {
#ifdef VEX_PIXEL_ROWS_X86
    case PixelRowsPath::Avx2:
      return blendStraightAvx2(dst, src, n, alphaShift);
    case PixelRowsPath::Sse2:
      return blendStraightSse2(dst, src, n, alphaShift);
#endif
    default:
      return blendStraightWords(dst, src, n, alphaShift);
  }
}

// A result of 0 means no pixel was written, and the caller must turn the whole row itself. That
// also happens for rows of fewer than four pixels, even with AVX2.
int turnRow([[maybe_unused]] Uint32* dst, [[maybe_unused]] int n,
            [[maybe_unused]] const TexelWalk& walk, [[maybe_unused]] TurnStyle style,
            [[maybe_unused]] Uint32 tint, [[maybe_unused]] Uint32 fade,
            [[maybe_unused]] int alphaShift, [[maybe_unused]] Uint32 opaque) {
#ifdef VEX_PIXEL_ROWS_X86
  if (pathToTake() == PixelRowsPath::Avx2)
    return turnRowAvx2(dst, n, walk, style, tint, fade, alphaShift, opaque);
#endif
  // Elsewhere (and without AVX2) every row is turned the plain way.
  return 0;
}

// Changes the pixels in place, so a second call on the same row would tint and multiply by alpha
// again. Its output is in the form blendPremultiplied expects as source.
void tintAndPremultiply(Uint32* pixels, int n, Uint32 tint, int alphaShift) {
  switch (pathToTake()) {
#ifdef VEX_PIXEL_ROWS_X86
    case PixelRowsPath::Avx2:
      return tintAndPremultiplyAvx2(pixels, n, tint, alphaShift);
    case PixelRowsPath::Sse2:
      return tintAndPremultiplySse2(pixels, n, tint, alphaShift);
#endif
    default:
      return tintAndPremultiplyWords(pixels, n, tint, alphaShift);
  }
}

void blendPremultiplied(Uint32* dst, const Uint32* src, int n, int alphaShift) {
  switch (pathToTake()) {
#ifdef VEX_PIXEL_ROWS_X86
    case PixelRowsPath::Avx2:
      return blendPremultipliedAvx2(dst, src, n, alphaShift);
    case PixelRowsPath::Sse2:
      return blendPremultipliedSse2(dst, src, n, alphaShift);
#endif
    default:
      return blendPremultipliedWords(dst, src, n, alphaShift);
  }
}

}  // namespace vex
