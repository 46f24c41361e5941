#pragma once
// Whether the platform reports any network as reachable: a non-loopback interface that is up and has an
// address. It says nothing about whether a given server answers.

namespace vk::engine {

class NetworkReachability {
 public:
  static bool IsReachable();
};

}  // namespace vk::engine
