/*
 * Holds a fixed table of simulated devices, looked up by id or listed in table order.
 */
#include <array>

#include "engine/services/services.h"

namespace vex {
namespace {

// Screens in landscape, as each device reports them in pixels.
const std::array<DeviceProfile, 4>& profiles() {
  // Static storage keeps the pointers handed out by findDeviceProfile() valid after it returns.
  static const std::array<DeviceProfile, 4> all = {{
      {"desktop", "Linux", "PC", 960, 640},
      {"android", "Android", "Nexus One", 800, 480},
      {"iphone", "iPhone OS", "iPhone", 1136, 640},
      {"ipad", "iPhone OS", "iPad", 2048, 1536},
  }};
  return all;
}

}  // namespace

const DeviceProfile* findDeviceProfile(const std::string& id) {
  for (const DeviceProfile& p : profiles()) {
    // The match is exact and case-sensitive; an unknown id yields null.
    if (p.id == id) return &p;
  }
  return nullptr;
}

std::vector<std::string> deviceProfileIds() {
  std::vector<std::string> ids;
  for (const DeviceProfile& p : profiles()) ids.push_back(p.id);
  return ids;
}

}  // namespace vex
