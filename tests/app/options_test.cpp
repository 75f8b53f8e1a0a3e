#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/entry.hpp"
#include "app/options.hpp"
#include "host/headless.hpp"
#include "pc/cp437.hpp"
#include "tests/support/entry_run.hpp"

namespace ks {
namespace {

using test::lines;
using test::Outcome;
using test::run;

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
      {"--to-number=abcdefghijklmnop"},  // 16 letters: neither a word nor a spelled number
      {"--to-number=1-800-paint_er"},
      {"--keep=16", "--spell=2"},
      {"--limit=1000001", "--spell=2"},
      {"--to-number=\xE2\x82\xAC"},      // the euro sign has no code page 437 character
      {"--to-number=\xC1\x81"},          // an overlong 'A'
      {"--to-number=\xED\xA0\x80"},      // a surrogate
      {"--to-number=\xF0\x82\x82\xAC"},  // an overlong euro sign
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
      {"--renderer=gl"},
      {"--renderer"},
      {"--headless", "--renderer=software"},
  };
  for (const auto& args : bad) {
    const Outcome o = run(args);
    EXPECT_EQ(o.status, kUsageError) << args[0];
    EXPECT_EQ(o.out, "") << args[0];
    EXPECT_EQ(lines(o.err).size(), 1u) << args[0] << ": " << o.err;
    EXPECT_EQ(o.err.rfind("keypadspell: ", 0), 0u) << o.err;
  }
}

