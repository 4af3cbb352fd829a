// The stage: renderer choice, window fitting and the frame.
#include "GRAPHICS/Stage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "GRAPHICS/SurfaceManager.h"
#include "GRAPHICS/image/GraphicLoaders.h"
#include "GRAPHICS/image/Jpg.h"
#include "GRAPHICS/image/Png.h"
#include "GRAPHICS/image/Psd.h"
#include "GRAPHICS/soft/GdiRenderer.h"
#include "app/DynamicVariables.h"
#include "file/FileFactory.h"
#include "input/Input.h"

namespace orvanta {

CStage::CStage(IRenderWindow* window) : m_window(window), m_renderer(std::make_shared<CGraphicRenderer>()) {
  CDynamicVariables& store = CDynamicVariables::Instance();
  // The hardware back end would be registered first unless software
  // drawing is forced ("fsr" or ini.ForceSoftwareRender).
  auto soft = std::make_shared<CGdiRenderer>();
  // Only the software back end is registered here; Init picks the active one.
  m_renderer->AddRenderer(soft, std::make_shared<CLayerFactory>(soft), std::make_shared<CSurfaceFactory>());
  m_renderer->Init(window);
  // True when Init settled on the software renderer.
  m_software = m_renderer->GetActiveRenderer() == soft;

  m_width = store.GetInt("ini.Width");
  m_height = store.GetInt("ini.Height");
  // An ini size of 0 falls back to the drawing area. This needs the renderer's Init to have run
  // first.
  if (m_width == 0) m_width = m_renderer->GetWidth();
  if (m_height == 0) m_height = m_renderer->GetHeight();
  m_layerFactory = m_renderer->GetLayerFactory();
  m_surfaceFactory = m_renderer->GetSurfaceFactory();

  m_files = std::make_unique<COrvantaPackFileFactory>();
  m_loaders = std::make_unique<CGraphicLoaders>(m_files.get());
  m_loaders->AddLoader(std::make_unique<CPng>());
  m_loaders->AddLoader(std::make_unique<CJpg>());
  m_loaders->AddLoader(std::make_unique<CPsdLoader>());
  m_surfaces = std::make_shared<CSurfaceManager>(m_surfaceFactory, m_loaders.get(),
                                                 store.GetInt("ini.SurfaceCacheSize"));
  m_root = std::make_shared<COrvantaLayer>();
  m_transition = std::make_unique<CTransition>(*m_layerFactory, *m_surfaceFactory, m_width, m_height);

  m_sideCut = store.GetBool("ini.SideCut");
  m_sideBarSurface = m_surfaceFactory->Create();
  // Both bars share one surface, which FitToWindow re-initialises to the bar size.
  for (LayerPtr& bar : m_sideBars) {
    bar = m_layerFactory->Create();
    bar->SetSurface(m_sideBarSurface);
  }
  std::string side = store.GetString("ini.SidePicture");
  if (!side.empty()) {
    m_sidePicture = std::make_unique<CSurface>();
    // Dropped unless it loads with 4 bytes per pixel, the row size that TileSidePicture copies.
    if (m_loaders->LoadFile(*m_sidePicture, side) || m_sidePicture->GetBytesPerPixel() != 4)
      m_sidePicture.reset();
  }
  FitToWindow();
}

CStage::~CStage() {
  // Nodes give their images back to the cache while it still exists.
  m_root.reset();
}

void CStage::FitToWindow() {
  float W = float(m_width), H = float(m_height);
  float w = float(m_renderer->GetWidth()), h = float(m_renderer->GetHeight());
  m_stageMatrix.Identity();
  m_scale = 1;
  m_offsetX = m_offsetY = 0;
  CInput* input = CInput::GetInstance();
  // A stage size of 0 counts as an exact fit on that axis.
  float sx = W > 0 ? w / W : 1, sy = H > 0 ? h / H : 1;
  // Without a drawing area there is nothing to fit.
  if (w <= 0 || h <= 0) sx = sy = 1;
  // Exact fit: identity matrix, no bars, and input maps one to one.
  if (sx == 1 && sy == 1) {
    for (LayerPtr& bar : m_sideBars) bar->SetVisible(false);
    if (input) {
      input->SetScale(1);
      input->SetOffset(0, 0);
    }
    return;
  }
  float inputScale;
  // Without SideCut the tighter axis wins and bars fill the rest; with it the looser axis wins and
  // the overflow is cut off. Stage 800x600 in 1600x900 gives sx 2 and sy 1.5: without cut, this
  // goes to the next branch, with offsetX (1600 - 1200) / 2 = 200 and scale 1.5; with cut, offsetY
  // is (900 - 1200) / 2 = -150 and scale 2.
  if ((!m_sideCut && sx < sy) || (m_sideCut && sy < sx)) {
    m_offsetY = (h - H * sx) / 2;
    m_stageMatrix.Translate(0, m_offsetY);
    // Init returning false means success. Only then are the bars cleared and bar 1 placed at the
    // bottom edge.
    if (!m_sideCut && !m_sideBarSurface->Init(int(w), int(std::floor(m_offsetY + 0.5f)), ISurface::PF_X8R8G8B8)) {
      m_sideBarSurface->Lock();
      m_sideBarSurface->Clear();
      m_sideBarSurface->Unlock();
      m_sideBars[1]->SetLeft(0);
      m_sideBars[1]->SetTop(int(h) - m_sideBarSurface->GetHeight());
    }
    // Maps window pixels back to stage pixels, e.g. 800 / 1600 = 0.5.
    inputScale = W / w;
    m_scale = sx;
  } else if ((!m_sideCut && sy < sx) || (m_sideCut && sx < sy)) {
    m_offsetX = (w - W * sy) / 2;
    m_stageMatrix.Translate(m_offsetX, 0);
    if (!m_sideCut && !m_sideBarSurface->Init(int(std::floor(m_offsetX + 0.5f)), int(h), ISurface::PF_X8R8G8B8)) {
      m_sideBarSurface->Lock();
      m_sideBarSurface->Clear();
      m_sideBarSurface->Unlock();
      m_sideBars[1]->SetLeft(int(w) - m_sideBarSurface->GetWidth());
      m_sideBars[1]->SetTop(0);
    }
    inputScale = H / h;
    m_scale = sy;
  } else {
    inputScale = H / h;
    m_scale = sy;
  }
  // Scaling after the translation keeps the offset in window pixels: (x, y) maps to (s x +
  // offsetX, s y + offsetY).
  m_stageMatrix.Scale(m_scale, m_scale);
  bool bars = !m_sideCut && sx != sy;
  for (LayerPtr& bar : m_sideBars) {
    bar->SetVisible(bars);
    // The bar surface was re-initialised: both layers resample it.
    bar->SetSurface(m_sideBarSurface);
  }
  if (bars && m_sidePicture) TileSidePicture();
  if (input) {
    input->SetScale(inputScale);
    input->SetOffset(m_offsetX, m_offsetY);
  }
}

// Row r of the picture repeated across bar row i, r wrapping downwards.
void CStage::TileSidePicture() {
  ISurface& dst = *m_sideBarSurface;
  CSurface& src = *m_sidePicture;
  if (dst.GetBytesPerPixel() != 4 || src.GetHeight() < 1) return;
  dst.Lock();
  src.Lock();
  size_t rowBytes = size_t(dst.GetWidth()) * 4, srcBytes = size_t(src.GetWidth()) * 4;
  // r wraps so a short picture repeats: 3 picture rows over 7 bar rows use rows 0, 1, 2, 0, 1, 2,
  // 0.
  for (int i = 0, r = 0; i < dst.GetHeight(); i++, r = (r + 1) % src.GetHeight()) {
    uint8_t* d = dst.GetLine(i);
    const uint8_t* s = src.GetLine(r);
    // The last copy in a row is cut to the bytes left: a 200-pixel bar with a 64-pixel picture
    // takes three whole copies, then 8 pixels.
    for (size_t x = 0; x < rowBytes; x += srcBytes) std::memcpy(d + x, s, std::min(srcBytes, rowBytes - x));
  }
  dst.CommitPixels();
  src.Unlock();
  dst.Unlock();
}

void CStage::Render() {
  m_renderer->RenderStart();
  // While m_clearCount is positive each frame is cleared and the count drops by one; after that, a
  // frame is cleared only while the root has no children.
  if (m_clearCount > 0) {
    m_renderer->Clear();
    m_clearCount--;
  } else if (m_root->GetChildren().empty()) {
    m_renderer->Clear();
  }
  m_root->Draw(m_stageMatrix, 255);
  m_transition->Draw(*m_renderer, *m_root, m_stageMatrix);
  for (auto& [id, slider] : m_sliders) slider->Draw(m_stageMatrix, 255);
  for (auto& [name, object] : m_detached) object->Draw(m_stageMatrix, 255);
  // Bars are drawn last with the window matrix, so the stage scale does not apply to them and they
  // cover anything that spills past the stage.
  for (LayerPtr& bar : m_sideBars) bar->Draw(m_windowMatrix, 255);
  m_renderer->RenderEnd();
}

void CStage::Update() {
  // Nothing updates while a transition is running.
  if (m_transition->GetState() != CTransition::NONE) return;
  m_root->Update(m_stageMatrix, 255);
  for (auto& [id, slider] : m_sliders) slider->Update(m_stageMatrix, 255);
  // A pass may run script handlers that detach objects: walk a copy.
  std::vector<DisplayObjectPtr> detached;
  for (auto& [name, object] : m_detached) detached.push_back(object);
  for (DisplayObjectPtr& object : detached) object->Update(m_stageMatrix, 255);
}

void CStage::SetDetached(const std::string& name, DisplayObjectPtr object) {
  // A null object removes the entry under name.
  if (object) m_detached[name] = std::move(object);
  else m_detached.erase(name);
}

void CStage::Flip() {
  // The transition ends before the pages flip.
  m_transition->End();
  m_root->Flip();
}

void CStage::ResetLayers() {
  // Names are gathered first because SetLayer(name, nullptr) changes the child map being walked.
  std::vector<std::string> names;
  for (const auto& [name, child] : m_root->GetBackChildren()) names.push_back(name);
  for (const std::string& name : names) m_root->SetLayer(name, nullptr);
  // Root properties are reset only when its back object is a CDisplayObject.
  if (auto* o = dynamic_cast<CDisplayObject*>(m_root->GetBackDisplayObject().get())) o->ResetProperties();
  m_records.Clear();
}

void CStage::TakeScreenshot() { m_renderer->Capture(m_screenshot); }

} // namespace orvanta
