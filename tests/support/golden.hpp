#pragma once
// Golden screenshots: tests/golden/<name>.png. A shot that differs is written beside the build
// (golden-actual/<name>.png) so it can be looked at; KEYPADSPELL_UPDATE_GOLDENS=1 in the
// environment rewrites the golden instead.

#include <gtest/gtest.h>

#include <string>

#include "host/headless.hpp"
#include "pc/display.hpp"

namespace ks::testing {

::testing::AssertionResult matches_golden(const pc::Shot& shot, const std::string& name);
::testing::AssertionResult matches_golden(const pc::Display& display, const std::string& name);

}  // namespace ks::testing
