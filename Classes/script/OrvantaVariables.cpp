// The engine's variable store.
#include "script/OrvantaVariables.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <set>
#include <string_view>
#include <vector>

namespace orvanta {

// Only the innermost local scope is searched, and through the base-class lookup, so that scope's
// own override is not used. The global store is searched next. Outer local scopes are never
// consulted.
CVariant* COrvantaVariables::Find(const std::string& name) {
  if (!m_scopes.empty())
    if (CVariant* v = m_scopes.back()->CVariables::Find(name)) return v;
  return CVariables::Find(name);
}

CVariant* COrvantaVariables::FindName(std::string_view name) {
  if (!m_scopes.empty())
    if (CVariant* v = m_scopes.back()->CVariables::FindName(name)) return v;
  return CVariables::FindName(name);
}

// A missing name reads as 0 here and as empty text in GetString, so a caller cannot tell a missing
// variable from zero or empty.
int32_t COrvantaVariables::GetInt(const std::string& name) {
  const CVariant* v = Find(name);
  return v ? v->GetInt() : 0;
}

std::string COrvantaVariables::GetString(const std::string& name) {
  const CVariant* v = Find(name);
  return v ? v->GetString() : std::string();
}

static bool IsGlobalName(const std::string& name) { return name.starts_with("g."); }

// The global store's entry for name, created (integer 0) when missing;
// created tells which.
static CVariant& Entry(CVariables::Map& vars, const std::string& name, bool& created) {
  auto [it, inserted] = vars.try_emplace(name);
  created = inserted;
  return it->second;
}

void COrvantaVariables::SetInt(const std::string& name, int32_t value) {
  bool created;
  CVariant& v = Entry(m_vars, name, created);
  // A value held as a string is compared as text against the integer's decimal form, so
  // SetInt(name, 12) on a value holding "12" returns early and the value stays a string. A newly
  // created entry always goes on to be written, so creating a "g." name marks the store dirty even
  // when the value is 0.
  if (!created && (v.IsString() ? v.GetString() == IntToString(value) : v.GetInt() == value))
    return;
  // Only a write that creates or changes a "g." name sets the flag; nothing here clears it, which
  // is left to SetGlobalDirty.
  if (IsGlobalName(name)) m_globalDirty = true;
  v.SetInt(value);
}

void COrvantaVariables::SetString(const std::string& name, const std::string& value) {
  bool created;
  CVariant& v = Entry(m_vars, name, created);
  // The comparison is by text, so SetString(name, "5") on a value holding the integer 5 changes
  // nothing and the value stays an integer.
  if (!created && v.GetString() == value) return;
  if (IsGlobalName(name)) m_globalDirty = true;
  v.AssignString(value);
}

void COrvantaVariables::PushLocalScope() {
  // The scope starts empty and takes this store's charset; m_scopes owns it until PopLocalScope
  // destroys it.
  auto scope = std::make_unique<COrvantaVariables>();
  scope->SetCharset(GetCharset());
  m_scopes.push_back(std::move(scope));
}

void COrvantaVariables::PopLocalScope() {
  // Popping with no scopes open does nothing.
  if (!m_scopes.empty()) m_scopes.pop_back();
}

COrvantaVariables* COrvantaVariables::GetLocalScope() {
  return m_scopes.empty() ? nullptr : m_scopes.back().get();
}

void COrvantaVariables::CopyAllAsText(std::map<std::string, std::string>& out) const {
  // Local scopes are not included; every value comes out as its GetString gives it.
  for (const auto& [name, value] : m_vars) out[name] = value.GetString();
}

using TextMap = std::map<std::string, std::string>;
// A text map's bytes, built without copying names or values: entries in
// name order.
using TextEntries = std::vector<std::pair<std::string_view, std::string_view>>;

// The first 8 bytes of a name as a big-endian number (zeros past its end):
// names whose keys differ compare as their keys do.
static uint64_t NameKey(const std::string& name) {
  // Each byte shifts the key left by 8, so byte 0 ends up in the top byte: "ab" gives 0x6162
  // followed by six zero bytes.
  uint64_t key = 0;
  for (std::size_t i = 0; i < 8; ++i)
    key = key << 8 | (i < name.size() ? static_cast<unsigned char>(name[i]) : 0u);
  return key;
}

template <class Keep>
static void WriteTextMap(CSerializer& out, uint32_t id, const CVariables::Map& vars, Keep keep) {
  // Each entry is paired with its key and a pointer to the map entry, so no name or value is
  // copied while sorting.
  std::vector<std::pair<uint64_t, const CVariables::Map::value_type*>> kept;
  for (const auto& entry : vars)
    if (keep(entry.first)) kept.emplace_back(NameKey(entry.first), &entry);
  // Keys order the first 8 bytes as unsigned bytes, with a shorter name before a longer one
  // sharing its start. Equal keys fall back to a full string compare, so the result is byte-wise
  // name order with most comparisons done on integers.
  std::sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first < b.first : a.second->first < b.second->first;
  });
  TextEntries entries;
  entries.reserve(kept.size());
  for (const auto& [key, entry] : kept) entries.emplace_back(entry->first, entry->second.GetString());
  out.WriteContainer(id, entries);
}

