// A TLS client session over a connected non-blocking socket (OpenSSL).
// All sessions share one context: TLS 1.2 or later, peer verified against
// the default trust store (SSL_CERT_FILE / SSL_CERT_DIR choose another),
// the certificate matched to the host name or IPv4 address.
#pragma once

#include "platform/TcpSocket.h"

#include <string>

typedef struct ssl_st SSL;

namespace orvanta {

class CTls {
public:
  CTls() = default;
  ~CTls();
  CTls(const CTls&) = delete;
  CTls& operator=(const CTls&) = delete;

  // Binds a new session to fd for host; false on success.
  bool Start(int fd, const std::string& host);
  // Advances the handshake; on kFailed VerifyError() and Reason() say why.
  CTcpSocket::Step Handshake();
  CTcpSocket::Io Send(const void* data, std::size_t size, std::size_t& n);
  CTcpSocket::Io Receive(void* data, std::size_t size, std::size_t& n);
  void Close();

  // The X509_V_ERR_* result of a failed certificate check, else 0.
  int VerifyError() const { return m_verifyError; }
  const std::string& Reason() const { return m_reason; }

private:
  CTcpSocket::Step Fail();

  SSL* m_ssl = nullptr;
  int m_verifyError = 0;
  std::string m_reason;
};

} // namespace orvanta
