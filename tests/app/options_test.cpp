#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "app/entry.hpp"
#include "app/options.hpp"

namespace ks {
namespace {

struct Outcome {
  int status;
  std::string out, err;
};

Outcome run(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int status = program_entry(args, out, err);
  return {status, out.str(), err.str()};
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) result.push_back(line);
  return result;
}

TEST(CommandLineTest, ToWordsPrintsEveryResultInOrder) {
  const Outcome o = run({"--to-words=(424) 728-8"});
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.err, "");
  const auto words = lines(o.out);
  ASSERT_EQ(words.size(), 2187u);
  EXPECT_EQ(words[0], "GAGPATT");
  EXPECT_EQ(words[939], "HAIRCUT");
  EXPECT_EQ(words[2186], "ICISCVV");
}

TEST(CommandLineTest, ShortEntriesLoseTheirTrailingBlanks) {
  struct Case {
    std::string arg, out;
  };
  const Case cases[] = {
      {"--to-words=2", "A\nB\nC\n"},
      {"--to-words=1.0", "10\n"},
      {"--to-number=haircut", "4247288\n"},
      {"--to-number=Quiz", "Q84Z\n"},
      {"--to-number=caf\xC3\xA9", "223\xC3\xA9\n"},  // é is typed as code page 437's 0x82
      {"--to-number=a b", "2 2\n"},
      {"--to-number=\xC3\xA9t\xC3\xA9s-ok",
       "\xC3\xA9"
       "8"
       "\xC3\xA9"
       "7-65\n"},  // 7 characters
  };
  for (const Case& c : cases) {
    const Outcome o = run({c.arg});
    EXPECT_EQ(o.status, 0) << c.arg << ": " << o.err;
    EXPECT_EQ(o.out, c.out) << c.arg;
  }
}

TEST(CommandLineTest, BadValuesSayWhatIsWrongOnOneLine) {
  const std::vector<std::string> bad[] = {
      {"--to-words="},
      {"--to-words=12345678"},
      {"--to-words=42a"},
      {"--to-words"},
      {"--to-number="},
      {"--to-number=abcdefgh"},
      {"--to-number=\xE2\x82\xAC"},  // the euro sign has no code page 437 character
      {"--frobnicate"},
      {"--memory=0"},
      {"--scale=x"},
      {"--aspect=wide"},
      {"--adapter=ega"},
      {"--headless", "--adapter=tandy"},
      {"--help=yes"},
      {"--to-words=2", "--to-number=A"},
      {"--keypad=e161", "--to-words=2"},
      {"--keypad", "--to-words=2"},
  };
  for (const auto& args : bad) {
    const Outcome o = run(args);
    EXPECT_EQ(o.status, kUsageError) << args[0];
    EXPECT_EQ(o.out, "") << args[0];
    EXPECT_EQ(lines(o.err).size(), 1u) << args[0] << ": " << o.err;
    EXPECT_EQ(o.err.rfind("keypadspell: ", 0), 0u) << o.err;
  }
}

TEST(CommandLineTest, TheModernKeypadPutsQOn7AndZOn9) {
  const Outcome zoom = run({"--keypad=modern", "--to-words=9666"});
  ASSERT_EQ(zoom.status, 0) << zoom.err;
  const auto words = lines(zoom.out);
  EXPECT_EQ(words.size(), 4u * 3 * 3 * 3);
  EXPECT_NE(std::find(words.begin(), words.end(), "ZOOM"), words.end());
  EXPECT_EQ(words.back(), "ZOOO");
  EXPECT_EQ(lines(run({"--keypad=modern", "--to-words=7777777"}).out).size(), 16384u);

  const Outcome modern = run({"--keypad=modern", "--to-number=quiz"});
  EXPECT_EQ(modern.status, 0);
  EXPECT_EQ(modern.out, "7849\n");
  EXPECT_EQ(modern.err, "");
  // The classic keypad keeps Q and Z, and says where they would go.
  const Outcome classic = run({"--to-number=quiz"});
  EXPECT_EQ(classic.status, 0);
  EXPECT_EQ(classic.out, "Q84Z\n");
  EXPECT_EQ(classic.err,
            "keypadspell: note: Q and Z have no key on the classic keypad and stay as they are; "
            "--keypad=modern puts them on 7 and 9\n");
  EXPECT_EQ(run({"--keypad=classic", "--to-number=HAIRCUT"}).err, "");
  const Outcome bad = run({"--keypad=e161"});
  EXPECT_NE(bad.err.find("use classic or modern"), std::string::npos) << bad.err;
}

