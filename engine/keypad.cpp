#include "engine/keypad.hpp"

namespace ks {

const Keypad* keypad_named(std::string_view name) {
  for (const Keypad* k : {&ClassicKeypad, &ModernKeypad})
    if (k->name == name) return k;
  return nullptr;
}

}  // namespace ks
