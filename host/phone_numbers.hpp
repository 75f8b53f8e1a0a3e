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
inline constexpr const char* kPhoneInterface = "KeypadSpell telephone numbers, interface 2";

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
  // Why it is not: "too short", "too long" (for its country, or for the range it begins with)
  // or "not in use"; empty when it is valid.
  std::string invalid_because;
  // The country's ISO 3166 code ("GB"): the one its digits belong to, else the one of its
  // country code, else the one it was read in.
  std::string region;
};

// The functions that the library exports. The reader fills `number` from `text` (digits, a
// leading +, separators; a number without + is read as one of the country `region`, an ISO 3166
// code) and returns true, or says why the text is no telephone number in `error`. The country
// check says whether the library knows `region`, and if not why in `error`.
extern "C" {
using PhoneInterfaceFn = const char* (*)();
using PhoneReadFn = bool (*)(const std::string* text, const std::string* region,
                             PhoneNumber* number, std::string* error);
using PhoneCountryFn = bool (*)(const std::string* region, std::string* error);
}
inline constexpr const char* kPhoneInterfaceSymbol = "keypadspell_phone_interface";
inline constexpr const char* kPhoneReadSymbol = "keypadspell_phone_read";
inline constexpr const char* kPhoneCountrySymbol = "keypadspell_phone_country";

// Reads numbers with the library, which it loads at its first question (and the process keeps
// loaded); each thread may have one of its own.
class PhoneReader {
 public:
  // Nothing, with `error` saying why, when the library cannot be loaded or the text is not a
  // telephone number.
  std::optional<PhoneNumber> read(const std::string& text, const std::string& region,
                                  std::string& error);
  // Whether the library knows the country `region`; false with `error` saying why otherwise
  // (or why the library cannot be loaded).
  bool knows_country(const std::string& region, std::string& error);
  // Whether the library could be loaded; false with `error` saying why not.
  bool available(std::string& error);

 private:
  bool tried_ = false;
  std::string load_error_;  // why the library could not be loaded, once tried
  PhoneReadFn read_ = nullptr;
  PhoneCountryFn country_ = nullptr;
};

// One number read by a reader of its own.
std::optional<PhoneNumber> read_phone_number(const std::string& text, const std::string& region,
                                             std::string& error);

}  // namespace pc
