#pragma once
// The catalogues the game cannot run without, checked once at start-up.
#include <string>

namespace ZORV {

// Empty when every required catalogue is there and readable; otherwise one message naming each one that
// is missing or unreadable, and why. The damage table is not among them: battle runs without it.
// Loads the plain-record catalogues too, so that their repaired values are reported at start-up.
std::string CheckRequiredCatalogues();

} // namespace ZORV
