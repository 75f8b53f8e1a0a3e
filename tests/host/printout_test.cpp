#include "host/printout.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/entry.hpp"
#include "pc/printer.hpp"

// In a sanitizer build: fontconfig loses a few bytes of its own while it parses its configuration
// (the first font lookup of the process), which is its to free, not ours.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}

namespace pc {
namespace {

namespace fs = std::filesystem;

class Folder {
 public:
  Folder() {
    path_ = fs::temp_directory_path() /
            ("keypadspell-printout-" + std::to_string(::getpid()) + "-" + std::to_string(++count_));
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~Folder() { fs::remove_all(path_); }
  fs::path operator/(const std::string& name) const { return path_ / name; }
  const fs::path& path() const { return path_; }

 private:
  static inline int count_ = 0;
  fs::path path_;
};

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string command_output(const std::string& command) {
  std::string out;
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  ::pclose(pipe);
  return out;
}

std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (std::size_t at; (at = text.find(separator, from)) != std::string::npos; from = at + 1)
    parts.push_back(text.substr(from, at - from));
  parts.push_back(text.substr(from));
  return parts;
}

// The whole program, headless: 4247288 converted (2187 results) and printed to `target`.
// `during` is typed ahead while the report prints ("x x Esc": two keys, then Esc aborts).
int print_2187(const fs::path& folder, const std::string& target, const std::string& format = {},
               const std::string& during = {}) {
  const fs::path script = folder / "print.txt";
  std::ofstream(script) << "key Enter\ntype 4247288\nkey Enter\nkey F4\n"
                        << (during.empty() ? "" : "ahead " + during + "\n") << "key Enter\n";
  std::vector<std::string> args = {"--headless", "--script=" + script.string(),
                                   "--printer=" + target};
  if (!format.empty()) args.push_back("--printer-format=" + format);
  std::ostringstream out, err;
  const int status = ks::program_entry(args, out, err);
  EXPECT_EQ(err.str(), "");
  return status;
}

// Started from the menu entry with no printer set, reports become PDFs in the documents folder
// that user-dirs.dirs names, each a new file; a printer that is set still wins.
TEST(Printout, FromTheMenuEntryReportsGoToTheDocumentsFolder) {
  const fs::path home = fs::temp_directory_path() / ("ks_desktop_" + std::to_string(::getpid()));
  fs::remove_all(home);
  fs::create_directories(home / ".config");
  fs::create_directories(home / "Papers");
  std::ofstream(home / ".config/user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                                    "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n";
  const char* old_home = std::getenv("HOME");
  const std::string saved = old_home != nullptr ? old_home : "";
  ::setenv("HOME", home.c_str(), 1);
  ::unsetenv("XDG_CONFIG_HOME");
  const fs::path script = home / "print.txt";
  std::ofstream(script) << "key Enter\ntype 4247288\nkey Enter\nkey F4\nkey Enter\n"
                           "key F4\nkey Enter\n";
  const fs::path cwd = fs::current_path();
  fs::current_path(home);
  std::ostringstream out, err;
  EXPECT_EQ(ks::program_entry({"--desktop", "--headless", "--script=" + script.string()}, out, err),
            0)
      << err.str();
  EXPECT_TRUE(fs::exists(home / "Papers/keypadspell-report.pdf"));
  EXPECT_TRUE(fs::exists(home / "Papers/keypadspell-report-2.pdf"));
  EXPECT_FALSE(fs::exists(home / "keypadspell.prn"));
  // Without the folder, the home folder.
  fs::remove_all(home / "Papers");
  std::ostringstream out2, err2;
  EXPECT_EQ(
      ks::program_entry({"--desktop", "--headless", "--script=" + script.string()}, out2, err2), 0)
      << err2.str();
  EXPECT_TRUE(fs::exists(home / "keypadspell-report.pdf"));
  std::ostringstream out4, err4;
  EXPECT_EQ(ks::program_entry(
                {"--desktop", "--printer=mine.prn", "--headless", "--script=" + script.string()},
                out4, err4),
            0);
  EXPECT_TRUE(fs::exists(home / "mine.prn"));
  // From a shell, the original's raw bytes in the current folder.
  std::ostringstream out3, err3;
  EXPECT_EQ(ks::program_entry({"--headless", "--script=" + script.string()}, out3, err3), 0);
  EXPECT_TRUE(fs::exists(home / "keypadspell.prn"));
  fs::current_path(cwd);
  ::setenv("HOME", saved.c_str(), 1);
  fs::remove_all(home);
}

// The whole program, headless, on `script` (its shots written to `folder`): its status, what it
// said on standard error, and the text of each shot, the screen read back.
struct Ran {
  int status;
  std::string err;
  std::map<std::string, std::string> screens;
};

Ran run_printing(const fs::path& folder, const std::string& script, std::vector<std::string> args) {
  std::ofstream(folder / "script.txt") << script;
  args.insert(args.begin(), {"--headless", "--script=" + (folder / "script.txt").string(),
                             "--shots=" + (folder / "shots").string()});
  std::ostringstream out, err;
  Ran ran{ks::program_entry(args, out, err), err.str(), {}};
  for (const auto& entry : fs::directory_iterator(folder / "shots"))
    if (entry.path().extension() == ".txt")
      ran.screens[entry.path().stem().string()] = read_file(entry.path());
  return ran;
}

// A printer that cannot be opened or made says which file and why, once however often Try Again
// is pressed; the screen shows "Printer Not Ready" as it always did.
TEST(Printout, APrinterThatCannotBeOpenedSaysWhyOnce) {
  Folder folder;
  const fs::path fifo = folder / "printer.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_directories(folder / "read-only");
  fs::permissions(folder / "read-only", fs::perms::owner_read | fs::perms::owner_exec);
  const std::string missing = (folder / "nofolder").string();
  struct Case {
    std::string target;
    std::string says;
  };
  std::vector<Case> cases = {
      {missing + "/report.prn",
       "cannot open the printer " + missing + "/report.prn: No such file or directory"},
      {missing + "/report.pdf", "cannot write the report " + missing + "/report.pdf: the folder " +
                                    missing + " does not exist"},
      {fifo.string(),
       "cannot open the printer " + fifo.string() + ": no program is reading the FIFO"},
  };
  // Root writes into any folder that is not on a read-only file system.
  if (::geteuid() != 0)
    cases.push_back({(folder / "read-only/report.pdf").string(),
                     "cannot write the report " + (folder / "read-only/report.pdf").string() +
                         ": the folder " + (folder / "read-only").string() +
                         " cannot be written: Permission denied"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    const Ran ran = run_printing(folder.path(),
                                 "key Enter\ntype 4247288\nkey Enter\nkey F4\nshot dialog\n"
                                 "key Enter\nkey Enter\nkey Tab\nkey Enter\n",
                                 {"--printer=" + c.target});
    EXPECT_EQ(ran.status, 0);
    EXPECT_EQ(ran.err, "keypadspell: " + c.says + "\n");
    EXPECT_NE(ran.screens.at("dialog").find("Printer Not Ready"), std::string::npos);
  }
  EXPECT_FALSE(fs::exists(missing));
  fs::permissions(folder / "read-only", fs::perms::owner_all);
}

// A PDF of a series whose next file cannot be made names that file, not the one that exists.
TEST(Printout, APdfThatCannotBeWrittenNamesTheFileThatFailed) {
  std::ostringstream messages;
  {
    PrinterPort printer(printer_target("/proc/version", PrintoutFormat::Pdf, &messages));
    // Root may make files in /proc, as far as the folder's mode says, and is refused only then.
    if ((printer.status() & PrinterPort::kNoError) != 0) {
      printer.write(std::string_view("\rA\r\n\f"));
      EXPECT_FALSE(printer.end_job());
    }
  }
  EXPECT_EQ(messages.str().rfind("keypadspell: cannot write the report /proc/version-2: ", 0), 0u)
      << messages.str();
  EXPECT_EQ(messages.str().find("/proc/version:"), std::string::npos) << messages.str();
  // Nothing is made under /dev, and that is what is said.
  std::ostringstream dev;
  EXPECT_EQ(PrinterPort(printer_target("/dev/report.pdf", PrintoutFormat::Pdf, &dev)).status() &
                PrinterPort::kNoError,
            0);
  EXPECT_EQ(dev.str(),
            "keypadspell: cannot write the report /dev/report.pdf: no new file is made "
            "under /dev\n");
}

// What becomes of a print command, on the screen and on standard error. One that fails as it
// takes the end of its input (after reading all of it, or without reading) fails the report
// ("Failed!"), even with a key pressed at once; every failure is told with the command and its
// status; one still running when the program ends is named and left to finish.
TEST(Printout, APrintCommandsFailureIsNeverFinished) {
  struct Case {
    std::string command, format;
    std::string final_message;
    std::vector<std::string> says;  // on standard error; nothing at all when empty
  };
  const Case cases[] = {
      // Fails after reading all of the report, as it comes.
      {"|sh -c \"cat >/dev/null; exit 3\"",
       "raw",
       "Failed!   Press a key",
       {"keypadspell: the print command 'sh -c \"cat >/dev/null; exit 3\"' ended with status 3\n"}},
      // Fails at once: the document handed over at the end goes into the pipe or meets its
      // closed end, as it happens.
      {"|exit 3",
       "text",
       "Failed!   Press a key",
       {"keypadspell: the print command 'exit 3' ended with status 3\n"}},
      {"|exec sleep 30 >/dev/null 2>&1",
       "raw",
       "Finished! Press a key",
       {"keypadspell: the print command 'exec sleep 30 >/dev/null 2>&1' is still running "
        "(process "}},
      {"|cat > report.txt", "text", "Finished! Press a key", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    Folder folder;
    const fs::path cwd = fs::current_path();
    fs::current_path(folder.path());
    const Ran ran = run_printing(
        folder.path(), "key Enter\ntype 4247288\nkey Enter\nkey F4\nshot end\nkey Enter\n",
        {"--printer=" + c.command, "--printer-format=" + c.format});
    fs::current_path(cwd);
    EXPECT_EQ(ran.status, 0);
    EXPECT_NE(ran.screens.at("end").find("Printing word #2187 of 2187 words.  " + c.final_message),
              std::string::npos)
        << ran.screens.at("end");
    for (const std::string& line : c.says)
      EXPECT_NE(ran.err.find(line), std::string::npos) << ran.err;
    if (c.says.empty()) {
      EXPECT_EQ(ran.err, "");
      EXPECT_EQ(read_file(folder / "report.txt").substr(0, 21), "KEYPADSPELL CONVERTER");
    }
    if (const std::size_t at = ran.err.find("(process "); at != std::string::npos) {
      const pid_t pid = std::stoi(ran.err.substr(at + 9));
      EXPECT_EQ(::kill(pid, 0), 0) << "the command was left running";
      ::kill(pid, SIGTERM);
    }
  }
}

TEST(Printout, TheFormatComesFromTheOptionElseFromTheName) {
  struct Case {
    const char* target;
    std::optional<PrintoutFormat> asked;
    PrintoutFormat format;
  };
  const Case cases[] = {
      {"keypadspell.prn", std::nullopt, PrintoutFormat::Raw},
      {"/dev/usb/lp0", std::nullopt, PrintoutFormat::Raw},
      {"report.txt", std::nullopt, PrintoutFormat::Text},
      {"Report.PDF", std::nullopt, PrintoutFormat::Pdf},
      {"|lp", std::nullopt, PrintoutFormat::Raw},
      {"|cat > x.pdf", std::nullopt, PrintoutFormat::Raw},
      {"report.pdf", PrintoutFormat::Raw, PrintoutFormat::Raw},
      {"|lp", PrintoutFormat::Pdf, PrintoutFormat::Pdf},
      {"report.txt", PrintoutFormat::Pdf, PrintoutFormat::Pdf},
  };
  for (const Case& c : cases)
    EXPECT_EQ(printout_format_for(c.target, c.asked), c.format) << c.target;
}

TEST(Printout, TheTextOf2187ResultsIsFivePagesOfNineALine) {
  Folder folder;
  const fs::path target = folder / "report.txt";
  ASSERT_EQ(print_2187(folder.path(), target.string()), 0);
  const std::string text = read_file(target);
  std::vector<std::string> pages = split(text, '\f');
  ASSERT_EQ(pages.size(), 6u) << "a form feed after every page";
  EXPECT_EQ(pages.back(), "");
  pages.pop_back();
  const std::size_t expected[] = {60, 60, 60, 60, 18};
  for (std::size_t p = 0; p < pages.size(); ++p) {
    std::vector<std::string> lines = split(pages[p], '\n');
    ASSERT_EQ(lines.back(), "") << "every line ends in LF";
    lines.pop_back();
    ASSERT_EQ(lines.size(), expected[p]) << "page " << p + 1;
    EXPECT_EQ(lines[0], "KEYPADSPELL CONVERTER    Telephone Number: 4247288  2187 WORDS    page " +
                            std::to_string(p + 1));
    EXPECT_EQ(lines[1], std::string(80, '-'));
    EXPECT_EQ(lines.back(), std::string(80, '-'));
    for (std::size_t i = 2; i + 1 < lines.size(); ++i) {
      ASSERT_EQ(lines[i].size(), 9 * 9 - 2) << "nine results, no blanks at the end";
      ASSERT_EQ(lines[i].find(' '), 7u);
    }
  }
  EXPECT_EQ(split(pages[0], '\n')[2].substr(0, 16), "GAGPATT  GAGPATU");
  EXPECT_NE(text.find("HAIRCUT"), std::string::npos);
  // A second report is added after the first, as raw bytes would be.
  ASSERT_EQ(print_2187(folder.path(), target.string()), 0);
  EXPECT_EQ(read_file(target), text + text);
}

TEST(Printout, AnAbortedReportGivesThePageAsFarAsItWasPrinted) {
  Folder folder;
  const fs::path target = folder / "aborted.txt";
  // Each key typed ahead lets one more line out before Esc is seen.
  ASSERT_EQ(print_2187(folder.path(), target.string(), "", "x x Esc"), 0);
  const std::vector<std::string> lines = split(read_file(target), '\n');
  ASSERT_EQ(lines.size(), 5u) << read_file(target);
  EXPECT_EQ(lines[0].substr(0, 21), "KEYPADSPELL CONVERTER");
  EXPECT_EQ(lines[1], std::string(80, '-'));
  EXPECT_EQ(lines[2].substr(0, 7), "GAGPATT");
  EXPECT_EQ(lines[3].substr(0, 7), "GAGPBTT");
  EXPECT_EQ(lines[4], "\f") << "the page ejected without its closing rule";

  const fs::path pdf = folder / "aborted.pdf";
  ASSERT_EQ(print_2187(folder.path(), pdf.string(), "", "Esc"), 0);
  const std::string text = command_output("pdftotext -layout '" + pdf.string() + "' -");
  EXPECT_NE(text.find("page 1\n" + std::string(80, '-') + "\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("GAGPATT"), std::string::npos) << "no result line was printed";
}

TEST(Printout, EachReportIsAPdfOfItsOwnWithOnePageASheet) {
  for (const char* tool : {"pdfinfo", "pdftotext", "pdffonts"}) {
    if (std::system((std::string("command -v ") + tool + " >/dev/null").c_str()) != 0)
      GTEST_FAIL() << tool << " is missing (poppler-utils; scripts/deps installs it)";
  }
  Folder folder;
  const fs::path target = folder / "report.pdf";
  ASSERT_EQ(print_2187(folder.path(), target.string()), 0);
  ASSERT_EQ(print_2187(folder.path(), target.string()), 0);
  ASSERT_EQ(print_2187(folder.path(), target.string()), 0);
  for (const char* name : {"report.pdf", "report-2.pdf", "report-3.pdf"}) {
    const std::string file = (folder / name).string();
    ASSERT_TRUE(fs::exists(file)) << name;
    std::istringstream info(command_output("pdfinfo '" + file + "'"));
    std::string field;
    int pages = 0;
    while (info >> field && field != "Pages:") {
    }
    info >> pages;
    EXPECT_EQ(pages, 5) << name;
  }
  EXPECT_EQ(read_file(folder / "report.pdf").substr(0, 5), "%PDF-");
  EXPECT_NE(command_output("pdffonts '" + target.string() + "'").find("DejaVuSansMono"),
            std::string::npos);
  // The text can be found again, line by line (pdftotext makes one blank of a wider gap).
  const std::string text =
      command_output("pdftotext -layout -f 5 -l 5 '" + target.string() + "' -");
  EXPECT_NE(text.find("KEYPADSPELL CONVERTER    Telephone Number: 4247288"), std::string::npos)
      << text;
  EXPECT_NE(text.find("page 5\n" + std::string(80, '-') + "\n"), std::string::npos) << text;
  EXPECT_NE(text.find("ICISCVU ICISCVV\n" + std::string(80, '-')), std::string::npos) << text;
  const std::string page1 = command_output("pdftotext -f 1 -l 1 '" + target.string() + "' -");
  EXPECT_NE(page1.find("GAGPATT"), std::string::npos);
}

// Spelling mode's report (--words, four words of one's own) as text and as a PDF: its lines, as
// many spellings to a line as fit, stand on the page as in the text.
TEST(Printout, SpellingsPrintAsTextAndAsPdfLineForLine) {
  Folder folder;
  ::setenv("XDG_CACHE_HOME", (folder / "cache").c_str(), 1);
  std::ofstream(folder / "words.txt") << "painter\npaint\nrag\nover\n";
  std::ofstream(folder / "print.txt")
      << "key s\nkey Enter\ntype 1-800-724-6837\nkey Enter\nkey F4\nkey Enter\n";
  const std::string rule(80, '-');
  const std::string header = "KEYPADSPELL CONVERTER    1-800-724-6837  5 SPELLINGS    page 1";
  const std::string line =
      "1-800-PAINTER   1-800-RAG-OVER  1-800-PAINT-37  1-800-724-OVER  1-800-RAG-6837";
  for (const char* name : {"spelled.txt", "spelled.pdf"}) {
    std::ostringstream out, err;
    ASSERT_EQ(ks::program_entry({"--headless", "--script=" + (folder / "print.txt").string(),
                                 "--words", "--dictionary=" + (folder / "words.txt").string(),
                                 "--no-exclude", "--printer=" + (folder / name).string()},
                                out, err),
              0);
    EXPECT_EQ(err.str(), "");
  }
  EXPECT_EQ(read_file(folder / "spelled.txt"),
            header + "\n" + rule + "\n" + line + "\n" + rule + "\n\f");
  // pdftotext gives a gap of blanks as it measures it: the words are compared, one blank apart.
  const auto one_blank = [](std::string text) {
    text.erase(
        std::unique(text.begin(), text.end(), [](char a, char b) { return a == ' ' && b == ' '; }),
        text.end());
    return text;
  };
  EXPECT_EQ(
      one_blank(command_output("pdftotext -layout '" + (folder / "spelled.pdf").string() + "' -")),
      one_blank(header + "\n" + rule + "\n" + line + "\n" + rule + "\n\f"));
  ::unsetenv("XDG_CACHE_HOME");
}

TEST(Printout, APdfTargetIsNeverOverwrittenNorMadeByTheReadinessTest) {
  Folder folder;
  const fs::path target = folder / "report.pdf";
  std::ofstream(target) << "mine";
  std::ofstream(folder / "report-2.pdf") << "mine too";
  EXPECT_EQ(next_free_name(target.string()), (folder / "report-3.pdf").string());
  EXPECT_EQ(next_free_name((folder / "plain").string()), (folder / "plain").string());

  PrinterPort printer(printer_target(target.string(), PrintoutFormat::Pdf));
  EXPECT_NE(printer.status() & PrinterPort::kNoError, 0);
  printer.write(std::string_view("\rA\r\n\f"));
  EXPECT_TRUE(printer.end_job());
  EXPECT_EQ(read_file(target), "mine");
  EXPECT_EQ(read_file(folder / "report-2.pdf"), "mine too");
  EXPECT_EQ(read_file(folder / "report-3.pdf").substr(0, 5), "%PDF-");
  // A job of nothing (cancelled before its first line) makes no file.
  EXPECT_TRUE(printer.end_job());
  EXPECT_FALSE(fs::exists(folder / "report-4.pdf"));

  // A folder that is not there: not ready, and nothing made.
  PrinterPort missing(printer_target((folder / "no" / "report.pdf").string(), PrintoutFormat::Pdf));
  EXPECT_EQ(missing.status() & PrinterPort::kNoError, 0);
  EXPECT_FALSE(fs::exists(folder / "no"));
}

// A PDF that cannot be made (fontconfig finds no font): the report ends "Failed!", the reason is
// told on standard error once, and neither a command nor a file gets an empty document. The
// program runs in a process of its own, started with a configuration without fonts, since
// fontconfig reads its configuration once a process.
TEST(Printout, APdfThatCannotBeMadeIsToldOnceAndGoesNowhere) {
  if (const char* child = std::getenv("KEYPADSPELL_PRINTOUT_CHILD")) {
    const std::vector<std::string> args = {"--headless", "--script=print.txt",
                                           std::string("--printer=") + child,
                                           "--printer-format=pdf"};
    std::ostringstream out, err;
    const int status = ks::program_entry(args, out, err);
    std::cout << "status " << status << "\n" << err.str();
    return;
  }
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  ASSERT_FALSE(ec);
  for (const std::string target : {"|touch started; cat > piped.pdf", "report.pdf"}) {
    SCOPED_TRACE(target);
    Folder folder;
    std::ofstream(folder / "empty.conf") << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
    std::ofstream(folder / "print.txt")
        << "key Enter\ntype 4247288\nkey Enter\nkey F4\nkey Enter\n";
    const std::string output = command_output(
        "cd '" + folder.path().string() +
        "' && FONTCONFIG_FILE=\"$PWD/empty.conf\" "
        "KEYPADSPELL_PRINTOUT_CHILD='" +
        target + "' '" + self.string() +
        "' --gtest_filter=Printout.APdfThatCannotBeMadeIsToldOnceAndGoesNowhere 2>&1");
    const std::size_t at = output.find("status 0\n");
    ASSERT_NE(at, std::string::npos) << output;
    const std::string err = output.substr(at + 9, output.find('\n', at + 9) + 1 - (at + 9));
    EXPECT_EQ(err.rfind("keypadspell: the printout cannot be made: no monospace font found", 0), 0u)
        << err;
    EXPECT_EQ(output.find("keypadspell:", at + 9 + err.size()), std::string::npos) << output;
    EXPECT_FALSE(fs::exists(folder / "started"));
    EXPECT_FALSE(fs::exists(folder / "piped.pdf"));
    EXPECT_FALSE(fs::exists(folder / "report.pdf"));
  }
}

// Waits (in the test, never in the program) until the command of the last job has ended.
std::optional<bool> settled(PrinterPort& p) {
  for (int i = 0; i < 1000; ++i) {
    if (const auto failed = p.last_job_failed()) return failed;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return std::nullopt;
}

TEST(Printout, ACancelledReportStillGivesItsLinesAndACommandGetsTheDocumentAtTheEnd) {
  Folder folder;
  const fs::path out = folder / "out.txt";
  PrinterPort printer(printer_target("|cat > '" + out.string() + "'", PrintoutFormat::Text));
  ASSERT_NE(printer.status() & PrinterPort::kNoError, 0);
  // The header and one line, then the user cancels: no closing rule, no form feed.
  printer.write(std::string_view("\rHEADER \n\r"));
  printer.write(std::string(80, '-'));
  printer.write(std::string_view("A        B        \r"));
  EXPECT_TRUE(printer.end_job());
  // The command is handed the document and left to finish on its own.
  EXPECT_EQ(settled(printer), false);
  EXPECT_EQ(read_file(out), "HEADER\n" + std::string(80, '-') + "\nA        B\n\f");

  // A PDF through a command: the whole document, made when the job ends.
  const fs::path pdf = folder / "out.pdf";
  PrinterPort lp(printer_target("|cat > '" + pdf.string() + "'", PrintoutFormat::Pdf));
  ASSERT_NE(lp.status() & PrinterPort::kNoError, 0);
  lp.write(std::string_view("\rA\r\n\fB"));
  EXPECT_TRUE(lp.end_job());
  EXPECT_EQ(settled(lp), false);
  EXPECT_NE(command_output("pdfinfo '" + pdf.string() + "'").find("Pages:           2"),
            std::string::npos);
}

}  // namespace
}  // namespace pc