void COrvantaVariables::SavePrefixed(CSerializer& out, const std::string& prefix,
                                     uint32_t id) const {
  WriteTextMap(out, id, m_vars, [&](const std::string& name) { return name.starts_with(prefix); });
}

void COrvantaVariables::LoadPrefixed(CSerializer& in, uint32_t id) {
  TextMap map;
  // A nonzero result from ReadContainer ends the load and leaves the store unchanged.
  if (in.ReadContainer(id, map)) return;
  // Entries are set through the base class, so the override's unchanged-value check and the dirty
  // flag are both bypassed.
  for (const auto& [name, value] : map) CVariables::SetString(name, value);
}

static bool IsSlotName(const std::string& name) {
  return !name.starts_with("g.") && !name.starts_with("s.") && !name.starts_with("t.");
}

void COrvantaVariables::Save(CSerializer& out) const {
  std::set<uint8_t> quotes;
  // Every byte value is tested, so the saved set holds each byte that IsQuote accepts.
  for (unsigned c = 0; c < 256; ++c)
    if (IsQuote(static_cast<unsigned char>(c))) quotes.insert(static_cast<uint8_t>(c));
  out.WriteContainer(1, quotes);
  WriteTextMap(out, 2, m_vars, IsSlotName);
  // The deque is written front to back, which puts the outermost scope first.
  out.WriteContainer(3, m_scopes);
}

void COrvantaVariables::Load(CSerializer& in) {
  std::set<uint8_t> quotes;
  // Each field is applied only when its read returns false; a missing field leaves the current
  // quotes or variables as they are.
  if (!in.ReadContainer(1, quotes)) {
    std::bitset<256> q;
    for (uint8_t c : quotes) q.set(c);
    SetQuotes(q);
  }
  TextMap map;
  if (!in.ReadContainer(2, map)) {
    Erase(std::string());
    for (const auto& [name, value] : map) CVariables::SetString(name, value);
  }
  in.ReadContainer(3, m_scopes);
  // Loaded scopes take this store's charset, as PushLocalScope gives new ones.
  for (auto& scope : m_scopes) scope->SetCharset(GetCharset());
}

void COrvantaVariables::SetEngineDefaults() {
  SetInt("s.bgmvol", 1000);
  SetInt("s.sevol", 1000);
  SetInt("s.automodewait", 1000);
}

// Every name set here starts with "s.", so these writes never set the dirty flag, and a value
// already held is left as it is.
void COrvantaVariables::SetEngineVariables(const CEngineInfo& info) {
  SetInt("s.opengles2capable", info.openGles2Capable ? 1 : 0);
  SetInt("s.engineversion", 1608);
  SetInt("s.minimumsupportversion", 1103);
  SetInt("s.savedataversion", 1000);
  SetString("s.datapath", info.dataPath);
  SetString("s.savepath", info.savePath);
  SetString("s.copyright", "Orvanta visual novel engine. Copyright (c) the Orvanta developers.");
  SetInt("s.status.automode", 0);
  SetInt("s.status.commandskip", 0);
  SetInt("s.status.controlskip", 0);
  SetInt("s.status.alreadyread", 0);
  // __DATE__ and __TIME__ are those of the compilation of this file.
  SetString("s.builddate", BuildDate(__DATE__, __TIME__));
}

// date is "Mmm dd yyyy" (day padded with a blank), time "hh:mm:ss".
std::string BuildDate(const char* date, const char* time) {
  static const char kMonths[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
  static const char kDays[] = "SunMonTueWedThuFriSat";
  char mon[4] = {};
  int day = 0, year = 0;
  // %3s reads at most three bytes into mon, whose fourth byte stays the terminator; if any of the
  // three fields is missing, the result is empty.
  if (std::sscanf(date, "%3s %d %d", mon, &day, &year) != 3) return std::string();
  const char* m = std::strstr(kMonths, mon);
  // The match must start on a three-byte boundary, so a hit that straddles two month names is
  // rejected; a hit at offset 9 gives month 9 / 3 + 1 = 4.
  if (!m || (m - kMonths) % 3) return std::string();
  using namespace std::chrono;
  year_month_day ymd{std::chrono::year{year}, month{static_cast<unsigned>((m - kMonths) / 3 + 1)},
                     std::chrono::day{static_cast<unsigned>(day)}};
  // c_encoding counts from 0 for Sunday, matching the order of kDays, so wd * 3 indexes the day's
  // abbreviation.
  unsigned wd = weekday{sys_days{ymd}}.c_encoding();
  char out[32];
  // %.3s takes one day name, %.8s the "hh:mm:ss" part, and %2d pads a one-digit day with a blank.
  std::snprintf(out, sizeof out, "%.3s %s %2d %.8s %d", kDays + wd * 3, mon, day, time, year);
  return out;
}

} // namespace orvanta
