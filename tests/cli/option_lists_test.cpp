// The lists of the options that stand outside --help, the bash completion's and the README's, hold what --help
// lists: the completion run in bash against the built program, the README read from the source tree.
#include "cli_runner.h"
#include "small_device.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace vxt {
namespace {

namespace fs = std::filesystem;
using test::CliResult;
using test::CrLf;
using test::kInclude;
using test::kProgram;
using test::WriteFile;

/// An option as --help lists it.
struct HelpOption {
  std::vector<std::string> names;  ///< its short name first, when it has one
  std::string placeholder;         ///< of the value that follows it as the next argument, such as "DIR"; or empty
};

/// The options of the "Options:" section of --help, from their labels ("  -o, --output-dir DIR"); the program runs
/// in the folder work (its parent holds what it printed).
std::vector<HelpOption> HelpOptions(const fs::path& work) {
  const CliResult help = test::RunProgram(kProgram, {"--help"}, work, {});
  EXPECT_EQ(help.code, 0) << help.err;
  const size_t from = help.out.find("\nOptions:\n");
  EXPECT_NE(from, std::string::npos) << help.out;
  std::istringstream lines(help.out.substr(from + 10));
  const std::regex label(R"(^  (-[a-z]|--[a-z-]+)(?:, (--[a-z-]+))?(?: ([A-Z]+)|\[=[A-Z]+\])?(?:  |$))");
  std::vector<HelpOption> options;
  for (std::string line; std::getline(lines, line) && !line.empty();) {
    std::smatch m;
    if (!std::regex_search(line, m, label)) continue;
    options.push_back({{m[1]}, m[3]});
    if (m[2].matched) options.back().names.push_back(m[2]);
  }
  EXPECT_GE(options.size(), 10u) << help.out;
  return options;
}

std::set<std::string> NamesOf(const std::vector<HelpOption>& options) {
  std::set<std::string> names;
  for (const HelpOption& o : options) names.insert(o.names.begin(), o.names.end());
  return names;
}

class OptionListsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* d : {"work", "inc", "data"}) fs::create_directories(dir / d);
    for (const char* name : {"P24FJ64GA002.PPI", "P24FJ64GA004.PPI"}) WriteFile(dir / "inc" / name, CrLf(kInclude));
    WriteFile(dir / "ds.txt", "");
    WriteFile(dir / "work" / "24fj.txt", "");  // a datasheet whose name starts like a device
  }
  /// What the completion offers for the last of words, one a line in sorted order, run in bash in the folder work.
  std::string Complete(const std::vector<std::string>& words) {
    std::string quoted = "'" + kProgram.string() + "'";
    for (const std::string& w : words) quoted += " '" + w + "'";
    const std::string script = (fs::path(VXT_SOURCE_DIR) / "cli" / "share" / "vxt-bnf.bash").string();
    const std::string command = "source '" + script + "'; COMP_WORDS=(" + quoted + "); COMP_CWORD=" +
                                std::to_string(words.size()) + "; _vxt_bnf; printf '%s\\n' \"${COMPREPLY[@]}\"";
    const CliResult r = test::RunProgram("/bin/bash", {"-c", command}, dir / "work", {});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    std::vector<std::string> offered;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);)
      if (!line.empty()) offered.push_back(line);
    std::sort(offered.begin(), offered.end());
    std::string sorted;
    for (const std::string& o : offered) sorted += o + "\n";
    return sorted;
  }
  test::ScratchDir dir;
};

TEST_F(OptionListsTest, CompletionOffersTheOptionsOfTheHelpAndNoOther) {
  if (!fs::exists("/bin/bash")) GTEST_SKIP() << "no bash";
  std::set<std::string> offered;
  std::istringstream words(Complete({"-"}));
  for (std::string w; std::getline(words, w);) offered.insert(w.substr(0, w.find('=')));  // --report=json too
  EXPECT_EQ(offered, NamesOf(HelpOptions(dir / "work")));
}

