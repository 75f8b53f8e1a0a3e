#include "host/phone_numbers.hpp"

#include <gtest/gtest.h>

namespace {

// What a spelling keeps as digits, and the form it is written in, for numbers of several
// countries, written internationally and nationally.
TEST(PhoneNumbers, KeepTheCountryTheTrunkAndTheAreaCode) {
  struct Case {
    const char* text;
    const char* region;
    const char* formatted;
    int kept;
    const char* country;
  };
  const Case cases[] = {
      {"+44 20 7946 0958", "", "+44 20 7946 0958", 4, "GB"},
      {"020 7946 0958", "GB", "020 7946 0958", 3, "GB"},
      {"08001234567", "GB", "0800 123 4567", 4, "GB"},
      {"+61 2 9374 4000", "", "+61 2 9374 4000", 3, "AU"},
      {"132227", "AU", "13 22 27", 2, "AU"},
      {"1300655506", "AU", "1300 655 506", 4, "AU"},
      {"+49 30 123456", "", "+49 30 123456", 4, "DE"},
  };
  for (const Case& c : cases) {
    std::string error;
    const auto number = pc::read_phone_number(c.text, c.region, error);
    ASSERT_TRUE(number) << c.text << ": " << error;
    EXPECT_EQ(number->formatted, c.formatted) << c.text;
    EXPECT_EQ(number->kept, c.kept) << c.text;
    EXPECT_TRUE(number->valid) << c.text;
    EXPECT_EQ(number->region, c.country) << c.text;
  }
}

TEST(PhoneNumbers, SayWhatIsWrong) {
  // Read, but no number of its country: the country of its code, and why.
  struct Invalid {
    const char* text;
    const char* region;
    const char* country;
    const char* because;
  };
  const Invalid invalid[] = {
      {"+44 20 7946 095", "", "GB", "too short"},  // a length GB has, not London's
      {"+44 20 7946 09581", "", "GB", "too long"},
      {"123", "GB", "GB", "too short"},
      {"+44 4 1234 5678", "", "GB", "not in use"},  // no number of GB begins with 4
  };
  for (const Invalid& c : invalid) {
    std::string error;
    const auto number = pc::read_phone_number(c.text, c.region, error);
    ASSERT_TRUE(number) << c.text << ": " << error;
    EXPECT_FALSE(number->valid) << c.text;
    EXPECT_EQ(number->region, c.country) << c.text;
    EXPECT_EQ(number->invalid_because, c.because) << c.text;
  }
  std::string error;
  EXPECT_FALSE(pc::read_phone_number("0207946", "XX", error));
  EXPECT_EQ(error, "'XX' is not a country code the telephone library knows");
  EXPECT_FALSE(pc::read_phone_number("+999 1234", "", error));
  EXPECT_EQ(error, "has no country code that a country uses");
  pc::PhoneReader reader;
  EXPECT_TRUE(reader.knows_country("AU", error));
  EXPECT_FALSE(reader.knows_country("UK", error));
  EXPECT_EQ(error,
            "'UK' is not a country code the telephone library knows (the United Kingdom's is GB)");
}

}  // namespace
