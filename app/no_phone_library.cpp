// The telephone number reader of the static command-line program (main.cpp), in place of
// host/phone_numbers.cpp's: a static program cannot load the library, so it hands every number
// that would need it to the whole program (answered_without_the_program), and this reader, which
// the answers link, has no library to give.

#include "host/phone_numbers.hpp"

namespace pc {

bool PhoneReader::available(std::string& error) {
  tried_ = true;
  load_error_ = "the telephone number library is loaded only by keypadspell-window";
  error = load_error_;
  return read_ != nullptr && country_ != nullptr;  // never set
}

std::optional<PhoneNumber> PhoneReader::read(const std::string&, const std::string&,
                                             std::string& error) {
  available(error);
  return std::nullopt;
}

bool PhoneReader::knows_country(const std::string&, std::string& error) {
  return available(error);
}

std::optional<PhoneNumber> read_phone_number(const std::string& text, const std::string& region,
                                             std::string& error) {
  return PhoneReader().read(text, region, error);
}

}  // namespace pc
