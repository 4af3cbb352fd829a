// The display stage: picks the renderer, owns the image loaders, the
// surface cache and the root layer, fits the logical screen into the
// window and draws one frame per Render.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "GRAPHICS/GraphicRenderer.h"
#include "GRAPHICS/OrvantaLayer.h"
#include "GRAPHICS/Surface.h"
#include "GRAPHICS/Transition.h"

namespace orvanta {

class CFileFactory;
class CGraphicLoaders;
class CSurfaceManager;

class CStage {
public:
  // window may be null: the software frame is then empty.
  explicit CStage(IRenderWindow* window);
  ~CStage();
  CStage(const CStage&) = delete;
  CStage& operator=(const CStage&) = delete;

  // One frame: clear when due, the root layer's front pages, a running
  // transition, the detached objects, the side bars.
  void Render();
  // The update pass of the layer tree and of the detached objects; none
  // while a transition runs.
  void Update();
  // Objects outside the layer tree drawn over it in name order (message
  // layers not placed in the tree); an empty object removes the name.
  void SetDetached(const std::string& name, DisplayObjectPtr object);
  // Scales and centres the logical screen in the drawing area, with bars
  // (or, with SideCut, cut edges) where the aspects differ.
  void FitToWindow();
  void OnResize() { FitToWindow(); }
  // Ends any transition and shows the back pages.
  void Flip();
  // Empties the back page of the root, resets its properties and forgets
  // the layer records; the screen changes at the next flip.
  void ResetLayers();

  // Copies the frame on screen into the screenshot surface.
  void TakeScreenshot();
  // Writes the screenshot scaled to width x height as PNG under the save
  // folder ("file.png" when file has no extension); nothing without a
  // screenshot or for a size under 1 (Capture.cpp).
  void SaveScreenshot(const std::string& file, int width, int height);

  CGraphicRenderer& Renderer() { return *m_renderer; }
  ILayerFactory* LayerFactory() const { return m_layerFactory; }
  ISurfaceFactory* SurfaceFactory() const { return m_surfaceFactory; }
  CGraphicLoaders& Loaders() { return *m_loaders; }
  // Game files: the folder, then the packs.
  const CFileFactory* Files() const { return m_files.get(); }
  const std::shared_ptr<CSurfaceManager>& Surfaces() const { return m_surfaces; }
  const std::shared_ptr<COrvantaLayer>& Root() const { return m_root; }
  CLayerRecords& LayerRecords() { return m_records; }
  // The sliders by id: updated after the layer tree, drawn over it.
  std::map<std::string, DisplayObjectPtr>& Sliders() { return m_sliders; }
  const CMatrix2D& StageMatrix() const { return m_stageMatrix; }
  CSurface& Screenshot() { return m_screenshot; }
  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  // True when the software back end draws the frames: they keep the size
  // the window had when the stage was made.
  bool IsSoftware() const { return m_software; }
  float GetScale() const { return m_scale; }
  float GetOffsetX() const { return m_offsetX; }
  float GetOffsetY() const { return m_offsetY; }
  // Transitions (Transition.h): 0 none, 1 cross-fade, 2 rule.
  CTransition& Transition() { return *m_transition; }
  int GetTransitionState() const { return m_transition->GetState(); }
  const LayerPtr& SideBar(int i) const { return m_sideBars[i]; }

private:
  void TileSidePicture();

  ILayerFactory* m_layerFactory = nullptr;
  ISurfaceFactory* m_surfaceFactory = nullptr;
  std::unique_ptr<CFileFactory> m_files;
  std::unique_ptr<CGraphicLoaders> m_loaders;
  std::shared_ptr<CSurfaceManager> m_surfaces;
  std::shared_ptr<COrvantaLayer> m_root;
  float m_scale = 1, m_offsetX = 0, m_offsetY = 0;
  IRenderWindow* m_window;
  bool m_software = false;
  std::shared_ptr<CGraphicRenderer> m_renderer;
  CMatrix2D m_windowMatrix, m_stageMatrix;
  bool m_sideCut = false;
  LayerPtr m_sideBars[2];
  SurfacePtr m_sideBarSurface;
  std::unique_ptr<CSurface> m_sidePicture;
  CSurface m_screenshot;
  int m_width = 0, m_height = 0;
  int m_clearCount = 2;
  CLayerRecords m_records;
  std::map<std::string, DisplayObjectPtr> m_detached;
  std::unique_ptr<CTransition> m_transition;
  std::map<std::string, DisplayObjectPtr> m_sliders;
};

} // namespace orvanta
