// Display objects: everything drawn in the layer tree has a position,
// alpha, anchor, 16.16 scale, rotation, mirroring, clip, layer mode and
// visibility, composed into a world matrix by two passes, update and draw.
#pragma once

#include <cstdint>
#include <memory>

#include "GRAPHICS/Matrix2D.h"

namespace orvanta {

struct CPoint {
  int x = 0, y = 0;
};

// A rectangle by its top-left corner and size; right and bottom inclusive.
struct CRect {
  int left = 0, top = 0, width = 0, height = 0;

  int Right() const { return left + width - 1; }
  int Bottom() const { return top + height - 1; }
  bool IsEmpty() const { return width <= 0 || height <= 0; }
  bool operator==(const CRect&) const = default;
};

class IDisplayObject {
public:
  // Layer modes.
  enum { MODE_NORMAL = 0, MODE_ADD = 1, MODE_MULTIPLY = 2, MODE_COLORKEY = 3, MODE_SCREEN = 4 };
  // Change flags.
  enum {
    DIRTY_MATRIX = 1,   // the world matrix must be recomputed
    DIRTY_SHAPE = 2,    // scale, rotation, mirroring, clip, image or mask changed
    DIRTY_COLORKEY = 4, // the colour key must be applied again
  };

  virtual ~IDisplayObject() = default;
  virtual int GetLeft() const = 0;
  virtual int GetTop() const = 0;
  virtual int GetRight() const = 0;
  virtual int GetBottom() const = 0;
  virtual int GetWidth() const = 0;
  virtual int GetHeight() const = 0;
  // A new object of the same class, with this one's state when asked.
  virtual std::shared_ptr<IDisplayObject> Clone(bool copyState) const = 0;
  virtual void Update(const CMatrix2D& m, float alpha) = 0;
  virtual void Draw(const CMatrix2D& m, float alpha) = 0;

  virtual int GetAlpha() const = 0;
  virtual int GetAnchorX() const = 0;
  virtual int GetAnchorY() const = 0;
  virtual int GetXScale() const = 0;
  virtual int GetYScale() const = 0;
  virtual int GetRotate() const = 0;
  virtual bool GetReverseX() const = 0;
  virtual bool GetReverseY() const = 0;
  virtual CRect GetClip() const = 0;
  virtual int GetLayerMode() const = 0;
  virtual bool GetVisible() const = 0;
  // The change flags while the object can be seen at all, else 0.
  virtual int GetDirtyFlags() const = 0;

  virtual void SetLeft(int v) = 0;
  virtual void SetTop(int v) = 0;
  virtual void SetAlpha(int v) = 0;
  virtual void SetAnchorX(int v) = 0;
  virtual void SetAnchorY(int v) = 0;
  virtual void SetXScale(int v) = 0;
  virtual void SetYScale(int v) = 0;
  // Stored modulo 360 with the sign of v.
  virtual void SetRotate(int degrees) = 0;
  virtual void SetReverseX(bool v) = 0;
  virtual void SetReverseY(bool v) = 0;
  virtual void SetClip(const CRect& v) = 0;
  virtual void SetLayerMode(int v) = 0;
  virtual void SetVisible(bool v) = 0;
};

using DisplayObjectPtr = std::shared_ptr<IDisplayObject>;

class CDisplayObject : public virtual IDisplayObject {
public:
  enum PASS { PASS_UPDATE, PASS_DRAW };

  int GetLeft() const override { return m_left; }
  int GetTop() const override { return m_top; }
  int GetRight() const override { return 0; }
  int GetBottom() const override { return 0; }
  int GetWidth() const override { return 0; }
  int GetHeight() const override { return 0; }
  std::shared_ptr<IDisplayObject> Clone(bool copyState) const override;
  void Update(const CMatrix2D& m, float alpha) override { Traverse(m, alpha, PASS_UPDATE); }
  void Draw(const CMatrix2D& m, float alpha) override { Traverse(m, alpha, PASS_DRAW); }

  int GetAlpha() const override { return m_alpha; }
  int GetAnchorX() const override { return m_anchorX; }
  int GetAnchorY() const override { return m_anchorY; }
  int GetXScale() const override { return m_xScale; }
  int GetYScale() const override { return m_yScale; }
  int GetRotate() const override { return m_rotate; }
  bool GetReverseX() const override { return m_reverseX; }
  bool GetReverseY() const override { return m_reverseY; }
  CRect GetClip() const override { return m_clip; }
  int GetLayerMode() const override { return m_layerMode; }
  bool GetVisible() const override { return m_visible; }
  int GetDirtyFlags() const override;

  void SetLeft(int v) override;
  void SetTop(int v) override;
  void SetAlpha(int v) override { m_alpha = v; }
  void SetAnchorX(int v) override;
  void SetAnchorY(int v) override;
  void SetXScale(int v) override;
  void SetYScale(int v) override;
  void SetRotate(int degrees) override;
  void SetReverseX(bool v) override;
  void SetReverseY(bool v) override;
  void SetClip(const CRect& v) override;
  void SetLayerMode(int v) override;
  void SetVisible(bool v) override { m_visible = v; }

  // m x T(left, top) x T(anchor) x R x S x mirror x T(-anchor).
  void ApplyTransform(CMatrix2D& m) const;
  void Traverse(const CMatrix2D& m, float alpha, PASS pass);
  // Properties back to their defaults; the object redraws.
  void ResetProperties();
  const CMatrix2D& GetWorldMatrix() const { return m_world; }
  int GetStoredFlags() const { return m_flags; }

protected:
  virtual void UpdateMatrix();
  virtual void OnUpdate(const CMatrix2D&, float, int) {}
  virtual void OnDraw(const CMatrix2D&, float, int) {}
  // The state copied by Clone.
  void CopyStateFrom(const CDisplayObject& o) { *this = o; }

  int32_t m_left = 0, m_top = 0;
  int32_t m_alpha = 255;
  int32_t m_anchorX = 0, m_anchorY = 0;
  int32_t m_xScale = 65536, m_yScale = 65536;
  int32_t m_rotate = 0;
  uint8_t m_reverseX = 0, m_reverseY = 0;
  CRect m_clip;
  int32_t m_layerMode = MODE_NORMAL;
  uint8_t m_visible = 1;
  int32_t m_flags = DIRTY_MATRIX | DIRTY_SHAPE;
  CMatrix2D m_world;
  CMatrix2D m_parent;
};

} // namespace orvanta
