// A host for the var tag with a fixed clock, scripted random outputs and
// a recorded log; the engine queries answer from plain fields.
#pragma once

#include "script/VarTag.h"

#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace orvanta {

class FakeHost : public CVarTag::IHost {
public:
  // The store uses Shift_JIS, matching the charset field's default.
  FakeHost() { vars.SetCharset(ShiftJis); }

  COrvantaVariables& Variables() override { return vars; }
  uint32_t Random() override {
    // Scripted values come out in order; once the queue is empty every call returns 0.
    uint32_t r = randoms.empty() ? 0 : randoms.front();
    if (!randoms.empty()) randoms.pop_front();
    return r;
  }
  ScriptCharset Charset() const override { return charset; }
  const std::string& CurrentFile() const override { return file; }
  void Log(int level, const std::string& text) override { log.emplace_back(level, text); }
  int64_t Now() const override { return now; }

  bool MessageLayerTags(const std::string& id, bool allfont,
                        std::vector<std::string>& records) const override {
    // A true result means no such layer, and records are left untouched.
    if (id != messageLayer) return true;
    // With allfont a font record is placed ahead of the layer's own tags.
    if (allfont) records.push_back("font,size,24");
    records.insert(records.end(), messageTags.begin(), messageTags.end());
    return false;
  }
  int BacklogSize() const override { return static_cast<int>(backlog.size()); }
  bool BacklogTags(int page, bool, std::vector<std::string>& records) const override {
    // Calling with a negative page would turn it into a huge size_t, so the tag must check pages
    // against BacklogSize first.
    records = backlog.at(static_cast<std::size_t>(page)); // throws if asked out of range
    return false;
  }
  bool LayerInfo(const std::string& id, CVarTag::CLayerInfo& out) const override {
    for (const auto& l : layers)
      if (l.id == id) return out = l, false;
    return true;
  }
  void AllLayers(std::vector<CVarTag::CLayerInfo>& out) const override { out = layers; }
  bool BgmPlaying() const override { return bgm; }
  void SoundChannels(std::vector<CVarTag::CSoundInfo>& out) const override { out = sounds; }
  std::vector<std::string> FontFamilies(bool monospace) const override {
    return monospace ? monoFonts : fonts;
  }

  // Runs one var block built from key/value pairs.
  void Run(std::vector<std::pair<std::string, std::string>> params, int line = 7) {
    // The block is named "var" and runs at once through CVarTag::Execute against this host.
    CScriptBlock block("var", {params.begin(), params.end()}, line);
    CVarTag::Execute(block, *this);
  }
  std::string Str(const std::string& name) { return vars.GetString(name); }
  int Int(const std::string& name) { return vars.GetInt(name); }
  bool Exists(const std::string& name) { return vars.Find(name) != nullptr; }

  COrvantaVariables vars;
  std::deque<uint32_t> randoms;
  ScriptCharset charset = ShiftJis;
  std::string file = "main.iet";
  std::vector<std::pair<int, std::string>> log;
  int64_t now = 1704423845; // 2024-01-05 03:04:05 UTC

  std::string messageLayer;
  std::vector<std::string> messageTags;
  std::vector<std::vector<std::string>> backlog;
  std::vector<CVarTag::CLayerInfo> layers;
  bool bgm = false;
  std::vector<CVarTag::CSoundInfo> sounds;
  std::vector<std::string> fonts, monoFonts;
};

} // namespace orvanta