TEST(CommandLineTest, HelpAndVersionPrintAndEnd) {
  const Outcome help = run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--to-words=NUMBER"), std::string::npos);
  const Outcome version = run({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("KeypadSpell, version 1.6, ", 0), 0u);
}

TEST(CommandLineTest, TheParserTakesWhatUnixUsersType) {
  using Set = void (*)(Options&);
  struct Case {
    std::vector<std::string> args;
    Set expect;  // what differs from the defaults
  };
  const Case cases[] = {
      {{}, [](Options&) {}},
      {{"TALLPINE"}, [](Options& o) { o.keyword = "TALLPINE"; }},
      {{"--mute", "TALLPINE", "extra", "--fullscreen"},
       [](Options& o) { o.mute = o.fullscreen = true, o.keyword = "TALLPINE"; }},
      {{"--", "--mute"}, [](Options& o) { o.keyword = "--mute"; }},
      {{"--", "-x", "TALLPINE"}, [](Options& o) { o.keyword = "-x"; }},
      {{"-h"}, [](Options& o) { o.help = true; }},
      {{"-hV"}, [](Options& o) { o.help = o.version = true; }},
      {{"--version"}, [](Options& o) { o.version = true; }},
      {{"--printer", "|lp", "--printer-format", "pdf"},
       [](Options& o) { o.printer_target = "|lp", o.printer_format = pc::PrintoutFormat::Pdf; }},
      {{"--printer=report.txt", "--printer-format=raw"},
       [](Options& o) {
         o.printer_target = "report.txt", o.printer_format = pc::PrintoutFormat::Raw;
       }},
      {{"--keypad", "modern"}, [](Options& o) { o.keypad = &ModernKeypad; }},
      {{"--keyp=modern", "--full"},
       [](Options& o) { o.keypad = &ModernKeypad, o.fullscreen = true; }},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const auto& a : c.args) shown += a + " ";
    const ParseResult r = parse_options(c.args);
    ASSERT_TRUE(r.options) << shown << ": " << r.error;
    const Options& o = *r.options;
    Options want;
    c.expect(want);
    EXPECT_EQ(o.keyword, want.keyword) << shown;
    EXPECT_EQ(o.mute, want.mute) << shown;
    EXPECT_EQ(o.help, want.help) << shown;
    EXPECT_EQ(o.version, want.version) << shown;
    EXPECT_EQ(o.fullscreen, want.fullscreen) << shown;
    EXPECT_EQ(o.printer_target, want.printer_target) << shown;
    EXPECT_EQ(o.printer_format, want.printer_format) << shown;
    EXPECT_EQ(o.keypad, want.keypad) << shown;
  }
  EXPECT_EQ(run({"--to-words", "2"}).out, "A\nB\nC\n");
  EXPECT_EQ(run({"-V"}).out, run({"--version"}).out);
}

TEST(CommandLineTest, DashArgumentsThatAreNoOptionsAreUsageErrors) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{"-x"}, "keypadspell: unknown option '-x'; see keypadspell --help\n"},
      {{"TALLPINE", "-q"}, "keypadspell: unknown option '-q'; see keypadspell --help\n"},
      {{"-"}, "keypadspell: '-' is not an option; see keypadspell --help\n"},
      {{"--frobnicate=1"}, "keypadspell: unknown option '--frobnicate'; see keypadspell --help\n"},
      {{"--to"}, "keypadspell: option '--to' is ambiguous: --to-words, --to-number\n"},
      {{"--fullscreen=yes"}, "keypadspell: --fullscreen takes no value\n"},
      {{"--printer-format"},
       "keypadspell: --printer-format needs a value: "
       "--printer-format=raw|text|pdf\n"},
      {{"--printer-format=ps"},
       "keypadspell: --printer-format: unknown format 'ps'; use raw, text or pdf\n"},
      {{"--printer", ""},
       "keypadspell: --printer needs a value: --printer=FILE|DEVICE|'|COMMAND'\n"},
  };
  for (const Case& c : cases) {
    const Outcome o = run(c.args);
    EXPECT_EQ(o.status, kUsageError) << c.args[0];
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, c.message);
  }
}

TEST(CommandLineTest, HelpListsEveryOptionAndEveryStatus) {
  const std::string help = run({"-h"}).out;
  for (const char* option :
       {"--to-words=NUMBER", "--to-number=WORD", "--keypad=", "--scale=N", "--aspect=",
        "--fullscreen", "--mute", "--printer=", "--printer-format=raw|text|pdf", "--memory=KB",
        "--headless", "--script=FILE", "--shots=DIR", "--adapter=", "-h, --help", "-V, --version"})
    EXPECT_NE(help.find(option), std::string::npos) << option;
  EXPECT_NE(help.find("0 normal end, 1 no EGA or VGA adapter, 2 not enough memory,\n64 a bad "
                      "command line, 70 an internal error"),
            std::string::npos)
      << help;
}

}  // namespace
}  // namespace ks
