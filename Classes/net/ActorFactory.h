// Makes the actor of each connection a server socket accepts, so that the
// server knows nothing of the protocol. The base factory makes echoes.
#pragma once

#include "net/Actor.h"

#include <memory>
#include <string>

namespace orvanta {

class CActorFactory {
public:
  virtual ~CActorFactory() = default;
  // The actor that owns socket from now on.
  virtual std::unique_ptr<CActor> CreateActor(int socket, const std::string& peer) {
    return std::make_unique<CActor>(socket, peer);
  }
};

} // namespace orvanta
