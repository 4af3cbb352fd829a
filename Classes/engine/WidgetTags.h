// The widget family: text from the player. Tags: ime (typing into the
// current message layer, or type=field a text field over the screen; the
// interpreter waits in state 4) and dialog (a modal dialog; state 9).
//
// While typing or while the dialog is shown the key configuration is
// captured, so that typed keys trigger no role. The engine holds one input
// and one text field slot; a new ime replaces their objects, and the end of
// an input empties them through the deferred calls, because the objects
// are still inside their own message handling then.
#pragma once

#include "engine/EngineCore.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace orvanta {

class CDialog;
class COrvanta;
class CStage;
class CWindow;
class IIme;
class ITextField;

class CWidgetTags {
public:
  explicit CWidgetTags(COrvanta& engine);
  ~CWidgetTags();
  CWidgetTags(const CWidgetTags&) = delete;
  CWidgetTags& operator=(const CWidgetTags&) = delete;

  // The main window: widgets listen to its messages and the dialog is
  // centred on it. Null (the default) makes the dialog fail.
  void SetWindow(CWindow* window) { m_window = window; }

  IIme* Ime() { return m_ime.get(); }
  ITextField* Field() { return m_field.get(); }
  CDialog& Dialog() { return *m_dialog; }

  // Paints the field and the dialog over the frame the stage has just
  // shown, and shows them; true when anything was painted. RemoveOverlay
  // then puts the stage's frame back, so the next frame starts from it.
  bool DrawOverlay(CStage& stage);
  void RemoveOverlay(CStage& stage);

private:
  void TagIme(CScriptBlock& b, bool internal);
  void TagDialog(CScriptBlock& b, bool internal);
  // The end of an ime input: the slots emptied next frame, then EndWait.
  void OnInputEnd();
  void OnDialogEnd(bool ok, const std::string& text);
  void ReleaseCaptureLater();
  uint32_t Now() const;

  COrvanta& m_engine;
  CWindow* m_window = nullptr;
  std::unique_ptr<IIme> m_ime;
  std::unique_ptr<ITextField> m_field;
  std::unique_ptr<CDialog> m_dialog; // made with the engine, reused
  std::string m_dialogVar, m_dialogTextVar; // "" when absent
  int m_dialogSize = 0;                     // textfieldsize
  std::vector<uint8_t> m_saved;             // the frame under the overlay
};

} // namespace orvanta
