// Cross-fades and rule transitions: capture, rule mask and tweens.
#include "GRAPHICS/Transition.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "GRAPHICS/LayerSet.h"
#include "GRAPHICS/TweenRegistry.h"

namespace orvanta {

namespace {
// Wider soft edges look the same; the bound keeps threshold +- vague and
// the tween's end inside 32 bits.
constexpr int32_t kVagueLimit = 1 << 30;
} // namespace

void RuleMaskTable(int threshold, int vague, uint8_t table[256]) {
  int64_t lower = int64_t(threshold) - vague, upper = int64_t(threshold) + vague;
  // Levels strictly inside the band exist only for vague > 0.
  float k = vague > 0 ? float(256.0 / (2.0 * vague)) : 0.0f;
  for (int d = 0; d < 256; d++) {
    if (d <= lower) table[d] = 255;
    else if (d >= upper) table[d] = 0;
    else table[d] = uint8_t(std::min(std::floor(float(upper - d) * k), 255.0f));
  }
}

CTransition::CTransition(ILayerFactory& layers, ISurfaceFactory& surfaces, int width, int height)
    : m_width(width), m_height(height), m_layer(layers.Create()), m_capture(surfaces.Create()),
      m_wipe(surfaces.Create()), m_rule(std::make_unique<CSurface>()) {
  m_capture->Init(width, height, ISurface::PF_X8R8G8B8, ISurface::SURFACE_RENDER_TARGET);
  m_layer->SetSurface(m_capture);
  if (m_wipe->Init(width, height, ISurface::PF_A8R8G8B8)) m_wipe.reset();
  if (!m_rule->Init(width, height, ISurface::PF_A8)) m_rule->Clear();
}

int CTransition::Register(std::unique_ptr<TTween<int>> tween, Done done) {
  TTween<int>* t = tween.get();
  int handle = RegisterTween(std::move(tween));
  t->SetCompletion([done = std::move(done), handle] {
    if (done) done(handle);
  });
  std::erase_if(m_tweens, [](int h) { return !IsTweenAlive(h); });
  m_tweens.push_back(handle);
  return handle;
}

int CTransition::StartCrossFade(int32_t time, Done done) {
  // A rule transition it replaces leaves no mask behind.
  if (m_state == RULE) m_layer->SetSurface(m_capture);
  m_state = CROSS_FADE;
  LayerPtr layer = m_layer;
  auto tween = std::make_unique<TTween<int>>([layer](int v) { layer->SetAlpha(v); }, 0, 255, time);
  int handle = Register(std::move(tween), std::move(done));
  m_layer->SetAlpha(0);
  return handle;
}

// Row r of the rule repeated across buffer row i, r wrapping downwards.
void CTransition::SetRule(std::unique_ptr<CSurface> rule) {
  if (rule->GetWidth() == m_width && rule->GetHeight() == m_height) {
    m_rule = std::move(rule);
    return;
  }
  if (rule->GetHeight() < 1 || rule->GetWidth() < 1 || m_rule->GetHeight() < 1) return;
  size_t width = size_t(m_rule->GetWidth()), ruleWidth = size_t(rule->GetWidth());
  for (int i = 0, r = 0; i < m_rule->GetHeight(); i++, r = (r + 1) % rule->GetHeight()) {
    uint8_t* d = m_rule->GetLine(i);
    const uint8_t* s = rule->GetLine(r);
    for (size_t x = 0; x < width; x += ruleWidth) std::memcpy(d + x, s, std::min(ruleWidth, width - x));
  }
}

int CTransition::StartRule(int32_t vague, int32_t time, Done done) {
  m_state = RULE;
  m_vague = std::clamp(vague, -kVagueLimit, kVagueLimit);
  *m_threshold = -m_vague;
  std::shared_ptr<int32_t> threshold = m_threshold;
  auto tween = std::make_unique<TTween<int>>([threshold](int v) { *threshold = v; }, -m_vague, m_vague + 255, time);
  return Register(std::move(tween), std::move(done));
}

void CTransition::End() {
  if (m_state == RULE) m_layer->SetSurface(m_capture);
  m_state = NONE;
  m_capturePending = 1;
}

bool CTransition::OtherTweensRunning() {
  std::erase_if(m_tweens, [](int h) { return !IsTweenAlive(h); });
  return CTweenRegistry::Instance().Size() > m_tweens.size();
}

// The new picture in game space, over opaque black. A new capture is new
// content for the layer: any resampled copy of the old one is dropped.
void CTransition::Capture(IGraphicRenderer& renderer, CLayerSet& root) {
  m_capturePending = 0;
  m_capture->Lock();
  m_capture->Fill(0xff000000);
  m_capture->CommitPixels();
  m_capture->Unlock();
  ISurface* screen = renderer.GetRenderTarget();
  renderer.SetRenderTarget(m_capture.get());
  root.DrawBack(CMatrix2D(), 255);
  renderer.SetRenderTarget(screen);
  m_layer->SetSurface(m_capture);
  if (!m_wipe) return;
  m_capture->Lock();
  m_wipe->Lock();
  for (int y = 0; y < m_height; y++) std::memcpy(m_wipe->GetLine(y), m_capture->GetLine(y), size_t(m_width) * 4);
  m_wipe->Unlock();
  m_capture->Unlock();
}

// Only the alpha bytes change from frame to frame; the colour is copied
// at each capture.
void CTransition::ComputeWipe() {
  uint8_t table[256];
  RuleMaskTable(*m_threshold, m_vague, table);
  int width = std::min(m_wipe->GetWidth(), m_rule->GetWidth());
  int height = std::min(m_wipe->GetHeight(), m_rule->GetHeight());
  m_wipe->Lock();
  for (int y = 0; y < height; y++) {
    const uint8_t* r = m_rule->GetLine(y);
    uint8_t* w = m_wipe->GetLine(y) + 3;
    for (int x = 0; x < width; x++) w[4 * x] = table[r[x]];
  }
  m_wipe->CommitPixels();
  m_wipe->Unlock();
}

void CTransition::Draw(IGraphicRenderer& renderer, CLayerSet& root, const CMatrix2D& stage) {
  if (m_state == NONE) return;
  if (m_capturePending || OtherTweensRunning()) Capture(renderer, root);
  if (m_state == RULE) {
    // Without the surface the old picture stays until the end.
    if (!m_wipe) return;
    ComputeWipe();
    // Set again every frame: a scaled layer resamples the new mask.
    m_layer->SetSurface(m_wipe);
  }
  m_layer->Draw(stage, 255);
}

} // namespace orvanta
