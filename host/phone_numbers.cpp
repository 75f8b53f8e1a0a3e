#include "host/phone_numbers.hpp"

#include "host/library_loader.hpp"

namespace pc {

std::optional<PhoneNumber> read_phone_number(const std::string& text, const std::string& region,
                                             std::string& error) {
  const auto read = reinterpret_cast<PhoneReadFn>(
      program_library_function(kPhoneLibrary, "telephone number", kPhoneInterfaceSymbol,
                               kPhoneInterface, kPhoneReadSymbol, error));
  if (read == nullptr) return std::nullopt;
  PhoneNumber number;
  if (!read(&text, &region, &number, &error)) return std::nullopt;
  return number;
}

}  // namespace pc