TEST(CommandLineTest, RendererNamesHowTheWindowIsDrawn) {
  const std::pair<std::vector<std::string>, pc::Renderer> cases[] = {
      {{}, pc::Renderer::Auto},
      {{"--renderer=auto"}, pc::Renderer::Auto},
      {{"--renderer=software"}, pc::Renderer::Software},
      {{"--renderer=accelerated"}, pc::Renderer::Accelerated},
      {{"--renderer=software", "--renderer=auto"}, pc::Renderer::Auto},
  };
  for (const auto& [args, renderer] : cases) {
    const ParseResult parsed = parse_options(args);
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_EQ(parsed.options->renderer, renderer) << (args.empty() ? "" : args.back());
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

// The offending input is shown escaped, cut to 40 characters, and always as valid UTF-8.
TEST(CommandLineTest, MessagesQuoteTheInputEscaped) {
  struct Case {
    std::string arg, quoted;
  };
  const Case cases[] = {
      {std::string("--frob\0nicate", 13), "'--frob\\x00nicate'"},
      {"--to-words=12\xD9\xA3", "'\xD9\xA3'"},  // ARABIC-INDIC DIGIT THREE, named whole
      {"--to-words=12\xD9", "'\\xD9'"},
      {"--to-number=\xC1\x81", "'\\xC1\\x81'"},
      {"--adapter=\x1B[31m", "'\\x1B[31m'"},
      {"--memory=" + std::string(60, '9'), "'" + std::string(40, '9') + "...'"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{c.arg};
    if (c.arg.starts_with("--adapter")) args.insert(args.begin(), "--headless");
    const Outcome o = run(args);
    EXPECT_EQ(o.status, kUsageError) << c.quoted;
    EXPECT_NE(o.err.find(c.quoted), std::string::npos) << o.err;
    EXPECT_TRUE(pc::decode_utf8_strict(o.err)) << o.err;
  }
}

// A script that could never be run whole is refused before any event: a folder, a file past
// 16 MB, one without an end. A shots folder that cannot be made or written (a dangling symbolic
// link, a file on its way, a read-only folder) ends the run before it starts as output that
// cannot be created; a shot that cannot be written in the middle of the run ends it as output
// lost.
TEST(CommandLineTest, ScriptsAndShotsThatCannotBeUsedAreRefused) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("ks_options_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  {
    std::ofstream big(dir / "big.txt", std::ios::binary);
    big.seekp(static_cast<std::streamoff>(pc::kMaxScriptBytes));
    big.put('\n');
  }
  fs::create_symlink(dir / "nowhere", dir / "dangling");
  std::ofstream(dir / "a file") << "not a folder";
  std::ofstream(dir / "shot.txt") << "shot first\n";
  fs::create_directories(dir / "taken" / "first.png");  // where the shot's picture would go
  fs::create_directories(dir / "read-only");
  fs::permissions(dir / "read-only", fs::perms::owner_read | fs::perms::owner_exec);
  const std::string script = "--script=" + (dir / "shot.txt").string();
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string says;
  };
  std::vector<Case> cases = {
      {{"--headless", "--script=" + dir.string()}, kUsageError, "is a folder, not a script"},
      {{"--headless", "--script=" + (dir / "big.txt").string()},
       kUsageError,
       "is larger than 16 MB"},
      {{"--headless", "--script=/dev/zero"}, kUsageError, "is larger than 16 MB, or has no end"},
      {{"--headless", "--script=" + (dir / "missing").string()},
       kUsageError,
       "No such file or directory"},
      {{"--headless", "--shots=" + (dir / "dangling").string()},
       kCannotCreate,
       "is a symbolic link to something that does not exist"},
      {{"--headless", "--shots=" + (dir / "a file" / "shots").string()},
       kCannotCreate,
       "--shots: cannot make the folder '" + (dir / "a file" / "shots").string() +
           "': Not a directory"},
      {{"--headless", script, "--shots=" + (dir / "taken").string()},
       kOutputError,
       "cannot write the shot 'first' into " + (dir / "taken").string() + ": "},
  };
  // Root writes into any folder that is not on a read-only file system.
  if (::geteuid() != 0)
    cases.push_back({{"--headless", script, "--shots=" + (dir / "read-only").string()},
                     kCannotCreate,
                     "--shots: cannot write into the folder '" + (dir / "read-only").string() +
                         "': Permission denied"});
  for (const Case& c : cases) {
    const Outcome o = run(c.args);
    EXPECT_EQ(o.status, c.status) << c.args.back();
    EXPECT_EQ(o.out, "") << c.args.back();
    EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
  }
  EXPECT_FALSE(fs::exists(dir / "nowhere"));
  fs::permissions(dir / "read-only", fs::perms::owner_all);
  fs::remove_all(dir);
}

TEST(CommandLineTest, HelpAndVersionPrintAndEnd) {
  const Outcome help = run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--to-words=NUMBER"), std::string::npos);
  const Outcome version = run({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("KeypadSpell, version " KEYPADSPELL_VERSION ", ", 0), 0u);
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
      {{"--mute", "TALLPINE", "--fullscreen"},
       [](Options& o) { o.mute = o.fullscreen = true, o.keyword = "TALLPINE"; }},
      // A flag's --no- form undoes it, the last of them winning.
      {{"--mute", "--no-mute", "--no-fullscreen", "--fullscreen", "--words", "--no-words",
        "--names", "--no-names", "--no-exclude", "--no-no-exclude"},
       [](Options& o) { o.fullscreen = true; }},
      {{"--", "TALLPINE"}, [](Options& o) { o.keyword = "TALLPINE"; }},
      {{"--spell=2", "TALLPINE"},
       [](Options& o) { o.spell = "2", o.keyword = "TALLPINE", o.keypad = &ModernKeypad; }},
      // The window takes the first word as its keyword, whatever it is, and ignores the rest.
      {{"4247288"}, [](Options& o) { o.keyword = "4247288"; }},
      {{"TALLPINE", "extra"}, [](Options& o) { o.keyword = "TALLPINE"; }},
      {{"--", "tallpine", "TALLPINE"}, [](Options& o) { o.keyword = "tallpine"; }},
      {{"--config", "my.conf", "--no-config"},
       [](Options& o) { o.config_path = "my.conf", o.no_config = true; }},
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
      // "-" as a value reads the inputs from standard input, in either spelling.
      {{"--to-words", "-"}, [](Options& o) { o.to_words = "-"; }},
      {{"--to-number=-"}, [](Options& o) { o.to_number = "-"; }},
      {{"--spell", "-", "--limit", "3", "--format", "json", "--words"},
       [](Options& o) {
         o.spell = "-", o.limit = 3u, o.words = true;
         o.format = Options::Format::Json;
         o.keypad = &ModernKeypad;  // --spell's own keypad unless one is named
       }},
      {{"--spell=2", "--keypad=classic", "--keep=0", "--names", "--exclude=a", "--exclude=b"},
       [](Options& o) {
         o.spell = "2";
         o.keypad = o.spelled_keypad = &ClassicKeypad;
         o.keep = 0;
         o.names = true;
         o.excluded = {"a", "b"};
       }},
      {{"--dictionary", "-", "--renderer", "software"},
       [](Options& o) {
         o.dictionary_path.assign(1, '-');  // (GCC 12 warns wrongly about assigning "-")
         o.renderer = pc::Renderer::Software;
       }},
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
    EXPECT_EQ(o.to_words, want.to_words) << shown;
    EXPECT_EQ(o.to_number, want.to_number) << shown;
    EXPECT_EQ(o.spell, want.spell) << shown;
    EXPECT_EQ(o.spelled_keypad, want.spelled_keypad) << shown;
    EXPECT_EQ(o.keep, want.keep) << shown;
    EXPECT_EQ(o.names, want.names) << shown;
    EXPECT_EQ(o.excluded, want.excluded) << shown;
    EXPECT_EQ(o.limit, want.limit) << shown;
    EXPECT_EQ(o.format, want.format) << shown;
    EXPECT_EQ(o.words, want.words) << shown;
    EXPECT_EQ(o.no_exclude, want.no_exclude) << shown;
    EXPECT_EQ(o.dictionary_path, want.dictionary_path) << shown;
    EXPECT_EQ(o.renderer, want.renderer) << shown;
    EXPECT_EQ(o.config_path, want.config_path) << shown;
    EXPECT_EQ(o.no_config, want.no_config) << shown;
  }
  EXPECT_EQ(run({"--to-number", "-"}).status, 0);
  EXPECT_EQ(run({"--to-words", "2"}).out, "A\nB\nC\n");
  EXPECT_EQ(run({"-V"}).out, run({"--version"}).out);
}

// What the program would not use is refused: an argument beginning with "-" that is no option,
// and, beside a conversion, any other word but TALLPINE, which most often is the rest of a number
// that the shell cut at its blanks.
TEST(CommandLineTest, ArgumentsThatAreNotUsedAreUsageErrors) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{"-x"}, "keypadspell: unknown option '-x'; see keypadspell --help\n"},
      {{"TALLPINE", "-q"}, "keypadspell: unknown option '-q'; see keypadspell --help\n"},
      // The letter is named as typed, also in the middle of a bundle after other options.
      {{"--headless", "-TALLPINE", "--script=s.txt"},
       "keypadspell: unknown option '-T'; see keypadspell --help\n"},
      {{"--mute", "-xq"}, "keypadspell: unknown option '-x'; see keypadspell --help\n"},
      {{"-"}, "keypadspell: '-' is not an option; see keypadspell --help\n"},
      {{"--frobnicate=1"}, "keypadspell: unknown option '--frobnicate'; see keypadspell --help\n"},
      {{"--to"}, "keypadspell: option '--to' is ambiguous: --to-words, --to-number, --toll-free\n"},
      {{"--fullscreen=yes"}, "keypadspell: --fullscreen takes no value\n"},
      {{"--no-mute=yes"}, "keypadspell: --no-mute takes no value\n"},
      {{"--printer-format"},
       "keypadspell: --printer-format needs a value: "
       "--printer-format=raw|text|pdf\n"},
      {{"--printer-format=ps"},
       "keypadspell: --printer-format: unknown format 'ps'; use raw, text or pdf\n"},
      {{"--printer", ""},
       "keypadspell: --printer needs a value: --printer=FILE|DEVICE|'|COMMAND'\n"},
      {{"--spell", "1", "800", "356", "9377"},
       "keypadspell: '800' is not an option; quote a number with blanks as one argument: "
       "--spell='1 800 356 9377'\n"},
      {{"--to-words=424", "7288", "--mute"},
       "keypadspell: '7288' is not an option; quote a number with blanks as one argument: "
       "--to-words='424 7288'\n"},
      {{"--to-number", "1-800", "PAINTER"},
       "keypadspell: 'PAINTER' is not an option; quote a number with blanks as one argument: "
       "--to-number='1-800 PAINTER'\n"},
      {{"--to-words=2", "TALLPINE", "extra"},
       "keypadspell: 'extra' is neither an option nor TALLPINE; quote a number with blanks as "
       "one argument: --spell='1 800 356 9377'\n"},
      {{"--to-number=2", "--", "tallpine"},
       "keypadspell: 'tallpine' is neither an option nor TALLPINE; quote a number with blanks "
       "as one argument: --spell='1 800 356 9377'\n"},
      {{"--spell=-", "9377"},
       "keypadspell: '9377' is neither an option nor TALLPINE; quote a number with blanks as "
       "one argument: --spell='1 800 356 9377'\n"},
      // A spelling is a number for --to-number, not for --spell.
      {{"--spell=1-800-FLOWERS"},
       "keypadspell: --spell: 'F' is not allowed in a number; use 1 to 15 digits, with - . ( ) + "
       "or blanks between; --to-number turns a spelling into its number: "
       "--to-number=1-800-FLOWERS\n"},
      {{"--spell=(212) GOT-JUNK"},
       "keypadspell: --spell: 'G' is not allowed in a number; use 1 to 15 digits, with - . ( ) + "
       "or blanks between; --to-number turns a spelling into its number: "
       "--to-number='(212) GOT-JUNK'\n"},
      {{"--spell=555-1234 x12"},
       "keypadspell: --spell: 'x' is not allowed in a number; use 1 to 15 digits, with - . ( ) + "
       "or blanks between\n"},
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
  for (const char* option : {"--to-words=NUMBER",
                             "--to-number=WORD",
                             "--spell=NUMBER",
                             "--limit=N",
                             "--format=text|json|csv",
                             "--rank-numbers=FILE",
                             "--country=CC",
                             "--with-number",
                             "--max-digits=N",
                             "--toll-free",
                             "--dictionary=FILE",
                             "--words",
                             "--keypad=",
                             "--scale=N",
                             "--aspect=",
                             "--renderer=auto|software|accelerated",
                             "--fullscreen",
                             "--mute",
                             "--no-mute",
                             "--no-words",
                             "--no-no-exclude",
                             "--printer=",
                             "--printer-format=raw|text|pdf",
                             "--memory=KB",
                             "--headless",
                             "--script=FILE",
                             "--shots=DIR",
                             "--adapter=",
                             "-h, --help",
                             "-V, --version"})
    EXPECT_NE(help.find(option), std::string::npos) << option;
  // Every status of the program's table, in lines of at most 80 columns.
  std::string flat = help.substr(help.find("Exit status:"));
  std::replace(flat.begin(), flat.end(), '\n', ' ');
  for (const ExitStatusText& s : kExitStatusTexts) {
    std::string phrase = " ";  // (built piece by piece: GCC 12 warns wrongly about a sum here)
    phrase += std::to_string(s.status);
    phrase += ' ';
    phrase += s.help;
    EXPECT_NE(flat.find(phrase), std::string::npos) << s.help;
  }
  for (const std::string& line : lines(help.substr(help.find("Exit status:"))))
    EXPECT_LE(line.size(), 80u) << line;
}

}  // namespace
}  // namespace ks
