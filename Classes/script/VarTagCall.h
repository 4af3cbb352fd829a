// One run of the var tag: its parameters, the host and the target name,
// with the readers every system function shares. Internal to the tag.
#pragma once

#include "script/VarTag.h"

#include <string>
#include <string_view>

namespace orvanta {

class CVarCall {
public:
  CVarCall(const CScriptBlock& block, CVarTag::IHost& host);

  // The parameter's text; "" when absent.
  const std::string& Param(const std::string& key) const;
  bool Has(const std::string& key) const { return m_block.parameters.count(key) != 0; }
  // Present and not exactly "0".
  bool Flag(const std::string& key) const;
  // The parameter read like atoi: leading blanks, a sign, decimal digits.
  int32_t Int(const std::string& key) const;
  // Logs file(line): text at level 1, text given in UTF-8.
  void Error(std::string_view utf8) const;

  // Writes name + suffix through the store's write rules.
  void SetInt(const std::string& suffix, int32_t v) const { vars.SetInt(name + suffix, v); }
  void SetString(const std::string& suffix, const std::string& v) const {
    vars.SetString(name + suffix, v);
  }

  CVarTag::IHost& host;
  COrvantaVariables& vars;
  const std::string& name; // the target variable

private:
  const CScriptBlock& m_block;
};

// atoi on a text, saturating instead of overflowing.
int32_t ParseDecimal(std::string_view s);

// The system functions; each reads its own parameters.
void VarExist(const CVarCall& c);
void VarDelete(const CVarCall& c);
void VarArray(const CVarCall& c);
void VarRandom(const CVarCall& c);
void VarLength(const CVarCall& c);
void VarFind(const CVarCall& c);
void VarSubstr(const CVarCall& c);
void VarImplode(const CVarCall& c);
void VarExplode(const CVarCall& c);
void VarConvertEncoding(const CVarCall& c);
void VarToUtf8(const CVarCall& c);
void VarToSjis(const CVarCall& c);
void VarCharacterReference(const CVarCall& c);
void VarUrlEncode(const CVarCall& c);
void VarUrlDecode(const CVarCall& c);
void VarBase64Encode(const CVarCall& c);
void VarHmacSha1Base64(const CVarCall& c);
void VarDate(const CVarCall& c);
void VarUnixTime(const CVarCall& c);
void VarOs(const CVarCall& c);
void VarScreenWidth(const CVarCall& c);
void VarScreenHeight(const CVarCall& c);
void VarFullScreen(const CVarCall& c);
void VarMessageLayerWidth(const CVarCall& c);
void VarMessageLayerHeight(const CVarCall& c);
void VarMessageTags(const CVarCall& c);
void VarBacklogSize(const CVarCall& c);
void VarBacklogTags(const CVarCall& c);
void VarLayerInfo(const CVarCall& c);
void VarSoundInfo(const CVarCall& c);
void VarFileExist(const CVarCall& c);
void VarFileUpdateTime(const CVarCall& c);
void VarFileCrc(const CVarCall& c);
void VarGetFont(const CVarCall& c);

} // namespace orvanta
