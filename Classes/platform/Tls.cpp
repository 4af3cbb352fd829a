/*
 * Runs an OpenSSL client session on an already connected socket. Start builds an SSL object from
 * one lazily made shared context, sets the host name or IP address to check, and puts it in client
 * state. Handshake is then called again until it gives kReady or kFailed, after which Send and
 * Receive move data with the same Io results as CTcpSocket. The error queue is cleared before each
 * OpenSSL call so that SSL_get_error and ErrorText see only that call's errors.
 */
#include "platform/Tls.h"

#include <cerrno>
#include <csignal>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

namespace orvanta {

namespace {
SSL_CTX* Context() {
  // Built once on first use; a null context makes every Start fail.
  static SSL_CTX* ctx = [] {
    // OpenSSL writes to the socket with write(): a peer gone must not
    // kill the process.
    struct sigaction old{};
    // SIGPIPE is ignored only while it has its default action, so a handler already installed is
    // kept.
    if (sigaction(SIGPIPE, nullptr, &old) == 0 && old.sa_handler == SIG_DFL) std::signal(SIGPIPE, SIG_IGN);
    SSL_CTX* c = SSL_CTX_new(TLS_client_method());
    if (!c) return c;
    SSL_CTX_set_min_proto_version(c, TLS1_2_VERSION);
    SSL_CTX_set_verify(c, SSL_VERIFY_PEER, nullptr);
    SSL_CTX_set_default_verify_paths(c);
    // Partial writes let SSL_write_ex report fewer bytes, and a retry may pass a different buffer
    // pointer.
    SSL_CTX_set_mode(c, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    SSL_CTX_set_options(c, SSL_OP_IGNORE_UNEXPECTED_EOF);
    return c;
  }();
  return ctx;
}

// Takes the earliest queued error and drops the rest; an empty queue gives the fixed text.
std::string ErrorText() {
  unsigned long e = ERR_get_error();
  ERR_clear_error();
  if (!e) return "handshake failed";
  char text[256];
  ERR_error_string_n(e, text, sizeof text);
  return text;
}
} // namespace

CTls::~CTls() { Close(); }

void CTls::Close() {
  if (m_ssl) SSL_free(m_ssl);
  m_ssl = nullptr;
}

bool CTls::Start(int fd, const std::string& host) {
  Close();
  m_verifyError = 0;
  m_reason.clear();
  ERR_clear_error();
  SSL_CTX* ctx = Context();
  if (!ctx || !(m_ssl = SSL_new(ctx)) || SSL_set_fd(m_ssl, fd) != 1) {
    m_reason = ErrorText();
    return true;
  }
  bool ok;
  // An address literal is checked against the certificate's IP entries and is not sent as SNI.
  if (CTcpSocket::IsAddress(host)) {
    ok = X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(m_ssl), host.c_str()) == 1;
  } else {
    ok = SSL_set_tlsext_host_name(m_ssl, host.c_str()) == 1 && SSL_set1_host(m_ssl, host.c_str()) == 1;
  }
  if (!ok) {
    m_reason = ErrorText();
    return true;
  }
  SSL_set_connect_state(m_ssl);
  return false;
}

CTcpSocket::Step CTls::Fail() {
  // A failed certificate check takes precedence over the error queue as the reason.
  long verify = SSL_get_verify_result(m_ssl);
  if (verify != X509_V_OK) {
    m_verifyError = static_cast<int>(verify);
    m_reason = X509_verify_cert_error_string(verify);
  } else {
    m_reason = ErrorText();
  }
  ERR_clear_error();
  return CTcpSocket::kFailed;
}

CTcpSocket::Step CTls::Handshake() {
  ERR_clear_error();
  int rc = SSL_do_handshake(m_ssl);
  if (rc == 1) return CTcpSocket::kReady;
  int e = SSL_get_error(m_ssl, rc);
  // The caller waits for the socket and calls Handshake again.
  if (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE) return CTcpSocket::kPending;
  return Fail();
}

CTcpSocket::Io CTls::Send(const void* data, std::size_t size, std::size_t& n) {
  n = 0;
  ERR_clear_error();
  int rc = SSL_write_ex(m_ssl, data, size, &n);
  if (rc == 1) return CTcpSocket::kIoDone;
  int e = SSL_get_error(m_ssl, rc);
  if (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE) return CTcpSocket::kIoWouldBlock;
  if (e == SSL_ERROR_ZERO_RETURN) return CTcpSocket::kIoClosed;
  ERR_clear_error();
  return CTcpSocket::kIoError;
}

CTcpSocket::Io CTls::Receive(void* data, std::size_t size, std::size_t& n) {
  n = 0;
  ERR_clear_error();
  int rc = SSL_read_ex(m_ssl, data, size, &n);
  if (rc == 1) return CTcpSocket::kIoDone;
  int e = SSL_get_error(m_ssl, rc);
  if (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE) return CTcpSocket::kIoWouldBlock;
  ERR_clear_error();
  // SSL_ERROR_SYSCALL with errno 0 is taken as the peer closing without a proper TLS shutdown.
  if (e == SSL_ERROR_ZERO_RETURN || (e == SSL_ERROR_SYSCALL && errno == 0)) return CTcpSocket::kIoClosed;
  return CTcpSocket::kIoError;
}

} // namespace orvanta
