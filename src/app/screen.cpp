/*
 * Builds, at compile time, the array of every screen in enum order that all_screens returns.
 */
#include "app/screen.h"

namespace qv {
namespace {

// Fails the build unless Settings is the last enumerator and kScreenCount counts every one.
static_assert(static_cast<std::size_t>(Screen::Settings) + 1 == kScreenCount);

constexpr std::array<Screen, kScreenCount> make_all() {
  std::array<Screen, kScreenCount> all{};
  for (std::size_t i = 0; i < kScreenCount; ++i) all[i] = static_cast<Screen>(i);
  return all;
}
constexpr std::array<Screen, kScreenCount> kAll = make_all();

}  // namespace

const std::array<Screen, kScreenCount>& all_screens() { return kAll; }

}  // namespace qv
