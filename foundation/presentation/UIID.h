#pragma once
// The device's unique identifier, as the network manager sends it. A desktop has no identifier the game
// may read, so one is made at random on first use and kept in the data folder (not in the preferences,
// so clearing the saved preferences keeps it). Never logged.
#include <string>

namespace foundation {

class UIID {
 public:
  static std::string get();
  // Kept for callers that reset device state; the identifier is the device's and stays.
  static void reset() {}
};

}  // namespace foundation
