// The library that reads numbers of every country (phone_numbers.hpp), over libphonenumber.

#include <phonenumbers/logger.h>
#include <phonenumbers/phonenumberutil.h>

#include <algorithm>
#include <cstdint>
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

// Why a number the library reads is not one of its country. The library tells a length that no
// number of the country has; of a length that some have, a few digits more or fewer that would
// make a number in use tell that the range it begins with wants another length.
std::string invalid_because(const PhoneNumberUtil& util, const i18n::phonenumbers::PhoneNumber& n) {
  switch (util.IsPossibleNumberWithReason(n)) {
    case PhoneNumberUtil::TOO_SHORT:
      return "too short";
    case PhoneNumberUtil::TOO_LONG:
      return "too long";
    default:
      break;
  }
  const auto valid_with = [&](std::uint64_t national) {
    i18n::phonenumbers::PhoneNumber other = n;
    other.set_national_number(national);
    return util.IsValidNumber(other);
  };
  constexpr int kMoreOrFewer = 3;
  const std::uint64_t national = n.national_number();
  // A national number has 17 digits at the most: three more stay far within 64 bits.
  if (national < 100'000'000'000'000ULL) {
    for (int more = 1; more <= kMoreOrFewer; ++more) {
      for (std::uint64_t digit = 0; digit < 10; ++digit) {
        std::uint64_t longer = national;
        for (int i = 0; i < more; ++i) longer = longer * 10 + digit;
        if (valid_with(longer)) return "too short";
      }
    }
  }
  std::uint64_t shorter = national;
  for (int fewer = 1; fewer <= kMoreOrFewer && shorter >= 10; ++fewer)
    if (valid_with(shorter /= 10)) return "too long";
  return "not in use";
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
const Library& library() {
  static const Library made;
  return made;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) const char* keypadspell_phone_interface() {
  return pc::kPhoneInterface;
}

__attribute__((visibility("default"))) bool keypadspell_phone_country(const std::string* region,
                                                                      std::string* error) {
  if (library().regions.count(*region) != 0) return true;
  *error = "'" + *region + "' is not a country code the telephone library knows";
  // The one that people write most often for the code it is not.
  if (*region == "UK") *error += " (the United Kingdom's is GB)";
  return false;
}

__attribute__((visibility("default"))) bool keypadspell_phone_read(const std::string* text,
                                                                   const std::string* region,
                                                                   pc::PhoneNumber* number,
                                                                   std::string* error) {
  PhoneNumberUtil& util = library().util;
  if (!region->empty() && !keypadspell_phone_country(region, error)) return false;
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
  // Each of the library's answers costs it a dozen regular expressions: none is asked twice.
  if (international)
    util.Format(parsed, PhoneNumberUtil::INTERNATIONAL, &number->formatted);
  else
    number->formatted = national;
  int area = util.GetLengthOfGeographicalAreaCode(parsed);
  if (area == 0) area = util.GetLengthOfNationalDestinationCode(parsed);
  if (area == 0) area = first_group_digits(national, significant);
  // What stands before the significant number in the form written: the country code or the
  // trunk prefix.
  const int before = digit_count(number->formatted) - static_cast<int>(significant.size());
  number->kept = std::max(0, before) + area;
  number->valid = util.IsValidNumber(parsed);
  if (!number->valid) number->invalid_because = invalid_because(util, parsed);
  util.GetRegionCodeForNumber(parsed, &number->region);
  if (number->region.empty() || number->region == "ZZ")
    util.GetRegionCodeForCountryCode(parsed.country_code(), &number->region);
  if (number->region.empty() || number->region == "ZZ") number->region = *region;
  return true;
}

}  // extern "C"
