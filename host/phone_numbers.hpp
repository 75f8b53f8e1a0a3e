#pragma once
// Numbers of other countries are read by libphonenumber (the library phones and address books
// use), inside a library of our own that is loaded only when a number needs it: a North American
// number never maps it, nor the ICU, protobuf and boost libraries it brings.

#include <optional>
#include <string>

namespace pc {

// The file name of the library.
inline constexpr const char* kPhoneLibrary = "libkeypadspell-phone.so";

// What the library and the program must agree on; a library of another build is refused.
inline constexpr const char* kPhoneInterface = "KeypadSpell telephone numbers, interface 1";

// A number as its country writes it.
struct PhoneNumber {
  // Typed with + and its country code, the international form ("+44 20 7946 0958"); otherwise
  // the national one ("020 7946 0958", "13 22 27", "1300 655 506").
  std::string formatted;
  // How many of its first digits stay digits in a spelling: the country code where it is
  // written, the trunk prefix, then the area code or the service prefix (1300, 13, 0800).
  int kept = 0;
  // Whether the library knows it as a number of its country (of the right length and range).
  bool valid = false;
  // The country's ISO 3166 code ("GB"), or the one it was read in when it belongs to none.
  std::string region;
};

// The functions that the library exports. The reader fills `number` from `text` (digits, a
// leading +, separators; a number without + is read as one of the country `region`, an ISO 3166
// code) and returns true, or says why the text is no telephone number in `error`.
extern "C" {
using PhoneInterfaceFn = const char* (*)();
using PhoneReadFn = bool (*)(const std::string* text, const std::string* region,
                             PhoneNumber* number, std::string* error);
}
inline constexpr const char* kPhoneInterfaceSymbol = "keypadspell_phone_interface";
inline constexpr const char* kPhoneReadSymbol = "keypadspell_phone_read";

// Loads the library (once) and reads `text` with it; nothing, with `error` saying why, when the
// library cannot be loaded or the text is not a telephone number.
std::optional<PhoneNumber> read_phone_number(const std::string& text, const std::string& region,
                                             std::string& error);

}  // namespace pc
