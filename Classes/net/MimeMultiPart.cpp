#include "net/MimeMultiPart.h"

namespace orvanta {

// Writes each part as boundary, header, blank line, then its bytes or text and CR LF, then the
// closing boundary; now 1000 gives "--1000" and returns "1000".
std::string WriteMultipartBody(CBinaryStream& out, const std::vector<CMimeMultiPart>& parts, std::time_t now) {
  const std::string line = "--" + std::to_string(static_cast<long long>(now));
  auto text = [&out](const std::string& s) { out.Write(s.data(), s.size()); };
  for (const CMimeMultiPart& part : parts) {
    text(line + "\r\n" + part.Header() + "\r\n\r\n");
    if (part.HasData())
      out.Write(part.Data().Data(), part.Data().Size());
    else
      text(part.Value());
    text("\r\n");
  }
  text(line + "--\r\n");
  return line.substr(2);
}

} // namespace orvanta
