/*
 * Answers from an environment override if present, otherwise by scanning the network interfaces
 * until one qualifies.
 */
#include "engine/platform/network_reachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <cstdlib>
#include <cstring>

namespace vk::engine {

bool NetworkReachability::IsReachable() {
  // Tests and offline players can force the answer.
  if (const char* forced = std::getenv("VK_NETWORK_REACHABLE")) return std::strcmp(forced, "0") != 0;
  ifaddrs* list = nullptr;
  // A failed query counts as unreachable.
  if (getifaddrs(&list) != 0) return false;
  bool reachable = false;
  for (ifaddrs* a = list; a != nullptr && !reachable; a = a->ifa_next) {
    // Interfaces without an address are listed with a null pointer.
    if (a->ifa_addr == nullptr) continue;
    int family = a->ifa_addr->sa_family;
    bool up = (a->ifa_flags & IFF_UP) != 0 && (a->ifa_flags & IFF_RUNNING) != 0;
    bool loopback = (a->ifa_flags & IFF_LOOPBACK) != 0;
    // Only IPv4 and IPv6 entries count; the first match ends the loop.
    reachable = up && !loopback && (family == AF_INET || family == AF_INET6);
  }
  freeifaddrs(list);
  return reachable;
}

}  // namespace vk::engine
