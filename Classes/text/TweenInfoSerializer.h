// The serializer extension for text-animation descriptions: a list of them
// is written as a container of type-erased values, each element a
// sub-stream of the fields below, written in the order 5, 8, 4, 3, 7, 6, 9,
// 2, 1. Without the extension registered, elements are empty streams and
// read back as default descriptions.
#pragma once

#include "file/Serializer.h"
#include "text/TextLayer.h"

#include <any>
#include <vector>

namespace orvanta {

class CTweenInfoSerializer : public ISerializerExtension {
public:
  enum FIELD { OUT = 1, REPEAT = 2, DIFF = 3, EASE = 4, PARAM = 5, DELAY = 6, TIME = 7,
               ENTIRE = 8, RANDOMDELAY = 9 };

  // Handles a std::any holding a CTextLayer::CTweenInfo.
  bool Save(CSerializer& out, const std::any& value) override;
  // Always takes the value: it becomes a CTweenInfo from the fields present.
  bool Load(CSerializer& in, std::any& value) override;
};

// A list as the type-erased values it is written as, and back (elements
// that hold no description are skipped).
std::vector<std::any> TweenListToAny(const std::vector<CTextLayer::CTweenInfo>& list);
std::vector<CTextLayer::CTweenInfo> TweenListFromAny(const std::vector<std::any>& list);

} // namespace orvanta
