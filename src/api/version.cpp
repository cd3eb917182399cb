/*
 * Returns the constant kVersionText as the version string for callers.
 */
#include "core/spectrum.h"
#include "tarnbeck/tarnbeck.h"

namespace tarnbeck {

std::string version() {
  return kVersionText;
}

}  // namespace tarnbeck
