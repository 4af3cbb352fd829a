// Blend loops. Colour bytes are B, G, R; the target's fourth byte is kept
// except by the plain copy. s, d: source and target byte; sa: source
// alpha; a: layer alpha. Loops that use sa skip pixels whose sa is 0.
#include "GRAPHICS/LayerBlend.h"

#include <cstring>

#include "GRAPHICS/DisplayObject.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace orvanta {

namespace {

using Row = void (*)(uint8_t* d, const uint8_t* s, int n, int a, uint32_t key);

// Only the upper end is clamped, because every formula that calls this adds a non-negative term to
// d. For example, AddX255 with d = 200 and s = 100 gives 300, which is stored as 255.
inline int Clamp(int x) { return x >= 256 ? 255 : x; }

// Per-byte formulas: By(s, d, sa, a) for sources with alpha, By(s, d, a)
// for opaque ones.
struct NormalA { static int By(int s, int d, int sa, int a) { return d + ((((a * (s - d)) >> 8) * sa) >> 8); } };
struct NormalX { static int By(int s, int d, int a) { return d + ((a * (s - d)) >> 8); } };
// s * sa / 256 scales the source by its alpha before adding. With sa = 255 and s = 255 this adds
// 254.
struct Add255 { static int By(int s, int d, int sa, int) { return Clamp(d + s * sa / 256); } };
struct AddA { static int By(int s, int d, int sa, int a) { return Clamp(d + ((((a * s) >> 8) * sa) >> 8)); } };
struct AddX255 { static int By(int s, int d, int) { return Clamp(d + s); } };
struct AddX { static int By(int s, int d, int a) { return Clamp(d + ((a * s) >> 8)); } };
// For x in 0..255, x ^ 255 equals 255 - x, so the factor moves from s toward 255 as sa drops. With
// sa = 0 the factor would be 255 and d would become d - 1, which is why RowAlpha skips those
// pixels.
struct Mul255 { static int By(int s, int d, int sa, int) { return (d * ((((255 - s) * sa) >> 8) ^ 255)) >> 8; } };
struct MulA {
  static int By(int s, int d, int sa, int a) { return (d * (((((a * (255 - s)) >> 8) * sa) >> 8) ^ 255)) >> 8; }
};
// A plain scaled product: d = 200 and s = 128 give 100.
struct MulX255 { static int By(int s, int d, int) { return (d * s) >> 8; } };
struct MulX { static int By(int s, int d, int a) { return (d * (((a * (255 - s)) >> 8) ^ 255)) >> 8; } };
struct Screen255 {
  static int By(int s, int d, int sa, int) {
    // Worked example: d = 100, s = 200, sa = 255 gives t = 199 and a result of 100 + 199 - 77 =
    // 222.
    int t = s * sa / 256;
    return Clamp(d + t - t * d / 256);
  }
};
struct ScreenA {
  static int By(int s, int d, int sa, int a) {
    int t = (((a * s) >> 8) * sa) >> 8;
    return Clamp(d + t - ((t * d) >> 8));
  }
};
struct ScreenX255 { static int By(int s, int d, int) { return Clamp(d + s - s * d / 256); } };
struct ScreenX {
  static int By(int s, int d, int a) {
    int t = (a * s) >> 8;
    return Clamp(d + t - ((t * d) >> 8));
  }
};

// Reads the source alpha from byte 3 and writes bytes 0 to 2 only. The key argument is ignored.
template <class Op>
void RowAlpha(uint8_t* d, const uint8_t* s, int n, int a, uint32_t) {
  for (int i = 0; i < n; i++, d += 4, s += 4) {
    int sa = s[3];
    if (sa == 0) continue;
    for (int k = 0; k < 3; k++) d[k] = uint8_t(Op::By(s[k], d[k], sa, a));
  }
}

// The source's fourth byte is never read, so every pixel is blended.
template <class Op>
void RowOpaque(uint8_t* d, const uint8_t* s, int n, int a, uint32_t) {
  for (int i = 0; i < n * 4; i += 4)
    for (int k = 0; k < 3; k++) d[i + k] = uint8_t(Op::By(s[i + k], d[i + k], a));
}

void RowCopy(uint8_t* d, const uint8_t* s, int n, int, uint32_t) { std::memcpy(d, s, size_t(n) * 4); }

// Packs B, G, R into one value so that it can be compared with the 24-bit key.
inline uint32_t Low24(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16; }

// A pixel equal to the key leaves the target as it is. Any other pixel has its three colour bytes
// copied.
void RowKey(uint8_t* d, const uint8_t* s, int n, int, uint32_t key) {
  for (int i = 0; i < n; i++, d += 4, s += 4)
    if (Low24(s) != key) std::memcpy(d, s, 3);
}

// Uses the same key test, then mixes by the layer alpha alone. The source's fourth byte plays no
// part.
void RowKeyAlpha(uint8_t* d, const uint8_t* s, int n, int a, uint32_t key) {
  for (int i = 0; i < n; i++, d += 4, s += 4)
    if (Low24(s) != key)
      for (int k = 0; k < 3; k++) d[k] = uint8_t(NormalX::By(s[k], d[k], a));
}

// Normal mode as a weighted mean: d + (((s - d) * w) >> 8) equals
// (d * (256 - w) + s * w) >> 8 exactly, and both products and their sum
// stay below 65536, so 16-bit lanes suffice. w is sa (perPixel) or a.
template <bool perPixel>
void RowLerp(uint8_t* d, const uint8_t* s, int n, int a, uint32_t) {
  // The SSE2 loop and the scalar tail share i, so the tail handles the last n % 4 pixels, or all
  // of them without SSE2.
  int i = 0;
#ifdef __SSE2__
  const __m128i zero = _mm_setzero_si128(), k256 = _mm_set1_epi16(256);
  const __m128i alphaBytes = _mm_set1_epi32(int(0xff000000u));
  // The layer alpha is set in every 16-bit lane and used as the weight when it is not per pixel.
  const __m128i constant = _mm_set1_epi16(short(a));
  for (; i + 4 <= n; i += 4) {
    __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i * 4));
    __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i * 4));
    __m128i wlo = constant, whi = constant;
    if constexpr (perPixel) {
      // Four fully transparent pixels leave the target as it is.
      if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(sv, alphaBytes), zero)) == 0xffff) continue;
      __m128i slo = _mm_unpacklo_epi8(sv, zero), shi = _mm_unpackhi_epi8(sv, zero);
      // Shuffle 0xff copies word 3 of each half, the pixel's alpha, into all four words of that
      // pixel.
      wlo = _mm_shufflehi_epi16(_mm_shufflelo_epi16(slo, 0xff), 0xff);
      whi = _mm_shufflehi_epi16(_mm_shufflelo_epi16(shi, 0xff), 0xff);
    }
    __m128i slo = _mm_unpacklo_epi8(sv, zero), shi = _mm_unpackhi_epi8(sv, zero);
    __m128i dlo = _mm_unpacklo_epi8(dv, zero), dhi = _mm_unpackhi_epi8(dv, zero);
    // _mm_srli_epi16 is a logical shift, so sums of 32768 or more, which are negative as signed
    // lanes, still shift correctly.
    __m128i lo = _mm_srli_epi16(
        _mm_add_epi16(_mm_mullo_epi16(dlo, _mm_sub_epi16(k256, wlo)), _mm_mullo_epi16(slo, wlo)), 8);
    __m128i hi = _mm_srli_epi16(
        _mm_add_epi16(_mm_mullo_epi16(dhi, _mm_sub_epi16(k256, whi)), _mm_mullo_epi16(shi, whi)), 8);
    __m128i r = _mm_packus_epi16(lo, hi);
    // The blended alpha lanes are dropped and the target's fourth bytes are put back.
    r = _mm_or_si128(_mm_andnot_si128(alphaBytes, r), _mm_and_si128(dv, alphaBytes));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i * 4), r);
  }
