// Names for the cases of parameterized tests, so that each case is reported under its own name.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

namespace vxt::test {

/// The name as a test name: letters and digits kept, every other character written as "_".
inline std::string CaseName(std::string_view name) {
  std::string out;
  for (char c : name) out += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return out.empty() ? std::string("unnamed") : out;
}

/// Names each case after the `name` member of its parameter.
struct ByName {
  template <class Param>
  std::string operator()(const ::testing::TestParamInfo<Param>& info) const {
    return CaseName(info.param.name);
  }
};

}  // namespace vxt::test