// Each option of --help, wherever it stands, takes its value if it has one and no other word: the words after it
// are the device, then the datasheet and further documents. The value itself is completed as what --help calls it.
TEST_F(OptionListsTest, CompletionCountsTheOperandsPastEveryOption) {
  if (!fs::exists("/bin/bash")) GTEST_SKIP() << "no bash";
  const std::string inc = (dir / "inc").string();
  const std::string devices = "24FJ64GA002\n24FJ64GA004\n";
  const std::map<std::string, std::string> valueOffered{
      {"DIR", "../data\n"}, {"FILE", "../data\n../ds.txt\n"}, {"NAME", "utf-8\n"}, {"MIB", ""}, {"SECONDS", ""}, {"PATTERN", ""}};
  const std::map<std::string, std::string> valueTyped{
      {"DIR", "../d"}, {"FILE", "../d"}, {"NAME", "utf"}, {"MIB", "1"}, {"SECONDS", "1"}, {"PATTERN", "24*"}};
  for (const HelpOption& option : HelpOptions(dir / "work")) {
    for (const std::string& name : option.names) {
      SCOPED_TRACE(name);
      if (option.placeholder.empty()) {
        EXPECT_EQ(Complete({"--include-dir", inc, name, "24fj"}), devices);
        EXPECT_EQ(Complete({"--include-dir", inc, name, "24TEST1", "24fj"}), "24fj.txt\n");
        continue;
      }
      ASSERT_TRUE(valueOffered.contains(option.placeholder)) << option.placeholder;
      EXPECT_EQ(Complete({name, valueTyped.at(option.placeholder)}), valueOffered.at(option.placeholder));
      // The value as the next word, after "=" as bash splits --name=VALUE, and joined to the name.
      std::vector<std::vector<std::string>> forms{{name, inc}};
      if (name.starts_with("--")) forms.insert(forms.end(), {{name, "=", inc}, {name + "=" + inc}});
      for (std::vector<std::string> words : forms) {
        SCOPED_TRACE(words.size());
        words.insert(words.end(), {"--include-dir", inc, "24fj"});
        EXPECT_EQ(Complete(words), devices);
        words.back() = "24TEST1";
        words.push_back("24fj");
        EXPECT_EQ(Complete(words), "24fj.txt\n");  // a file: the datasheet's place, not the device's
      }
    }
  }
}

// After "--" every word is an operand, also one that starts with "-".
TEST_F(OptionListsTest, CompletionTakesEveryWordAfterTheEndOfTheOptionsForAnOperand) {
  if (!fs::exists("/bin/bash")) GTEST_SKIP() << "no bash";
  const std::string inc = (dir / "inc").string();
  EXPECT_EQ(Complete({"--include-dir", inc, "--", "24fj"}), "24FJ64GA002\n24FJ64GA004\n");
  EXPECT_EQ(Complete({"--include-dir", inc, "--", "-dev", "24fj"}), "24fj.txt\n");
  EXPECT_EQ(Complete({"--include-dir", inc, "--", "-dev", "--"}), "");
}

// The README's summary of the options (the indented lines of "Command line: vxt-bnf" that start with an option)
// names every option of --help and no other.
TEST(ReadmeOptionList, NamesTheOptionsOfTheHelp) {
  test::ScratchDir dir;
  fs::create_directories(dir / "work");
  std::istringstream readme(test::ReadFile(fs::path(VXT_SOURCE_DIR) / "README.md"));
  const std::regex name(R"((?:^|, )(--?[a-z][a-z-]*))");
  std::set<std::string> listed;
  bool inSection = false;
  for (std::string line; std::getline(readme, line);) {
    if (line.starts_with("#")) inSection = line == "## Command line: vxt-bnf";
    if (!inSection || !line.starts_with("    -")) continue;
    const std::string label = line.substr(4, line.find("  ", 4) - 4);
    for (std::sregex_iterator m(label.begin(), label.end(), name), end; m != end; ++m) listed.insert((*m)[1]);
  }
  EXPECT_EQ(listed, NamesOf(HelpOptions(dir / "work")));
}

}  // namespace
}  // namespace vxt