#endif
  for (; i < n; i++) {
    const uint8_t* sp = s + i * 4;
    uint8_t* dp = d + i * 4;
    // A weight of 0 gives (d * 256) >> 8 = d, so the tail needs no transparent-pixel skip.
    int w = perPixel ? sp[3] : a;
    for (int k = 0; k < 3; k++) dp[k] = uint8_t((dp[k] * (256 - w) + sp[k] * w) >> 8);
  }
}

// Here opaque means a layer alpha of 255, not the source format. Any other format, or an unknown
// mode, yields null.
Row ChooseRow(int mode, int format, bool opaque) {
  bool alpha = format == ISurface::PF_A8R8G8B8;
  if (format != ISurface::PF_A8R8G8B8 && format != ISurface::PF_X8R8G8B8) return nullptr;
  switch (mode) {
  case IDisplayObject::MODE_NORMAL:
    // At full layer alpha, an alpha source is mixed by sa alone and an X8 source is copied.
    if (alpha) return opaque ? RowLerp<true> : RowAlpha<NormalA>;
    return opaque ? RowCopy : RowLerp<false>;
  case IDisplayObject::MODE_ADD:
    if (alpha) return opaque ? RowAlpha<Add255> : RowAlpha<AddA>;
    return opaque ? RowOpaque<AddX255> : RowOpaque<AddX>;
  case IDisplayObject::MODE_MULTIPLY:
    if (alpha) return opaque ? RowAlpha<Mul255> : RowAlpha<MulA>;
    return opaque ? RowOpaque<MulX255> : RowOpaque<MulX>;
  case IDisplayObject::MODE_COLORKEY:
    // Colour key mode chooses its loop by layer alpha only, whatever the format.
    return opaque ? RowKey : RowKeyAlpha;
  case IDisplayObject::MODE_SCREEN:
    if (alpha) return opaque ? RowAlpha<Screen255> : RowAlpha<ScreenA>;
    return opaque ? RowOpaque<ScreenX255> : RowOpaque<ScreenX>;
  default:
    return nullptr;
  }
}

} // namespace

void BlendLayer(int mode, int format, int alpha, uint32_t colorKey, ISurface& src, int sx, int sy, ISurface& dst,
                int dx, int dy, int width, int height) {
  // Surfaces that are not 4 bytes per pixel, and empty rectangles, return before anything is
  // locked.
  if (src.GetBytesPerPixel() != 4 || dst.GetBytesPerPixel() != 4 || width <= 0 || height <= 0) return;
  Row row = ChooseRow(mode, format, alpha == 255);
  if (!row) return;
  // The key is cut to 24 bits so that it can match Low24, whose top byte is always 0.
  colorKey &= 0xffffff;
  src.Lock();
  dst.Lock();
  for (int j = 0; j < height; j++) {
    const uint8_t* s = src.GetLine(sy + j);
    uint8_t* d = dst.GetLine(dy + j);
    // A row whose line pointer is null on either side is skipped.
    if (s && d) row(d + size_t(dx) * 4, s + size_t(sx) * 4, width, alpha, colorKey);
  }
  // Pixels are committed while still locked, then the locks are released in reverse order.
  dst.CommitPixels();
  dst.Unlock();
  src.Unlock();
}

} // namespace orvanta
