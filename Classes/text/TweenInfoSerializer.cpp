/*
 * Converts text-animation descriptions to and from the serializer's stream, one field per tagged
 * value, and converts description lists to and from the type-erased list form the serializer
 * stores. Save declines any value not holding a description. Load starts from a default-built
 * description and overwrites it with what the stream yields.
 */
#include "text/TweenInfoSerializer.h"

namespace orvanta {

using Info = CTextLayer::CTweenInfo;

bool CTweenInfoSerializer::Save(CSerializer& out, const std::any& value) {
  const Info* info = std::any_cast<Info>(&value);
  if (!info) return false;
  out.WriteInt(PARAM, info->param);
  // Any nonzero entire is written as 1, so it reads back as 0 or 1.
  out.WriteByte(ENTIRE, uint8_t(info->entire != 0));
  out.WriteInt(EASE, info->ease);
  out.WriteInt(DIFF, info->diff);
  out.WriteInt(TIME, info->time);
  out.WriteInt(DELAY, info->delay);
  out.WriteByte(RANDOMDELAY, info->randomDelay);
  out.WriteInt(REPEAT, info->repeat);
  out.WriteByte(OUT, info->out);
  return true;
}

bool CTweenInfoSerializer::Load(CSerializer& in, std::any& value) {
  Info info;
  uint8_t entire = 0;
  in.ReadInt(PARAM, info.param);
  if (!in.ReadByte(ENTIRE, entire)) info.entire = entire;
  in.ReadInt(EASE, info.ease);
  in.ReadInt(DIFF, info.diff);
  in.ReadInt(TIME, info.time);
  in.ReadInt(DELAY, info.delay);
  in.ReadByte(RANDOMDELAY, info.randomDelay);
  in.ReadInt(REPEAT, info.repeat);
  in.ReadByte(OUT, info.out);
  value = info;
  return true;
}

std::vector<std::any> TweenListToAny(const std::vector<Info>& list) {
  return std::vector<std::any>(list.begin(), list.end());
}

std::vector<Info> TweenListFromAny(const std::vector<std::any>& list) {
  std::vector<Info> out;
  out.reserve(list.size());
  // Elements not holding a description are dropped, so the result can be shorter than the input.
  for (const std::any& a : list)
    if (const Info* info = std::any_cast<Info>(&a)) out.push_back(*info);
  return out;
}

} // namespace orvanta
