#include "host/phone_numbers.hpp"

#include "host/library_loader.hpp"

namespace pc {

bool PhoneReader::available(std::string& error) {
  if (!tried_) {
    tried_ = true;
    constexpr const char* kWhat = "telephone number library";
    read_ = reinterpret_cast<PhoneReadFn>(
        program_library_function(kPhoneLibrary, kWhat, kPhoneInterfaceSymbol, kPhoneInterface,
                                 kPhoneReadSymbol, load_error_));
    if (read_ != nullptr)
      country_ = reinterpret_cast<PhoneCountryFn>(
          program_library_function(kPhoneLibrary, kWhat, kPhoneInterfaceSymbol, kPhoneInterface,
                                   kPhoneCountrySymbol, load_error_));
    if (country_ == nullptr) read_ = nullptr;
  }
  if (read_ == nullptr) error = load_error_;
  return read_ != nullptr;
}

std::optional<PhoneNumber> PhoneReader::read(const std::string& text, const std::string& region,
                                             std::string& error) {
  if (!available(error)) return std::nullopt;
  PhoneNumber number;
  if (!read_(&text, &region, &number, &error)) return std::nullopt;
  return number;
}

bool PhoneReader::knows_country(const std::string& region, std::string& error) {
  return available(error) && country_(&region, &error);
}

std::optional<PhoneNumber> read_phone_number(const std::string& text, const std::string& region,
                                             std::string& error) {
  return PhoneReader().read(text, region, error);
}

}  // namespace pc
