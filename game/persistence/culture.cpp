/*
 * Holds each thread's number-formatting culture, so SetCurrent on one thread leaves the others
 * unchanged.
 */
#include "game/persistence/culture.h"

namespace vk::game {
namespace {
thread_local Culture current = Culture::Invariant();
}  // namespace

Culture Culture::Current() { return current; }
void Culture::SetCurrent(Culture culture) { current = culture; }

}  // namespace vk::game
