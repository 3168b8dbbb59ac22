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
constexpr Lanes kLaneLow = 0x00ff00ff00ff00ffull;
constexpr Lanes kLaneOne = 0x0001000100010001ull;

Lanes spreadPixel(Uint32 p) { return (p & 0x00ff00ffu) | (Lanes{p & 0xff00ff00u} << 24); }
Uint32 gatherPixel(Lanes l) {
  return static_cast<Uint32>((l & 0x00ff00ffu) | ((l >> 24) & 0xff00ff00u));
}
// Each lane (at most 255 * 255) over 255, rounded down.
Lanes lanesOver255(Lanes l) { return ((l + kLaneOne + ((l >> 8) & kLaneLow)) >> 8) & kLaneLow; }

Uint32 byteOf(Uint32 p, int shift) { return (p >> shift) & 255; }

void tintAndPremultiplyWords(Uint32* px, int n, Uint32 tint, int alphaShift) {
  const Uint32 alphaMask = Uint32{255} << alphaShift;
  const Uint32 colour = byteOf(tint, alphaShift == 0 ? 8 : 0);
  const bool grey = (tint & ~alphaMask) == (colour * 0x01010101u & ~alphaMask);
  const Uint32 fade = byteOf(tint, alphaShift);
  for (int i = 0; i < n; ++i) {
    const Uint32 p = px[i];
    Lanes l;
    if (grey) {
      // One factor for every colour: the whole word at once, alpha put right after.
      const Uint32 a = byteOf(p, alphaShift) * fade / 255;
      l = lanesOver255(spreadPixel(p & ~alphaMask) * colour) | spreadPixel(a << alphaShift);
    } else {
      Uint32 q = 0;
      for (int shift = 0; shift < 32; shift += 8)
        q |= byteOf(p, shift) * byteOf(tint, shift) / 255 << shift;
      l = spreadPixel(q);
    }
    const Uint32 a = gatherPixel(l) >> alphaShift & 255;
    if (a < 255) {
      const Lanes colour = lanesOver255((l & ~spreadPixel(alphaMask)) * a);
      l = colour | spreadPixel(a << alphaShift);
    }
    px[i] = gatherPixel(l);
  }
}

void blendPremultipliedWords(Uint32* dst, const Uint32* src, int n, int alphaShift) {
  for (int i = 0; i < n; ++i) {
    const Uint32 s = src[i];
    if (s == 0) continue;
    const Uint32 keep = 255 - byteOf(s, alphaShift);
    dst[i] = gatherPixel(spreadPixel(s) + lanesOver255(spreadPixel(dst[i]) * keep));
  }
}

void blendStraightWords(Uint32* dst, const Uint32* src, int n, int alphaShift) {
  const Uint32 alphaMask = Uint32{255} << alphaShift;
  for (int i = 0; i < n; ++i) {
    const Uint32 s = src[i];
    const Uint32 a = byteOf(s, alphaShift);
    if (a == 0) continue;
    if (a == 255) {
      dst[i] = s;
      continue;
    }
    const Lanes colour = ((spreadPixel(s & ~alphaMask) * a) >> 8) & kLaneLow;
    const Lanes alpha = spreadPixel((a * 255 >> 8) << alphaShift);
    const Lanes under = ((spreadPixel(dst[i]) * (255 - a)) >> 8) & kLaneLow;
    dst[i] = gatherPixel(colour + alpha + under);
  }
}

#ifdef VEX_PIXEL_ROWS_X86
// --- x86-64: SSE2, four pixels at a time ----------------------------------------------------

// Each 16-bit lane (any) over 255, rounded down: x * 0x8081 >> 23.
__m128i over255x4(__m128i x) {
  return _mm_srli_epi16(_mm_mulhi_epu16(x, _mm_set1_epi16(static_cast<short>(0x8081))), 7);
}
// Each pixel's alpha in all four of its bytes.
__m128i alphaEverywhere4(__m128i p, __m128i shift) {
  __m128i a = _mm_and_si128(_mm_srl_epi32(p, shift), _mm_set1_epi32(255));
  a = _mm_or_si128(a, _mm_slli_epi32(a, 8));
  return _mm_or_si128(a, _mm_slli_epi32(a, 16));
}
// Bytes times bytes over 255, four pixels.
__m128i mulBytes4(__m128i p, __m128i f) {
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
    _mm_storeu_si128(at, mulBytes4(p, by));
  }
  tintAndPremultiplyWords(px + i, n - i, tint, alphaShift);
}

