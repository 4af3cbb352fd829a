// One executable unit of a script: a tag, a run of text ("print") or a
// click wait ("@"), with its parameters and the line it ended on.
#pragma once

#include "app/ScriptCharset.h"
#include "file/Serializer.h"
#include "script/ParameterList.h"

#include <string>

namespace orvanta {

class CScriptBlock : public ISerializable {
public:
  // Keys compare byte-wise.
  using Parameters = CParameterList;

  CScriptBlock() = default;
  explicit CScriptBlock(std::string cmd) : command(std::move(cmd)) {}
  CScriptBlock(std::string cmd, std::string key, std::string value)
      : command(std::move(cmd)) { parameters.emplace(std::move(key), std::move(value)); }
  CScriptBlock(std::string cmd, int ln) : command(std::move(cmd)), line(ln) {}
  CScriptBlock(std::string cmd, std::string key, std::string value, int ln)
      : CScriptBlock(std::move(cmd), std::move(key), std::move(value)) { line = ln; }
  CScriptBlock(std::string cmd, Parameters params, int ln)
      : command(std::move(cmd)), parameters(std::move(params)), line(ln) {}

  void Save(CSerializer& out) const override;
  void Load(CSerializer& in) override;

  // file(line): [command key="value" ...] message
  std::string ToDiagnostic(const std::string& file, const std::string& message) const;
  // command,key,value,... with every ',' and '\\' of a value escaped by a
  // backslash; bytes inside multi-byte characters of cs are left alone.
  std::string ToCommaList(ScriptCharset cs = ShiftJis) const;

  std::string command;   // tag name, "print", "@" or an internal command
  Parameters parameters;
  int line = 0;          // 1-based line the block ended on; 0 if invented
};

} // namespace orvanta
