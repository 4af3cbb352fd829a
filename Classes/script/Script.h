// A parsed script as the engine keeps it: the source text, an arena for
// the bytes that are not verbatim in it, one small record per block and
// per parameter, the names of commands and keys interned once, and the
// label table. A block becomes a CScriptBlock value only when asked.
#pragma once

#include "script/ScriptBlock.h"

#include "app/ScriptCharset.h"

#include <bitset>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace orvanta {

class CCompute;

// Invented unconditional jump, and the parameter that holds a jump target
// (a block index in decimal). The leading 0x0B keeps scripts from
// writing either.
inline constexpr std::string_view kGotoCommand = "\vgoto";
inline constexpr std::string_view kIndexParameter = "\vindex";

class CScript {
public:
  using LabelTable = std::map<std::string, int>;

  CScript();
  ~CScript();
  // Views into the source and the names stay put: no copies, no moves.
  CScript(const CScript&) = delete;
  CScript& operator=(const CScript&) = delete;

  // The source: kept, or only viewed (the caller keeps it alive).
  void KeepSource(std::string text);
  void ViewSource(std::string_view text) { m_source = text; }
  std::string_view Source() const { return m_source; }

  // Building, in block order. Values found verbatim in [from, to) of the
  // source are viewed there; the others are copied into the arena.
  void Reserve(std::size_t blocks, std::size_t params);
  void AddBlock(std::string_view command, const CParameterList& params, int line,
                const char* from = nullptr, const char* to = nullptr);
  // params sorted by key, without duplicates.
  void AddBlock(std::string_view command, std::span<const ParameterView> params, int line,
                const char* from = nullptr, const char* to = nullptr);
  // A block with one parameter.
  void AddBlock(std::string_view command, std::string_view key, std::string_view value,
                int line, const char* from = nullptr, const char* to = nullptr);
  // Gives block i a jump target: the internal index parameter, in decimal.
  void SetTarget(std::size_t i, int target) { m_blocks[i].target = target; }
  LabelTable& Labels() { return m_labels; }

  std::size_t size() const { return m_blocks.size(); }
  // Block i as a value.
  CScriptBlock operator[](std::size_t i) const {
    CScriptBlock b;
    Materialise(i, b);
    return b;
  }
  // Writes block i into out, reusing the strings out already holds.
  void Materialise(std::size_t i, CScriptBlock& out) const;
  int Line(std::size_t i) const { return m_blocks[i].line; }
  // Commands and keys share one id space of NameCount names.
  uint32_t CommandId(std::size_t i) const { return m_blocks[i].command; }
  const std::string& Name(uint32_t id) const { return m_names[id]; }
  std::size_t NameCount() const { return m_names.size(); }
  const LabelTable& Labels() const { return m_labels; }
  // EvaluateParameter(store, value) into out for the value at position
  // pos of block i as Materialise writes it, through code compiled at its
  // first use and kept.
  void Evaluate(std::size_t i, std::size_t pos, CCompute& store, std::string& out) const;

private:
  static constexpr uint32_t kArena = 0x80000000u; // offset bit: in the arena (scripts are < 2 GB)
  struct SBlock {
    uint32_t command;
    uint32_t params;  // first parameter; the next block's first ends the run
    int32_t line;
    int32_t target;   // -1: none
  };
  struct SParam {
    uint32_t key;
    uint32_t offset;  // into the source, or the arena with kArena
    uint32_t size;
  };

  struct SRecent {
    const char* name = nullptr;     // into m_names
    uint32_t size = 0;
    uint32_t id = 0;
  };
  // The id of name, added when new; the recent names are found inline.
  uint32_t Intern(std::string_view name) {
    std::size_t slot = 0;
    if (!name.empty()) {
      uint32_t k = static_cast<uint32_t>(name.size()) |
                   static_cast<uint32_t>(static_cast<unsigned char>(name[0])) << 8 |
                   static_cast<uint32_t>(static_cast<unsigned char>(name.back())) << 16;
      slot = (k * 0x9E3779B1u) >> 24;
    }
    SRecent& recent = m_recent[slot];
    if (recent.name && recent.size == name.size()) {
      std::size_t i = 0;
      while (i < name.size() && recent.name[i] == name[i]) ++i;
      if (i == name.size()) return recent.id;
    }
    return InternNew(name, recent);
  }
  uint32_t InternNew(std::string_view name, SRecent& recent);
  SParam Keep(uint32_t key, std::string_view value, const char* from, const char* to);
  std::string_view Value(const SParam& p) const {
    const char* base = p.offset & kArena ? m_arena.data() : m_source.data();
    return {base + (p.offset & ~kArena), p.size};
  }
  std::size_t ParamEnd(std::size_t i) const {
    return i + 1 < m_blocks.size() ? m_blocks[i + 1].params : m_params.size();
  }
  // Where the target parameter of block i stands among its parameters, and
  // whether it takes the place of a parameter of that name.
  std::size_t TargetPosition(std::size_t i, bool& replaces) const;

  std::string m_owned;
  std::string_view m_source;
  std::string m_arena;
  std::vector<SBlock> m_blocks;
  std::vector<SParam> m_params;
  std::deque<std::string> m_names;  // a deque: the views of m_ids point into it
  std::vector<bool> m_beforeTarget; // by name: sorts before the target parameter
  std::unordered_map<std::string_view, uint32_t> m_ids;
  SRecent m_recent[256];            // recent names by a cheap hash: most hit
  uint32_t m_targetKey;             // id of the internal index parameter
  LabelTable m_labels;
  // The compiled '$' values, one run of words each, for one quote set
  // and charset (dropped when the store's differ); by parameter, 1 + where
  // its run starts, 0 before its first use.
  mutable std::vector<uint32_t> m_code;
  mutable std::vector<uint32_t> m_codeAt;
  mutable std::bitset<256> m_codeQuotes;
  mutable ScriptCharset m_codeCharset = ShiftJis;
  // Texts compiled lately by a cheap hash, with their m_codeAt: scripts
  // repeat their expressions, which then share one run of words.
  struct SCompiled {
    std::string_view text;
    uint32_t at = 0;
  };
  mutable SCompiled m_compiled[64];
};

} // namespace orvanta
