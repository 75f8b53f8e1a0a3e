/*
 * Opens the help on a headless machine, turns from page 1 to page 2 and back twice, and prints the
 * start of each shot's text for a person to read; the one check is that help was still waiting
 * when the script ran out.
 */
#include <gtest/gtest.h>

#include <iostream>

#include "pc/headless.hpp"
#include "screens/help.hpp"
#include "screens/resources.hpp"

namespace {

struct Rig {
  explicit Rig(const std::string& script, int mode)
      : backend(pc::parse_script(script), pc::AdapterType::VGA, "/tmp/helpshots"),
        machine(backend, {}),
        kit(machine),
        session(machine, kit, keypad),
        help(session) {
    kit.initialise();
    kit.set_video_mode(pc::kGraphicsMode);
    ks::register_character_sets(kit);
    kit.mouse_reset();
    session.ConversionMode = static_cast<std::int16_t>(mode);
  }
  bool run() {
    try {
      help.show_help();
      return true;
    } catch (const pc::PowerOff&) {
      return false;
    }
  }
  // Members are built in this order, each from the ones above it, so the order must match those
  // needs.
  pc::HeadlessBackend backend;
  pc::Machine machine;
  tk::Toolkit kit;
  ks::Keypad keypad;
  ks::Session session;
  ks::HelpScreens help;
};

TEST(Help, Look) {
  Rig rig("shot p1\nkey PageDown\nshot p2\nkey PageUp\nshot p1b\nkey PageDown\nshot p2b\n", 1);
  EXPECT_FALSE(rig.run());
  for (auto& [n, s] : rig.backend.shots()) std::cout << n << "\n" << s.text.substr(0, 2100);
}

}  // namespace