void blendPremultipliedSse2(Uint32* dst, const Uint32* src, int n, int alphaShift) {
  const __m128i shift = _mm_cvtsi32_si128(alphaShift);
  const __m128i z = _mm_setzero_si128();
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(s, z)) == 0xffff) continue;  // all clear
    auto* at = reinterpret_cast<__m128i*>(dst + i);
    const __m128i d = _mm_loadu_si128(at);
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
    const __m128i clear = _mm_cmpeq_epi32(alpha, z), opaque = _mm_cmpeq_epi32(alpha, alphaMask);
    if (_mm_movemask_epi8(clear) == 0xffff) continue;
    auto* at = reinterpret_cast<__m128i*>(dst + i);
    const __m128i d = _mm_loadu_si128(at);
    const __m128i a = alphaEverywhere4(s, shift);
    const __m128i by = _mm_or_si128(_mm_andnot_si128(alphaMask, a), alphaMask);
    const __m128i keep = _mm_xor_si128(a, ones);
    const __m128i lo = _mm_add_epi16(
        _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(s, z), _mm_unpacklo_epi8(by, z)), 8),
        _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, z), _mm_unpacklo_epi8(keep, z)), 8));
    const __m128i hi = _mm_add_epi16(
        _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(s, z), _mm_unpackhi_epi8(by, z)), 8),
        _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, z), _mm_unpackhi_epi8(keep, z)), 8));
    __m128i out = _mm_packus_epi16(lo, hi);
    out = _mm_or_si128(_mm_and_si128(opaque, s), _mm_andnot_si128(opaque, out));
    out = _mm_or_si128(_mm_and_si128(clear, d), _mm_andnot_si128(clear, out));
    _mm_storeu_si128(at, out);
  }
  blendStraightWords(dst + i, src + i, n - i, alphaShift);
}

// --- x86-64 with AVX2: eight pixels at a time ----------------------------------------------
#define VEX_AVX2 __attribute__((target("avx2")))

VEX_AVX2 __m256i over255x8(__m256i x) {
  return _mm256_srli_epi16(_mm256_mulhi_epu16(x, _mm256_set1_epi16(static_cast<short>(0x8081))), 7);
}
VEX_AVX2 __m256i alphaEverywhere8(__m256i p, __m128i shift) {
  __m256i a = _mm256_and_si256(_mm256_srl_epi32(p, shift), _mm256_set1_epi32(255));
  a = _mm256_or_si256(a, _mm256_slli_epi32(a, 8));
  return _mm256_or_si256(a, _mm256_slli_epi32(a, 16));
}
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
  tintAndPremultiplySse2(px + i, n - i, tint, alphaShift);
}

VEX_AVX2 void blendPremultipliedAvx2(Uint32* dst, const Uint32* src, int n, int alphaShift) {
  const __m128i shift = _mm_cvtsi32_si128(alphaShift);
  const __m256i z = _mm256_setzero_si256();
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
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
    out = _mm256_blendv_epi8(out, s, opaque);
    out = _mm256_blendv_epi8(out, d, clear);
    _mm256_storeu_si256(at, out);
  }
  blendStraightSse2(dst + i, src + i, n - i, alphaShift);
}

// Each 16-bit lane (at most 255 * 255) over 255, rounded to nearest.
VEX_AVX2 __m256i roundOver255x8(__m256i x) {
  x = _mm256_add_epi16(x, _mm256_set1_epi16(128));
  return _mm256_srli_epi16(_mm256_add_epi16(x, _mm256_srli_epi16(x, 8)), 8);
}

// Four texels at `at` (in pixels from `base`), alpha multiplied in (alpha's
// own lane keeps it).
VEX_AVX2 __m256i premultipliedAt(const int* base, __m128i at, __m128i forced, __m256i toAlpha,
                                 __m256i alphaLane, __m256i lane255) {
  const __m256i t = _mm256_cvtepu8_epi16(_mm_or_si128(_mm_i32gather_epi32(base, at, 4), forced));
  const __m256i by =
      _mm256_or_si256(_mm256_andnot_si256(alphaLane, _mm256_shuffle_epi8(t, toAlpha)), lane255);
  return roundOver255x8(_mm256_mullo_epi16(t, by));
}
// Four weights (0..256) in all four lanes of their pixel each.
VEX_AVX2 __m256i weightLanes(__m128i f, __m256i toWeight) {
  return _mm256_shuffle_epi8(_mm256_cvtepu32_epi64(f), toWeight);
}

