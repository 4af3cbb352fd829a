// Saved forms of the caret and of the per-message-layer glyph records.
#include "engine/Orvanta.h"

namespace orvanta {

namespace {
enum : uint32_t {
  CaretState = 1, CaretPrevious = 2, CaretFile = 3, CaretIndex = 4,
  CaretDeadline = 5, CaretPending = 6, CaretGlyphSuppressed = 7, CaretStored = 8,
};
} // namespace

// Every member back to its start value.
void IEngineCore::CCaret::Reset(std::string f, int32_t i) {
  file = std::move(f);
  index = i;
  waitDeadline = 0;
  appearWait = vanishWait = soundWait = 0;
  waitedSound = 0;
  layerWait = 0;
  waitedLayer.clear();
  pending.clear();
  glyphSuppressed = 0;
  stored.command.clear();
  stored.parameters.clear();
  stored.line = 0;
  state = previous = STATUS_RUNNING;
}

// A timed or appear/vanish wait is not resumed after loading: it is saved
// as running. The states that other objects end (transitions, hiding,
// backlog, video, HTTP, dialogs) are saved as the state they interrupted.
void IEngineCore::CCaret::Save(CSerializer& out) const {
  int32_t s = state, p = previous;
  if (waitDeadline != 0 || appearWait || vanishWait) {
    s = STATUS_RUNNING;
    p = state;
  } else if (state == STATUS_TRANSITION || (state >= STATUS_HIDDEN && state <= STATUS_UNUSED)) {
    s = previous;
  }
  out.WriteInt(CaretState, s);
  out.WriteInt(CaretPrevious, p);
  out.WriteText(CaretFile, file);
  out.WriteInt(CaretIndex, index);
  out.WriteContainer(CaretPending, pending);
  out.WriteByte(CaretGlyphSuppressed, glyphSuppressed);
  out.WriteObject(CaretStored, stored);
}

void IEngineCore::CCaret::Load(CSerializer& in) {
  in.ReadInt(CaretState, state);
  in.ReadInt(CaretPrevious, previous);
  in.ReadText(CaretFile, file);
  in.ReadInt(CaretIndex, index);
  in.ReadInt(CaretDeadline, waitDeadline);
  in.ReadContainer(CaretPending, pending);
  in.ReadByte(CaretGlyphSuppressed, glyphSuppressed);
  in.ReadObject(CaretStored, stored);
}

void COrvanta::CGlyphInfo::Save(CSerializer& out) const {
  out.WriteByte(1, homing);
  out.WriteByte(2, lineEnabled);
  out.WriteByte(3, pageEnabled);
  out.WriteText(4, lineLayer);
  out.WriteText(5, pageLayer);
  out.WriteInt(6, lineX);
  out.WriteInt(7, lineY);
  out.WriteInt(8, pageX);
  out.WriteInt(9, pageY);
}

void COrvanta::CGlyphInfo::Load(CSerializer& in) {
  in.ReadByte(1, homing);
  in.ReadByte(2, lineEnabled);
  in.ReadByte(3, pageEnabled);
  in.ReadText(4, lineLayer);
  in.ReadText(5, pageLayer);
  in.ReadInt(6, lineX);
  in.ReadInt(7, lineY);
  in.ReadInt(8, pageX);
  in.ReadInt(9, pageY);
}

} // namespace orvanta
