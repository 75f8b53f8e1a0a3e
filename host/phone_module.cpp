// The library that reads numbers of every country (phone_numbers.hpp), over libphonenumber.

#include <phonenumbers/logger.h>
#include <phonenumbers/phonenumberutil.h>

#include <algorithm>
#include <set>
#include <string>

#include "host/phone_numbers.hpp"

namespace {

using i18n::phonenumbers::PhoneNumberUtil;

int digit_count(const std::string& text) {
  return static_cast<int>(
      std::count_if(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }));
}

// The first group of the national form, without the trunk prefix: the service prefix of a
// number whose country gives it no area code (Australia's 13 22 27).
int first_group_digits(const std::string& national, const std::string& significant) {
  const std::size_t end = national.find(' ');
  const int group = digit_count(national.substr(0, end));
  const int trunk = digit_count(national) - static_cast<int>(significant.size());
  return end == std::string::npos ? 0 : std::max(0, group - trunk);
}

const char* parse_failure(PhoneNumberUtil::ErrorType error) {
  switch (error) {
    case PhoneNumberUtil::INVALID_COUNTRY_CODE_ERROR:
      return "has no country code that a country uses";
    case PhoneNumberUtil::TOO_SHORT_AFTER_IDD:
    case PhoneNumberUtil::TOO_SHORT_NSN:
      return "is too short for a telephone number";
    case PhoneNumberUtil::TOO_LONG_NSN:
      return "is too long for a telephone number";
    default:
      return "is not a telephone number";
  }
}

// The library, made once for every thread (its queries are safe side by side), and the
// countries it knows.
struct Library {
  PhoneNumberUtil& util = *PhoneNumberUtil::GetInstance();
  std::set<std::string> regions;
  Library() {
    // The library writes its own complaints to standard output otherwise; ours say it better.
    util.SetLogger(new i18n::phonenumbers::NullLogger());
    util.GetSupportedRegions(&regions);
  }
};

}  // namespace

extern "C" {

__attribute__((visibility("default"))) const char* keypadspell_phone_interface() {
  return pc::kPhoneInterface;
}

__attribute__((visibility("default"))) bool keypadspell_phone_read(const std::string* text,
                                                                   const std::string* region,
                                                                   pc::PhoneNumber* number,
                                                                   std::string* error) {
  static const Library library;
  PhoneNumberUtil& util = library.util;
  if (!region->empty() && library.regions.count(*region) == 0) {
    *error = "'" + *region + "' is not a country code the telephone library knows";
    return false;
  }
  i18n::phonenumbers::PhoneNumber parsed;
  const auto failure = util.Parse(*text, region->empty() ? "ZZ" : *region, &parsed);
  if (failure != PhoneNumberUtil::NO_PARSING_ERROR) {
    *error = parse_failure(failure);
    return false;
  }
  const bool international = text->find('+') != std::string::npos;
  std::string significant, national;
  util.GetNationalSignificantNumber(parsed, &significant);
  util.Format(parsed, PhoneNumberUtil::NATIONAL, &national);
  util.Format(parsed, international ? PhoneNumberUtil::INTERNATIONAL : PhoneNumberUtil::NATIONAL,
              &number->formatted);
  int area = util.GetLengthOfGeographicalAreaCode(parsed);
  if (area == 0) area = util.GetLengthOfNationalDestinationCode(parsed);
  if (area == 0) area = first_group_digits(national, significant);
  // What stands before the significant number in the form written: the country code or the
  // trunk prefix.
  const int before = digit_count(number->formatted) - static_cast<int>(significant.size());
  number->kept = std::max(0, before) + area;
  number->valid = util.IsValidNumber(parsed);
  util.GetRegionCodeForNumber(parsed, &number->region);
  if (number->region.empty() || number->region == "ZZ") number->region = *region;
  return true;
}

}  // extern "C"
