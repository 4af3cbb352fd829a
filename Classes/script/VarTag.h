// The "var" tag: stores a text under a name, or with "system" runs one of
// the engine's functions (strings, arrays, encodings, digests, date, files,
// engine state queries) and stores its result under "name".
#pragma once

#include "app/ScriptCharset.h"
#include "script/OrvantaVariables.h"
#include "script/ScriptBlock.h"

#include <cstdint>
#include <string>
#include <vector>

namespace orvanta {

class CVarTag {
public:
  // One layer's properties as "get_layer_info" reports them.
  struct CLayerInfo {
    std::string id;      // full dotted id
    int left = 0, top = 0, width = 0, height = 0, alpha = 0;
    int xscale = 100, yscale = 100; // percent
    int rotate = 0;      // degrees
    int layermode = 0;   // blend-mode number
    bool visible = false;
  };
  // One sound-effect channel as "get_sound_info" reports it.
  struct CSoundInfo {
    std::string id;
    bool playing = false;
    int gain = 0;        // per mille
  };

  // What the tag needs from the engine. Queries about subsystems that may
  // be absent answer "none": zero sizes, no layers, no channels, and
  // "not found" (true) from the lookups that return bool.
  class IHost {
  public:
    virtual ~IHost() = default;
    virtual COrvantaVariables& Variables() = 0;
    virtual uint32_t Random() = 0;                 // one raw MT19937 output
    virtual ScriptCharset Charset() const = 0;
    virtual const std::string& CurrentFile() const = 0;
    // One finished line in the script charset, without indentation.
    virtual void Log(int level, const std::string& text) = 0;
    // Seconds since the epoch.
    virtual int64_t Now() const;

    virtual int ScreenWidth() const { return 0; }
    virtual int ScreenHeight() const { return 0; }
    virtual bool FullScreen() const { return false; }
    // Extent of the text laid out so far in the current message layer.
    virtual int MessageLayerWidth() const { return 0; }
    virtual int MessageLayerHeight() const { return 0; }
    // Tag records that re-create message layer id (font states first when
    // allfont); true when no such layer exists.
    virtual bool MessageLayerTags(const std::string& /*id*/, bool /*allfont*/,
                                  std::vector<std::string>& /*records*/) const { return true; }
    virtual int BacklogSize() const { return 0; }
    // Tag records of one backlog page; true when page is out of range.
    virtual bool BacklogTags(int /*page*/, bool /*allfont*/,
                             std::vector<std::string>& /*records*/) const { return true; }
    // The layer with this dotted id; true when there is none.
    virtual bool LayerInfo(const std::string& /*id*/, CLayerInfo& /*out*/) const { return true; }
    // Every layer below the root.
    virtual void AllLayers(std::vector<CLayerInfo>& /*out*/) const {}
    virtual bool BgmPlaying() const { return false; }
    // Sound-effect channels in the order of the channel map.
    virtual void SoundChannels(std::vector<CSoundInfo>& /*out*/) const {}
    // Installed Japanese outline font families, monospace ones only when
    // asked; the platform's list unless overridden.
    virtual std::vector<std::string> FontFamilies(bool monospace) const;
  };

  // Runs one "var" block; the parameters are already evaluated.
  static void Execute(const CScriptBlock& block, IHost& host);
};

} // namespace orvanta
