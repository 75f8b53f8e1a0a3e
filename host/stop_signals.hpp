#pragma once
// SIGINT and SIGTERM, caught for as long as an object of this class lives: the signal only sets
// a flag, and the back end turns the flag into PowerOff at its next wait, so the program ends
// through its own ending (a save under way finishes first) instead of dying in the middle.

namespace pc {

class StopSignals {
 public:
  StopSignals();   // installs the handlers (nested objects share them) and clears the flag
  ~StopSignals();  // puts the previous handlers back when the last object goes
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // A stop signal arrived since the handlers were installed.
  static bool requested();
};

}  // namespace pc
