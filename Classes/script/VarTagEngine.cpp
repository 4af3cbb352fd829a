// var tag: queries about the engine's state.
#include "script/VarTagCall.h"

namespace orvanta {

// Scripts test for this value, so it stays what the games expect.
void VarOs(const CVarCall& c) { c.SetString("", "windows"); }

// Each query stores the host's answer under name itself. With IHost's default bodies, every one of
// them stores 0.
void VarScreenWidth(const CVarCall& c) { c.SetInt("", c.host.ScreenWidth()); }
void VarScreenHeight(const CVarCall& c) { c.SetInt("", c.host.ScreenHeight()); }
// Stored as the integer 1 or 0.
void VarFullScreen(const CVarCall& c) { c.SetInt("", c.host.FullScreen() ? 1 : 0); }
void VarMessageLayerWidth(const CVarCall& c) { c.SetInt("", c.host.MessageLayerWidth()); }
void VarMessageLayerHeight(const CVarCall& c) { c.SetInt("", c.host.MessageLayerHeight()); }
void VarBacklogSize(const CVarCall& c) { c.SetInt("", c.host.BacklogSize()); }

namespace {

// name.0, name.1, ... and name.size. (Keys are built with append: g++ 12
// warns falsely about "." + std::string at -O2.)
void StoreArray(const CVarCall& c, const std::vector<std::string>& items) {
  // For example, items {"a","b"} give name.0 = "a", name.1 = "b" and name.size = 2. Nothing is
  // erased, so indexes left from an earlier, longer array keep their values.
  for (std::size_t k = 0; k < items.size(); ++k) c.SetString(std::string(".").append(std::to_string(k)), items[k]);
  c.SetInt(".size", static_cast<int32_t>(items.size()));
}

// prefix already ends in ".". A field therefore lands at name.left for one layer, or at
// name.3.left or name.bg.left in a list.
void StoreLayer(const CVarCall& c, const std::string& prefix, const CVarTag::CLayerInfo& l) {
  c.SetInt(prefix + "left", l.left);
  c.SetInt(prefix + "top", l.top);
  c.SetInt(prefix + "width", l.width);
  c.SetInt(prefix + "height", l.height);
  c.SetInt(prefix + "alpha", l.alpha);
  c.SetInt(prefix + "xscale", l.xscale);
  c.SetInt(prefix + "yscale", l.yscale);
  c.SetInt(prefix + "rotate", l.rotate);
  c.SetInt(prefix + "layermode", l.layermode);
  c.SetInt(prefix + "visible", l.visible ? 1 : 0);
}

} // namespace

void VarMessageTags(const CVarCall& c) {
  std::vector<std::string> records;
  // MessageLayerTags returns true when the layer does not exist. In that case nothing is written,
  // not even name.size.
  if (!c.host.MessageLayerTags(c.Param("id"), c.Flag("allfont"), records)) StoreArray(c, records);
}

// A negative page is out of range like one past the end.
void VarBacklogTags(const CVarCall& c) {
  // A missing page parameter reads as 0, the first page.
  int32_t page = c.Int("page");
  std::vector<std::string> records;
  // The range is checked here, so the host never sees a negative page. An out-of-range page leaves
  // the variable untouched.
  if (page < 0 || page >= c.host.BacklogSize()) return;
  if (!c.host.BacklogTags(page, c.Flag("allfont"), records)) StoreArray(c, records);
}

void VarLayerInfo(const CVarCall& c) {
  // With id, one layer's fields go straight under name, with no name.id or name.size. An unknown
  // id writes nothing.
  if (c.Has("id")) {
    CVarTag::CLayerInfo layer;
    if (!c.host.LayerInfo(c.Param("id"), layer)) StoreLayer(c, ".", layer);
    return;
  }
  std::vector<CVarTag::CLayerInfo> layers;
  c.host.AllLayers(layers);
  // With style=map each layer is keyed by its dotted id, so id a.b gives name.a.b.left. Otherwise
  // layers are keyed by position, as in name.0.left.
  c.SetInt(".size", static_cast<int32_t>(layers.size()));
  bool byId = c.Param("style") == "map";
  for (std::size_t k = 0; k < layers.size(); ++k) {
    std::string prefix = std::string(".").append(byId ? layers[k].id : std::to_string(k)).append(".");
    c.SetString(prefix + "id", layers[k].id);
    StoreLayer(c, prefix, layers[k]);
  }
}

void VarSoundInfo(const CVarCall& c) {
  std::vector<CVarTag::CSoundInfo> channels;
  c.host.SoundChannels(channels);
  // The first channel with exactly that id wins. An unknown id writes only name.playing = 0.
  if (c.Has("id")) {
    const std::string& id = c.Param("id");
    for (const CVarTag::CSoundInfo& s : channels) {
      if (s.id != id) continue;
      c.SetInt(".playing", s.playing ? 1 : 0);
      c.SetInt(".gain", s.gain);
      return;
    }
    c.SetInt(".playing", 0);
    return;
  }
  // Without id, name.playing reports the background music, not any effect channel.
  c.SetInt(".playing", c.host.BgmPlaying() ? 1 : 0);
  c.SetInt(".size", static_cast<int32_t>(channels.size()));
  for (std::size_t k = 0; k < channels.size(); ++k) {
    std::string prefix = std::string(".").append(std::to_string(k)) + ".";
    c.SetString(prefix + "id", channels[k].id);
    c.SetInt(prefix + "playing", channels[k].playing ? 1 : 0);
    c.SetInt(prefix + "gain", channels[k].gain);
  }
}

// Vertical faces ("@" names) only when vertical is on, the others only
// when it is off.
void VarGetFont(const CVarCall& c) {
  bool vertical = c.Flag("vertical");
  std::vector<std::string> names;
  for (std::string& face : c.host.FontFamilies(c.Flag("monospace")))
    if ((!face.empty() && face[0] == '@') == vertical) names.push_back(std::move(face));
  StoreArray(c, names);
}

} // namespace orvanta
