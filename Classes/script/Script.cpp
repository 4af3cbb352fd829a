/*
 * Stores a parsed script compactly and rebuilds its blocks on demand. AddBlock interns command and
 * key names into one id space and keeps each value as an offset into the source, or into an arena
 * when the value is not found there; each block's parameters are kept as a run in key order.
 * Materialise turns a block back into a CScriptBlock and puts the jump target set by SetTarget at
 * its sorted place; Evaluate maps a position in that layout back to a stored parameter. '$' values
 * are compiled on their first evaluation into one shared code vector, reused for identical texts,
 * and all dropped when the store's quote set or charset changes.
 */
#include "script/Script.h"

#include "script/Compute.h"
#include "script/Expression.h"

#include <algorithm>
#include <charconv>
#include <functional>

namespace orvanta {

// m_targetKey is initialised after the name tables, so the index parameter is interned first and
// gets id 0.
CScript::CScript() : m_targetKey(Intern(kIndexParameter)) {}
CScript::~CScript() = default;

void CScript::KeepSource(std::string text) {
  m_owned = std::move(text);
  m_source = m_owned;
}

void CScript::Reserve(std::size_t blocks, std::size_t params) {
  m_blocks.reserve(blocks);
  m_params.reserve(params);
}

uint32_t CScript::InternNew(std::string_view name, SRecent& recent) {
  auto it = m_ids.find(name);
  if (it == m_ids.end()) {
    auto id = static_cast<uint32_t>(m_names.size());
    // The deque never moves its strings, so the view used as the m_ids key stays valid.
    // m_beforeTarget records, for each id, whether the name sorts byte-wise before the index
    // parameter.
    it = m_ids.emplace(m_names.emplace_back(name), id).first;
    m_beforeTarget.push_back(name < kIndexParameter);
  }
  // The recent slot now points at the stored copy, not at the caller's text.
  recent = {it->first.data(), static_cast<uint32_t>(name.size()), it->second};
  return it->second;
}

CScript::SParam CScript::Keep(uint32_t key, std::string_view value, const char* from,
                              const char* to) {
  // std::less gives a total order even for pointers into unrelated arrays, which plain < does not
  // guarantee.
  std::less<const char*> before;
  const char* begin = m_source.data();
  const char* end = begin + m_source.size();
  // An empty value takes no arena space.
  if (value.empty()) return {key, 0, 0};
  // A view of the source is kept where it is.
  if (!before(value.data(), begin) && !before(end, value.data() + value.size()) &&
      before(value.data(), end))
    return {key, static_cast<uint32_t>(value.data() - begin), static_cast<uint32_t>(value.size())};
  // A value built elsewhere may still occur verbatim in the block's source range [from, to); if
  // so, its first occurrence there is used.
  if (from && !before(from, begin) && !before(to, from) && !before(end, to)) {
    std::size_t at = std::string_view(from, static_cast<std::size_t>(to - from)).find(value);
    if (at != std::string_view::npos)
      return {key, static_cast<uint32_t>(from + at - begin), static_cast<uint32_t>(value.size())};
  }
  auto offset = static_cast<uint32_t>(m_arena.size());
  m_arena.append(value);
  // The top bit marks the offset as an arena offset for Value.
  return {key, offset | kArena, static_cast<uint32_t>(value.size())};
}

void CScript::AddBlock(std::string_view command, const CParameterList& params, int line,
                       const char* from, const char* to) {
  m_blocks.push_back({Intern(command), static_cast<uint32_t>(m_params.size()), line, -1});
  // CParameterList iterates in key order, so each run of parameters is sorted, which
  // TargetPosition relies on.
  for (const auto& [key, value] : params) m_params.push_back(Keep(Intern(key), value, from, to));
}

void CScript::AddBlock(std::string_view command, std::span<const ParameterView> params, int line,
                       const char* from, const char* to) {
  m_blocks.push_back({Intern(command), static_cast<uint32_t>(m_params.size()), line, -1});
  for (const auto& [key, value] : params) m_params.push_back(Keep(Intern(key), value, from, to));
}

void CScript::AddBlock(std::string_view command, std::string_view key, std::string_view value,
                       int line, const char* from, const char* to) {
  m_blocks.push_back({Intern(command), static_cast<uint32_t>(m_params.size()), line, -1});
  m_params.push_back(Keep(Intern(key), value, from, to));
}

std::size_t CScript::TargetPosition(std::size_t i, bool& replaces) const {
  // Because the run is sorted, the first key that does not sort before the index parameter marks
  // where the target belongs. Keys "a" and "b" both sort after the leading 0x0B byte, so pos is 0
  // and replaces is false.
  std::size_t first = m_blocks[i].params, pos = 0;
  for (std::size_t p = first; p < ParamEnd(i); ++p, ++pos) {
    if (m_beforeTarget[m_params[p].key]) continue;
    replaces = m_params[p].key == m_targetKey;
    return pos;
  }
  replaces = false;
  // When every key sorts before the index parameter, the target goes at the end.
  return pos;
}

namespace {

// s = v; texts that already match, as the command and keys of the block
// before often do, are compared in place instead of copied.
void Assign(std::string& s, std::string_view v) {
  if (s.size() == v.size()) {
    std::size_t k = 0;
    while (k < v.size() && s[k] == v[k]) ++k;
    if (k == v.size()) return;
  }
  s.assign(v);
}

} // namespace

void CScript::Materialise(std::size_t i, CScriptBlock& out) const {
  const SBlock& b = m_blocks[i];
  Assign(out.command, m_names[b.command]);
  out.line = b.line;
  std::size_t first = b.params, n = ParamEnd(i) - first;
  bool replaces = false;
  // Without a target, at is n, which the loop never reaches.
  std::size_t at = b.target >= 0 ? TargetPosition(i, replaces) : n;
  out.parameters.Resize(b.target >= 0 && !replaces ? n + 1 : n);
  std::size_t pos = 0;
  for (std::size_t p = first; p < first + n; ++p, ++pos) {
    // One slot is left free for an added target: with n = 2 and at = 0, the stored parameters land
    // at 1 and 2 and the target at 0. When the target replaces a parameter, that parameter is
    // still written at at and is then overwritten below.
    if (pos == at && !replaces) ++pos;
    auto& [key, value] = out.parameters.At(pos);
    Assign(key, m_names[m_params[p].key]);
    Assign(value, Value(m_params[p]));
  }
  if (b.target >= 0) {
    char digits[16];
    // 16 bytes hold any int32 in decimal, sign included.
    auto end = std::to_chars(digits, digits + sizeof digits, b.target).ptr;
    auto& [key, value] = out.parameters.At(at);
    key.assign(kIndexParameter);
    value.assign(digits, end);
  }
}

void CScript::Evaluate(std::size_t i, std::size_t pos, CCompute& store, std::string& out) const {
  std::size_t p = m_blocks[i].params + pos;
  if (m_blocks[i].target >= 0) {
    bool replaces = false;
    std::size_t at = TargetPosition(i, replaces);
    // Positions past an added target are one higher in the materialised layout than in storage, so
    // they step back by one.
    if (!replaces && pos > at) --p;
  }
  std::string_view value = Value(m_params[p]);
  std::size_t count = 0;
  while (count < value.size() && value[count] == '$') ++count;
  if (count == 0) return void(out.assign(value));
  // A change in quote set or charset drops every compiled run and the text cache, so each
  // parameter recompiles on its next use.
  if (!m_codeAt.empty() &&
      (m_codeQuotes != store.Quotes() || m_codeCharset != store.GetCharset())) {
    m_codeAt.clear();
    m_code.clear();
    for (SCompiled& c : m_compiled) c = {};
  }
  if (m_codeAt.empty()) {
    m_codeAt.resize(m_params.size());
    m_codeQuotes = store.Quotes();
    m_codeCharset = store.GetCharset();
  }
  // 0 means not yet compiled, so stored positions are 1 + the start of the run.
  if (m_codeAt[p] == 0) {
    std::string_view text = value.substr(count);
    std::size_t slot = 0;
    if (!text.empty())
      slot = (text.size() * 31 + static_cast<unsigned char>(text.back()) * 7 +
              static_cast<unsigned char>(text[text.size() / 2])) % std::size(m_compiled);
    SCompiled& recent = m_compiled[slot];
    if (recent.at != 0 && recent.text.size() == text.size() &&
        std::equal(text.begin(), text.end(), recent.text.begin())) {
      m_codeAt[p] = recent.at;
    } else {
      // Compiled where it stays for the next texts; the words are copied.
      thread_local CExpression compiler;
      // One compiler per thread is reused; its words are copied out so that the next compile can
      // overwrite them.
      compiler.Compile(text, m_codeQuotes, m_codeCharset);
      std::span<const uint32_t> words = compiler.Program();
      m_codeAt[p] = static_cast<uint32_t>(m_code.size()) + 1;
      m_code.insert(m_code.end(), words.begin(), words.end());
      recent = {text, m_codeAt[p]};
    }
  }
  CExpression::Run(m_code.data() + m_codeAt[p] - 1, store, out);
  // Each further '$' evaluates the text the previous level gave.
  for (std::size_t k = 1; k < count; ++k) out = store.Evaluate(out);
}

} // namespace orvanta
