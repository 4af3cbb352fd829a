// The logic of the tags keyconfig and mouse; the engine registers them in
// its tag table.
#pragma once

#include "app/ScriptCharset.h"
#include "input/Input.h"
#include "input/KeyConfig.h"
#include "script/ScriptBlock.h"

#include <functional>
#include <string>

namespace orvanta {

// Receives a finished log line in the script charset at a level.
using InputTagLog = std::function<void(int level, const std::string& line)>;

// [keyconfig role=N keys=a,b,...]: unbinds the role, then binds each key
// code of keys (a part that is not a number binds code 0). Without role it
// logs at level 1 and changes nothing. file names the current script.
void RunKeyConfigTag(CKeyConfig& config, const CScriptBlock& b, const std::string& file,
                     ScriptCharset cs, const InputTagLog& log);

// [mouse left=X top=Y]: moves the pointer to a stage position; without
// both parameters it does nothing.
void RunMouseTag(CInput& input, const CScriptBlock& b);

} // namespace orvanta