// Four pixels of a turned picture, smoothly, in the 16-bit lanes of one
// register (a pixel's four bytes in four lanes): the arithmetic of the 64-bit
// words in turned_copy.cpp, lane for lane.
VEX_AVX2 int blendTurnedRowAvx2(Uint32* dst, int n, const TexelWalk& w, Uint32 tint, Uint32 fade,
                                int alphaShift, Uint32 opaque) {
  const int alphaByte = alphaShift / 8;
  // Shuffles: alpha's lane into all four lanes of its pixel; a pixel's weight
  // (the low lane of its 64 bits) likewise.
  alignas(32) int8_t alphaBytes[32], weightBytes[32];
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
  const __m256i fadeLanes = _mm256_set1_epi16(static_cast<short>(fade));
  const __m256i full = _mm256_set1_epi16(256), max = _mm256_set1_epi16(255);
  const __m128i forced = _mm_set1_epi32(static_cast<int>(opaque));
  const bool tinted = (tint | (Uint32{255} << alphaShift)) != 0xffffffffu;
  const int rowStep = w.pitch / 4;
  const auto* base = reinterpret_cast<const int*>(w.texels);
  __m128i u = _mm_add_epi32(_mm_set1_epi32(w.u),
                            _mm_mullo_epi32(_mm_set1_epi32(w.du), _mm_setr_epi32(0, 1, 2, 3)));
  __m128i v = _mm_add_epi32(_mm_set1_epi32(w.v),
                            _mm_mullo_epi32(_mm_set1_epi32(w.dv), _mm_setr_epi32(0, 1, 2, 3)));
  const __m128i du4 = _mm_set1_epi32(w.du * 4), dv4 = _mm_set1_epi32(w.dv * 4);
  const __m128i row = _mm_set1_epi32(rowStep), low8 = _mm_set1_epi32(255);
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128i at =
        _mm_add_epi32(_mm_mullo_epi32(_mm_srai_epi32(v, 16), row), _mm_srai_epi32(u, 16));
    const __m256i fx = weightLanes(_mm_and_si128(_mm_srli_epi32(u, 8), low8), toWeight);
    const __m256i fy = weightLanes(_mm_and_si128(_mm_srli_epi32(v, 8), low8), toWeight);
    const __m256i gx = _mm256_sub_epi16(full, fx), gy = _mm256_sub_epi16(full, fy);
    const __m128i one = _mm_set1_epi32(1), below = _mm_add_epi32(at, row);
    const __m256i t00 = premultipliedAt(base, at, forced, toAlpha, alphaLane, lane255);
    const __m256i t10 =
        premultipliedAt(base, _mm_add_epi32(at, one), forced, toAlpha, alphaLane, lane255);
    const __m256i t01 = premultipliedAt(base, below, forced, toAlpha, alphaLane, lane255);
    const __m256i t11 =
        premultipliedAt(base, _mm_add_epi32(below, one), forced, toAlpha, alphaLane, lane255);
    const __m256i top = _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_mullo_epi16(t00, gx), _mm256_mullo_epi16(t10, fx)), 8);
    const __m256i bottom = _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_mullo_epi16(t01, gx), _mm256_mullo_epi16(t11, fx)), 8);
    __m256i s = _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_mullo_epi16(top, gy), _mm256_mullo_epi16(bottom, fy)), 8);
    if (tinted) s = roundOver255x8(_mm256_mullo_epi16(s, tintLanes));
    if (fade != 255) s = roundOver255x8(_mm256_mullo_epi16(s, fadeLanes));
    const __m256i keep = _mm256_sub_epi16(max, _mm256_shuffle_epi8(s, toAlpha));
    auto* px = reinterpret_cast<__m128i*>(dst + i);
    const __m256i d = _mm256_cvtepu8_epi16(_mm_loadu_si128(px));
    const __m256i out = _mm256_add_epi16(s, roundOver255x8(_mm256_mullo_epi16(d, keep)));
    _mm_storeu_si128(
        px, _mm_packus_epi16(_mm256_castsi256_si128(out), _mm256_extracti128_si256(out, 1)));
    u = _mm_add_epi32(u, du4);
    v = _mm_add_epi32(v, dv4);
  }
  return i;
}
#undef VEX_AVX2

#endif

PixelRowsPath chosen = PixelRowsPath::Best;

PixelRowsPath pathToTake() {
#ifdef VEX_PIXEL_ROWS_X86
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (chosen == PixelRowsPath::Best) return avx2 ? PixelRowsPath::Avx2 : PixelRowsPath::Sse2;
  if (chosen == PixelRowsPath::Avx2 && !avx2) return PixelRowsPath::Sse2;
  return chosen;
#else
  return PixelRowsPath::Words;
#endif
}

}  // namespace

PixelRowsPath setPixelRowsPath(PixelRowsPath path) {
  chosen = path;
  return pathToTake();
}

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

int blendTurnedRow(Uint32* dst, int n, const TexelWalk& walk, Uint32 tint, Uint32 fade,
                   int alphaShift, Uint32 opaque) {
#ifdef VEX_PIXEL_ROWS_X86
  if (pathToTake() == PixelRowsPath::Avx2)
    return blendTurnedRowAvx2(dst, n, walk, tint, fade, alphaShift, opaque);
#endif
  return 0;
}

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
