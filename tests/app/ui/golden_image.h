#pragma once
// Compares the last frame of a test host with a stored picture under tests/app/ui/golden,
// allowing for the small drift of anti-aliased text and curves between font and cairo builds.
// With TAVRIN_UPDATE_GOLDEN=1 in the environment the stored picture is rewritten instead.

#include <gtest/gtest.h>

#include <string>

#include "support/toolkit/test_host.h"

namespace tavrin::app::test {

// `name` without folder or extension, e.g. "settings-light".
::testing::AssertionResult MatchesGolden(const ui::TestHost& host, const std::string& name);

}  // namespace tavrin::app::test
