// Software drawing of image layers: the resampled copy of a transformed
// image and the blit of its visible part.
#include "GRAPHICS/Layer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "GRAPHICS/LayerBlend.h"

namespace orvanta {

namespace {

// Bilinear weights of the four neighbours for 8-bit fractions fx, fy.
struct Weights {
  int w00, w10, w01, w11;
  Weights(int fx, int fy)
      : w00((((255 - fx) * (256 - fy)) >> 8) + 1), w10(((fx * (256 - fy)) >> 8) + 1),
        w01((((255 - fx) * (fy + 1)) >> 8) + 1), w11(((fx * (fy + 1)) >> 8) + 1) {}
  int Mix(int p00, int p10, int p01, int p11) const {
    return ((p00 * w00) >> 8) + ((p10 * w10) >> 8) + ((p01 * w01) >> 8) + ((p11 * w11) >> 8);
  }
};

} // namespace

void CLayer::PrepareTransformed(const CMatrix2D& m, int flags, bool allowFiltering) {
  if (!m_image || m_xScale <= 0 || m_yScale <= 0 || !m_visible) return;
  bool changed = flags & DIRTY_SHAPE;
  if (!m_boundsRequest && !changed) return;
  CRect src = SourceRect();
  float xs[4], ys[4];
  float w = float(src.width), h = float(src.height);
  m.Transform(0.5f, 0.5f, xs[0], ys[0]);
  m.Transform(w - 0.5f, 0.5f, xs[1], ys[1]);
  m.Transform(0.5f, h - 0.5f, xs[2], ys[2]);
  m.Transform(w - 0.5f, h - 0.5f, xs[3], ys[3]);
  // Floor, not truncation: an image left of or above the target keeps its
  // size and position.
  int left = int(std::floor(*std::min_element(xs, xs + 4)));
  int top = int(std::floor(*std::min_element(ys, ys + 4)));
  int right = int(std::floor(*std::max_element(xs, xs + 4)));
  int bottom = int(std::floor(*std::max_element(ys, ys + 4)));
  m_bounds = {left, top, right - left + 1, bottom - top + 1};
  m_boundsRequest = 0;
  if (!m_rebuildRequest && !changed) return;
  m_rebuildRequest = 0;
  BuildTransformed(m, allowFiltering && !m.IsLinearIdentity());
}

void CLayer::BuildTransformed(const CMatrix2D& m, bool filter) {
  // Unturned and unscaled, the image itself is blitted from the corner of
  // the clip (glyph cells are clips of shared pages).
  CRect whole = SourceRect();
  m_transformedOrigin = {};
  if (m.IsLinearIdentity() && !m_mask && whole.left >= 0 && whole.top >= 0 &&
      whole.Right() < m_image->GetWidth() && whole.Bottom() < m_image->GetHeight()) {
    m_transformed = m_image;
    m_transformedOrigin = {whole.left, whole.top};
    return;
  }
  m_transformed.reset();
  ISurface* target = m_renderer ? m_renderer->GetRenderTarget() : nullptr;
  int tw = target ? target->GetWidth() : 0, th = target ? target->GetHeight() : 0;
  CRect b = m_bounds;
  int right = std::min(b.Right(), tw - 1), bottom = std::min(b.Bottom(), th - 1);
  int left = std::max(b.left, 0), top = std::max(b.top, 0);
  if (left != b.left || top != b.top || right != b.Right() || bottom != b.Bottom()) m_rebuildRequest = 1;
  if (right < left || bottom < top) return;
  m_bounds = b = {left, top, right - left + 1, bottom - top + 1};

  int bpp = m_image->GetBytesPerPixel();
  bool masked = m_mask != nullptr;
  auto out = std::make_shared<CSurface>();
  if (out->Init(b.width, b.height, masked ? int(ISurface::PF_A8R8G8B8) : m_image->GetFormat())) return;

  // Destination pixel centres map back to source positions in 16.16; the
  // source pixel (x, y) sits at position (x, y), so a pixel that maps
  // exactly onto another is copied unchanged. Positions up to a pixel
  // before the first centre or after the last (the outer halves of the
  // edge pixels, which the bounds cover) read the edge.
  CMatrix2D inv = m;
  inv.Invert();
  CRect src = SourceRect();
  float u0, v0;
  inv.Transform(float(b.left) + 0.5f, float(b.top) + 0.5f, u0, v0);
  int64_t rowU = int64_t((double(u0) - 0.5 + src.left) * 65536);
  int64_t rowV = int64_t((double(v0) - 0.5 + src.top) * 65536);
  int64_t du = int64_t(double(inv.a) * 65536), dv = int64_t(double(inv.c) * 65536);
  int64_t rowDu = int64_t(double(inv.b) * 65536), rowDv = int64_t(double(inv.d) * 65536);
  bool opaque = m_image->GetFormat() == ISurface::PF_X8R8G8B8;
  int firstX = std::max(src.left, 0), lastX = std::min(src.Right(), m_image->GetWidth() - 1);
  int firstY = std::max(src.top, 0), lastY = std::min(src.Bottom(), m_image->GetHeight() - 1);
  bool none = lastX < firstX || lastY < firstY; // a clip wholly beside the image

  m_image->Lock();
  if (masked) m_mask->Lock();
  out->Lock();
  for (int j = 0; j < b.height; j++, rowU += rowDu, rowV += rowDv) {
    uint8_t* o = out->GetLine(j);
    int64_t u = rowU, v = rowV;
    for (int i = 0; i < b.width; i++, u += du, v += dv, o += out->GetBytesPerPixel()) {
      int sx = int(u >> 16), sy = int(v >> 16);
      if (none || sx < firstX - 1 || sx > lastX || sy < firstY - 1 || sy > lastY) {
        std::memset(o, 0, size_t(out->GetBytesPerPixel()));
        continue;
      }
      int fx = int((u >> 8) & 255), fy = int((v >> 8) & 255);
      if (sx < firstX) sx = firstX, fx = 0;
      if (sy < firstY) sy = firstY, fy = 0;
      int nx = std::min(sx + 1, lastX) - sx, ny = std::min(sy + 1, lastY) - sy;
      const uint8_t* r0 = m_image->GetLine(sy) + size_t(sx) * bpp;
      const uint8_t* m0 = masked ? m_mask->GetLine(sy) + sx : nullptr;
      int imageAlpha, maskValue = masked ? m0[0] : 0;
      if (filter) {
        // Neighbours past the last column or row repeat the edge.
        Weights wt(fx, fy);
        const uint8_t* r1 = m_image->GetLine(sy + ny) + size_t(sx) * bpp;
        int nb = nx * bpp;
        for (int k = 0; k < bpp; k++) o[k] = uint8_t(wt.Mix(r0[k], r0[k + nb], r1[k], r1[k + nb]));
        imageAlpha = opaque ? 255 : o[bpp - 1];
        if (masked) {
          const uint8_t* m1 = m_mask->GetLine(sy + ny) + sx;
          maskValue = wt.Mix(m0[0], m0[nx], m1[0], m1[nx]);
        }
      } else {
        std::memcpy(o, r0, size_t(bpp));
        imageAlpha = opaque ? 255 : o[bpp - 1];
      }
      if (masked) o[3] = uint8_t((imageAlpha * (maskValue + 1)) >> 8);
    }
  }
  out->CommitPixels();
  out->Unlock();
  if (masked) m_mask->Unlock();
  m_image->Unlock();
  m_transformed = std::move(out);
}

void CLayer::OnDraw(const CMatrix2D& m, float alpha, int flags) {
  if (!m_image) return;
  PrepareTransformed(m, flags, true);
  m_flags &= ~DIRTY_COLORKEY; // the key is compared while drawing
  ISurface* target = m_renderer ? m_renderer->GetRenderTarget() : nullptr;
  if (!m_transformed || !target) return;
  // The resampled copy starts at the bounds' corner; a copy kept across a
  // move may differ from the new bounds by a pixel, so both limit the blit.
  int left = std::max(m_bounds.left, 0), top = std::max(m_bounds.top, 0);
  const CPoint& o = m_transformedOrigin;
  int right = std::min({m_bounds.Right(), target->GetWidth() - 1,
                        m_bounds.left + m_transformed->GetWidth() - o.x - 1});
  int bottom = std::min({m_bounds.Bottom(), target->GetHeight() - 1,
                         m_bounds.top + m_transformed->GetHeight() - o.y - 1});
  if (right < left || bottom < top) return;
  // Alpha is not clamped where it is set; above 255 it draws as 255.
  int a = std::min(int(std::floor(alpha + 0.5f)), 255);
  int format = m_mask ? int(ISurface::PF_A8R8G8B8) : m_image->GetFormat();
  BlendLayer(m_layerMode, format, a, uint32_t(m_colorKey), *m_transformed, o.x + left - m_bounds.left,
             o.y + top - m_bounds.top, *target, left, top, right - left + 1, bottom - top + 1);
}

} // namespace orvanta
