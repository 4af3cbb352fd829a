/*
 * Runs a var tag: a block with a data parameter stores data as the string variable called by its
 * name parameter; otherwise the system parameter picks one handler from a fixed table, called with
 * a CVarCall built from the block and host. CVarCall looks up parameters, giving an empty string
 * when missing, reads flags and integers, and logs errors tagged with the current file and the
 * block's line. The host supplies the variables, charset and log, with default clock and font-list
 * lookups.
 */
#include "script/VarTag.h"

#include "platform/FontList.h"
#include "script/VarTagCall.h"
#include "util/LocalText.h"

#include <cstdint>
#include <ctime>

namespace orvanta {

namespace {

// Keys made once: the parameter map takes std::string keys.
const std::string kName = "name", kSystem = "system";

const std::string& NameOf(const CScriptBlock& block) {
  // A missing name yields this static empty string, whose reference stays valid.
  static const std::string none;
  auto it = block.parameters.find(kName);
  return it != block.parameters.end() ? it->second : none;
}

struct CFunction {
  const char* name;
  void (*run)(const CVarCall&);
};

// Matched in this order, exactly.
const CFunction kFunctions[] = {
  {"var_exist", VarExist},
  {"delete", VarDelete},
  {"array", VarArray},
  {"random", VarRandom},
  {"length", VarLength},
  {"find", VarFind},
  {"substr", VarSubstr},
  {"implode", VarImplode},
  {"explode", VarExplode},
  {"convert_encoding", VarConvertEncoding},
  {"to_utf8", VarToUtf8},
  {"to_sjis", VarToSjis},
  {"character_reference_to_utf8", VarCharacterReference},
  {"url_encode", VarUrlEncode},
  {"url_decode", VarUrlDecode},
  {"base64_encode", VarBase64Encode},
  {"hmac_sha1_base64", VarHmacSha1Base64},
  {"date", VarDate},
  {"unixtime", VarUnixTime},
  {"os", VarOs},
  {"screen_width", VarScreenWidth},
  {"screen_height", VarScreenHeight},
  {"fullscreen", VarFullScreen},
  {"get_message_layer_width", VarMessageLayerWidth},
  {"get_message_layer_height", VarMessageLayerHeight},
  {"get_message_tags", VarMessageTags},
  {"get_backlog_size", VarBacklogSize},
  {"get_backlog_tags", VarBacklogTags},
  {"get_layer_info", VarLayerInfo},
  {"get_sound_info", VarSoundInfo},
  {"file_exist", VarFileExist},
  {"file_update_time", VarFileUpdateTime},
  {"file_crc", VarFileCrc},
  {"get_font", VarGetFont},
};

} // namespace

int32_t ParseDecimal(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  int64_t v = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
    if (v <= INT32_MAX) v = v * 10 + (s[i] - '0');
  if (negative) v = -v;
  // Results saturate: "99999999999" gives INT32_MAX, and "-2147483648" builds 2147483648, negates
  // to exactly INT32_MIN and returns it.
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

CVarCall::CVarCall(const CScriptBlock& block, CVarTag::IHost& h)
    : host(h), vars(h.Variables()), name(NameOf(block)), m_block(block) {}

const std::string& CVarCall::Param(const std::string& key) const {
  static const std::string none;
  auto it = m_block.parameters.find(key);
  return it != m_block.parameters.end() ? it->second : none;
}

bool CVarCall::Flag(const std::string& key) const {
  auto it = m_block.parameters.find(key);
  // Any present value but exactly "0" is true, including an empty one and "00".
  return it != m_block.parameters.end() && it->second != "0";
}

int32_t CVarCall::Int(const std::string& key) const { return ParseDecimal(Param(key)); }

void CVarCall::Error(std::string_view utf8) const {
  // Logged at level 1 as file(line): message, the message converted from UTF-8 to the host's
  // charset.
  host.Log(1, host.CurrentFile() + "(" + std::to_string(m_block.line) + "): " +
                  LocalText(utf8, host.Charset()));
}

// Seconds since the epoch from std::time.
int64_t CVarTag::IHost::Now() const { return static_cast<int64_t>(std::time(nullptr)); }

std::vector<std::string> CVarTag::IHost::FontFamilies(bool monospace) const {
  return ListFontFamilies(monospace);
}

void CVarTag::Execute(const CScriptBlock& block, IHost& host) {
  // The data form in one pass over the few parameters a var tag has.
  static const std::string none;
  const std::string* name = &none;
  const std::string* data = nullptr;
  for (const auto& [key, value] : block.parameters) {
    if (key == std::string_view("data"))
      data = &value;
    else if (key == std::string_view("name"))
      name = &value;
  }
  // The data form wins: a block with both data and system only assigns.
  if (data) {
    host.Variables().SetString(*name, *data);
    return;
  }
  CVarCall call(block, host);
  const std::string& system = call.Param(kSystem);
  // The first exact match runs; an unknown or missing system does nothing and logs nothing.
  for (const CFunction& f : kFunctions) {
    if (system == f.name) {
      f.run(call);
      return;
    }
  }
}

} // namespace orvanta
