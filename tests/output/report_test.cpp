// F4 on the work screen, run headless: the report's bytes, the progress window, Esc, and the
// printer that is not ready, comes back, or breaks off in the middle.

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "app/program.hpp"
#include "host/printer_target.hpp"
#include "tests/output/harness.hpp"
#include "tests/support/golden.hpp"
#include "tests/support/screen.hpp"
#include "tests/support/session.hpp"

namespace ks::testing {
namespace {

namespace fs = std::filesystem;

const std::string kRule(80, '-');
const std::string kEntry2222222 = "key Enter\ntype 2222222\nkey Enter\n";

std::string page_header(const std::string& entry, int count, int page) {
  return "\rKEYPADSPELL CONVERTER    Telephone Number: " + entry + "  " + std::to_string(count) +
         " WORDS    page " + std::to_string(page) + " \n\r" + kRule;
}

// The report of the words of 2222222, as laid out for the printer: 243 full lines of nine,
// 57 to a page; the finishing call's lone CR, the rule and FF end the fifth page.
std::string full_report() {
  std::string report;
  int index = 0;
  for (int page = 1; page <= 5; ++page) {
    report += page_header("2222222", 2187, page);
    for (int line = 0; line < (page < 5 ? 57 : 15); ++line) {
      for (int c = 0; c < 9; ++c) report += words_of_twos(index++, 7) + "  ";
      report += "\r";
    }
    if (page == 5) report += "\r";
    report += kRule + "\f";
  }
  return report;
}

// The progress window's line of text (screen row 22, from the window's left frame).
std::string progress_line(const pc::Shot& shot) {
  return cells(shot, k8x14, 4, 22, 66);
}

// Before any mode was chosen the entry is empty: both commands return without a window, and the
// printer is not even looked at.
TEST(Report, AnEmptyEntryIsRefusedSilently) {
  WorkFolder folder;
  SessionOptions options;
  options.printer_target = (folder / "printer.prn").string();
  Session session("", options);
  Program& program = session.program();
  program.start_up();
  tk::must(program.toolkit.select_charset(2));
  program.output.print_list();
  program.output.save_list();
  EXPECT_EQ(program.output.handles().ProgressWindow, 0);
  EXPECT_EQ(program.output.handles().PrinterDialog, 0);
  EXPECT_EQ(program.output.handles().SaveDialog, 0);
  EXPECT_EQ(program.toolkit.current_charset(), 2);
  EXPECT_EQ(session.backend.waits(), 0u);
  EXPECT_TRUE(fs::is_empty(folder.path()));
}

TEST(Report, WorkedExampleBytesAndTheFinalMessage) {
  const ks::testing::Run run = run_script(kEntry2 + "key F4\nshot end\nkey Enter\nshot after\n");
  EXPECT_EQ(run.printed,
            "\rKEYPADSPELL CONVERTER    Telephone Number: 2        3 WORDS    page 1 "
            "\n\r" +
                kRule + "A        B        C        \n\r" + kRule + "\f");
  const pc::Shot& end = run.shots.at("end");
  EXPECT_EQ(progress_line(end),
            "   Printing word #0003 of 3 words.  Finished! Press a key" + std::string(9, ' '));
  EXPECT_TRUE(matches_golden(end, "output/progress_end"));
  // The key closes the window; the work screen is drawn again.
  EXPECT_FALSE(shows(run.shots.at("after"), "Printing word"));
  EXPECT_TRUE(shows(run.shots.at("after"), "print [F4]"));
}

TEST(Report, FullListIsFivePagesAndTheCounterEndsAt2187) {
  const ks::testing::Run run = run_script(kEntry2222222 + "key F4\nshot end\nkey Enter\n");
  EXPECT_TRUE(run.printed == full_report()) << "the report differs from the expected bytes";
  const std::string line = progress_line(run.shots.at("end"));
  EXPECT_EQ(line.substr(3, 33), "Printing word #2187 of 2187 words");
  EXPECT_EQ(line.find(".  Finished! Press a key"), 36u);
}

TEST(Report, ShortListsEndTheirOnlyLineThemselves) {
  struct Case {
    std::string script;
    std::string entry;
    std::string results;
    int count;
    std::string final_line;
  };
  const std::vector<Case> cases = {
      // Word-to-number mode: the one result.
      {"key Down\nkey Enter\ntype HELLO\nkey Enter\n", "HELLO  ", "43556    ", 1,
       "   Printing word #0001 of 1 words.  Finished! Press a key"},
      // Printing before any conversion: no results, and no counter to a first word either.
      {"key Enter\n", "       ", "", 0, "   Printing a page without words.  Finished! Press a key"},
  };
  for (const Case& c : cases) {
    const ks::testing::Run run = run_script(c.script + "key F4\nshot end\nkey Enter\n");
    EXPECT_EQ(run.printed, page_header(c.entry, c.count, 1) + c.results + "\n\r" + kRule + "\f")
        << c.entry;
    EXPECT_EQ(progress_line(run.shots.at("end")),
              c.final_line + std::string(66 - c.final_line.size(), ' '))
        << c.entry;
  }
}

// Keys typed while the report runs are looked at between lines: Esc ejects the page at once,
// any other key is taken and has no effect.
TEST(Report, EscBetweenLinesEjectsThePageWithoutTheClosingRule) {
  const std::string first_line = [] {
    std::string line;
    for (int i = 0; i < 9; ++i) line += words_of_twos(i, 7) + "  ";
    return line + "\r";
  }();
  struct Case {
    std::string ahead;
    std::string printed;
  };
  for (const Case& c : {Case{"Esc", page_header("2222222", 2187, 1) + "\f"},
                        Case{"x Esc", page_header("2222222", 2187, 1) + first_line + "\f"}}) {
    const ks::testing::Run run =
        run_script(kEntry2222222 + "key F4\nahead " + c.ahead + "\nshot end\nkey Enter\n");
    EXPECT_EQ(run.printed, c.printed) << c.ahead;
    const std::string line = progress_line(run.shots.at("end"));
    EXPECT_EQ(line.substr(30, 30), " words.  Aborting! Press a key") << c.ahead;
  }
}

// What the program showed each time it waited while the not-ready dialog could be up, and a
// mark drawn on the work screen before the dialog first came, which only a redraw removes.
struct DialogWatch {
  static constexpr int kX = 40, kY = 250;  // inside the results window, clear of the dialog
  bool seen = false;
  std::vector<bool> mark_kept;  // one entry for each wait with the dialog on the screen

  void operator()(pc::Machine& m) {
    const bool dialog = screen_shows(m, "Printer Not Ready");
    if (dialog) {
      seen = true;
      mark_kept.push_back(m.display.pixels()[kY * pc::kScreenWidth + kX] == 12);
    } else if (!seen) {
      for (int y = kY - 2; y <= kY + 2; ++y)
        for (int x = kX - 2; x <= kX + 2; ++x) m.display.set_pixel(x, y, 12);
    }
  }
};

TEST(PrinterNotReady, DialogDiscardsKeysTypedBeforeItIgnoresEscAndCancels) {
  WorkFolder folder;
  DialogWatch watch;
  SessionOptions options;
  options.printer_target = (folder / "missing" / "printer.prn").string();
  options.on_wait = std::ref(watch);
  const ks::testing::Run run = run_script(kEntry2 +
                                              "key F4\nahead Enter Enter\nshot dialog\n"
                                              "key Esc\nkey Enter\nshot again\n"
                                              "key Tab\nkey Enter\nshot after\n",
                                          options);
  // Two Enter typed ahead did not choose Try Again (no redraw), nor did Esc; Try Again with
  // the printer still away drew the work screen and the dialog again.
  EXPECT_EQ(watch.mark_kept, (std::vector<bool>{true, true, false, false}));
  const pc::Shot& dialog = run.shots.at("dialog");
  EXPECT_EQ(cells(dialog, k8x14, 26, 9, 29), "     Printer Not Ready       ");
  EXPECT_TRUE(shows(dialog, "Try Again"));
  EXPECT_TRUE(shows(run.shots.at("again"), "Printer Not Ready"));
  // Cancel: no report, no progress window, the work screen again.
  const pc::Shot& after = run.shots.at("after");
  EXPECT_FALSE(shows(after, "Printer Not Ready"));
  EXPECT_FALSE(shows(after, "Printing word"));
  EXPECT_TRUE(shows(after, "print [F4]"));
  EXPECT_FALSE(fs::exists(folder / "missing"));
}

TEST(PrinterNotReady, TryAgainOnceThePrinterIsBackPrintsTheReport) {
  WorkFolder folder;
  const fs::path later = folder / "later";
  SessionOptions options;
  options.printer_target = (later / "printer.prn").string();
  options.on_wait = [&](pc::Machine& m) {
    if (!fs::exists(later) && screen_shows(m, "Printer Not Ready")) fs::create_directory(later);
  };
  const ks::testing::Run run =
      run_script(kEntry2 + "key F4\nshot dialog\nkey Enter\nshot end\nkey Enter\n", options);
  EXPECT_TRUE(shows(run.shots.at("dialog"), "Printer Not Ready"));
  EXPECT_TRUE(matches_golden(run.shots.at("dialog"), "output/printer_not_ready"));
  EXPECT_TRUE(shows(run.shots.at("end"), "Finished! Press a key"));
  EXPECT_FALSE(shows(run.shots.at("end"), "Printer Not Ready"));
  EXPECT_EQ(read_file(later / "printer.prn"),
            page_header("2      ", 3, 1) + "A        B        C        \n\r" + kRule + "\f");
}

// Waits, in the test, until the command of the job ended last has ended; the program itself
// never waits for it.
void settle(pc::PrinterPort& printer) {
  for (int i = 0; i < 1000 && !printer.last_job_failed(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

TEST(PrinterPipe, ACommandGetsTheWholeReportAndItsFailureIsShownWhenItComes) {
  WorkFolder folder;
  struct Case {
    std::string command;
    std::string message;
  };
  for (const Case& c : {Case{"|cat > piped.prn", ".  Finished! Press a key"},
                        Case{"|cat > piped.prn; exit 3", ".  Failed!   Press a key"}}) {
    SessionOptions options;
    options.printer_target = c.command;
    // Once the report is over, the test lets the command end before the next event; the
    // program shows its failure at the next wait for the key.
    options.on_wait = [](pc::Machine& m) {
      if (screen_shows(m, "Press a key")) settle(m.printer);
    };
    const ks::testing::Run run =
        run_script(kEntry2 + "key F4\nwait 1\nshot end\nkey Enter\n", options);
    // The end of the job closed the pipe: cat saw the end of its input and wrote it all.
    EXPECT_EQ(read_file(folder / "piped.prn"),
              page_header("2      ", 3, 1) + "A        B        C        \n\r" + kRule + "\f")
        << c.command;
    EXPECT_EQ(progress_line(run.shots.at("end")).substr(33, 24), c.message) << c.command;
  }
}

// A command that takes the job and does not end (it never reads): the report is handed over
// and finished, and neither the report nor the program's end waits long for the command: the
// end of the job a moment, the program's end a little longer, before it leaves the command to
// finish on its own.
TEST(PrinterPipe, ACommandThatDoesNotEndHoldsNothingUp) {
  SessionOptions options;
  // Its output goes elsewhere: a command holding the test's own output would keep ctest waiting
  // for it after the test has ended.
  options.printer_target = "|exec sleep 5 >/dev/null 2>&1";
  const auto start = std::chrono::steady_clock::now();
  const ks::testing::Run run = run_script(kEntry2 + "key F4\nshot end\nkey Enter\n", options);
  EXPECT_LT(std::chrono::steady_clock::now() - start,
            pc::NamedTarget::kJobEndWait + pc::NamedTarget::kExitWait + std::chrono::seconds(1));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(progress_line(run.shots.at("end")).substr(33, 24), ".  Finished! Press a key");
}

// A command that fails in the middle of a report (the printer runs out of paper after the
// first page header) is started again for Try Again: its new job begins with the page header,
// then the line that failed.
TEST(PrinterPipe, ACommandStartedAgainBeginsItsJobWithThePageHeader) {
  WorkFolder folder;
  const std::string header = page_header("2      ", 3, 1);
  SessionOptions options;
  options.printer_target = "|cat >> piped.prn";
  bool armed = false, cleared = false;
  options.on_wait = [&](pc::Machine& m) {
    if (!armed) m.printer.fail_beyond(header.size()), armed = true;
    if (!cleared && screen_shows(m, "Printer Not Ready")) {
      // The first command has its part of the file written before the second one starts, since
      // nothing in the program waits for a command and both add to the same file.
      settle(m.printer);
      m.printer.fail_beyond(std::nullopt), cleared = true;
    }
    if (screen_shows(m, "Press a key")) settle(m.printer);
  };
  const ks::testing::Run run = run_script(
      kEntry2 + "key F4\nshot dialog\nkey Enter\nwait 1\nshot end\nkey Enter\n", options);
  EXPECT_TRUE(shows(run.shots.at("dialog"), "Printer Not Ready"));
  EXPECT_EQ(progress_line(run.shots.at("end")).substr(33, 24), ".  Finished! Press a key");
  EXPECT_EQ(read_file(folder / "piped.prn"),
            header + header + "A        B        C        \n\r" + kRule + "\f");
}

// A FIFO whose reader stops reading without going away: the write waits a bounded time, then
// the printer is not ready; once the reader reads again, Try Again sends the line that failed
// again from its first result, and the reader has the whole report.
TEST(PrinterPipe, AReaderThatStopsReadingBringsTheDialogAndLosesNothing) {
  WorkFolder folder;
  const fs::path fifo = folder / "printer.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  ASSERT_GE(::fcntl(reader, F_SETPIPE_SZ, 4096), 0);
  // 40 bytes already waiting: the FIFO fills in the middle of a result line (the 48th).
  const std::string filler(40, '*');
  const int writer = ::open(fifo.c_str(), O_WRONLY);
  ASSERT_EQ(::write(writer, filler.data(), filler.size()), 40);
  ::close(writer);
  std::string got;
  std::thread drain;
  SessionOptions options;
  options.printer_target = fifo.string();
  options.on_wait = [&](pc::Machine& m) {
    m.printer.set_write_timeout(std::chrono::milliseconds(200));
    if (!drain.joinable() && screen_shows(m, "Printer Not Ready")) {
      drain = std::thread([&] {
        char buffer[4096];
        for (int quiet = 0; quiet < 200;) {  // until nothing has come for a second
          const ssize_t n = ::read(reader, buffer, sizeof buffer);
          if (n > 0) {
            got.append(buffer, static_cast<std::size_t>(n));
            quiet = 0;
          } else {
            ++quiet;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
          }
        }
      });
    }
  };
  const ks::testing::Run run =
      run_script(kEntry2222222 + "key F4\nshot dialog\nkey Enter\nshot end\nkey Enter\n", options);
  if (drain.joinable()) drain.join();
  ::close(reader);
  EXPECT_TRUE(shows(run.shots.at("dialog"), "Printer Not Ready"));
  EXPECT_NE(progress_line(run.shots.at("end")).find(".  Finished! Press a key"), std::string::npos);
  // The FIFO filled within a result line (the 48th of page 1); the rest of it came from the
  // result that did not fit, so the reader has the report once, nothing of it twice.
  ASSERT_EQ(got.substr(0, filler.size()), filler);
  EXPECT_TRUE(got.substr(filler.size()) == full_report())
      << "the reader has " << got.size() - filler.size() << " bytes of the report, not "
      << full_report().size();
}

// A printer pipe whose reader goes away in the middle of the report. The pipe is made one page
// small, so the writes stop at a fixed place; once they have stopped the reader closes its end
// and the write under way fails. A new reader comes while the dialog is up.
TEST(PrinterPipe, BrokenPipeShowsTheDialogAndTryAgainSendsTheFailedLineAgain) {
  WorkFolder folder;
  const fs::path fifo = folder / "printer.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int first = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(first, 0);
  ASSERT_GE(::fcntl(first, F_SETPIPE_SZ, 4096), 0);

  std::atomic<int> taken_by_first{0};
  std::thread breaker([&] {
    int last = -1, quiet = 0;
    for (int i = 0; i < 1000 && quiet < 30; ++i) {  // at most 10 s
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      int n = 0;
      ::ioctl(first, FIONREAD, &n);
      quiet = n > 0 && n == last ? quiet + 1 : 0;
      last = n;
    }
    taken_by_first = last;
    ::close(first);
  });

  std::string rest;
  std::thread second_reader;
  SessionOptions options;
  options.printer_target = fifo.string();
  options.on_wait = [&](pc::Machine& m) {
    if (!second_reader.joinable() && screen_shows(m, "Printer Not Ready")) {
      const int fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
      ASSERT_GE(fd, 0);
      second_reader = std::thread([fd, &rest] {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        char buffer[4096];
        for (;;) {
          const ssize_t n = ::read(fd, buffer, sizeof buffer);
          if (n > 0) {
            rest.append(buffer, static_cast<std::size_t>(n));
            continue;
          }
          // No writer yet (the dialog is still up) or the end of the report.
          if (n == 0 && !rest.empty()) break;
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ::close(fd);
      });
    }
  };
  const ks::testing::Run run =
      run_script(kEntry2222222 + "key F4\nshot dialog\nkey Enter\nshot end\nkey Enter\n", options);
  breaker.join();
  if (second_reader.joinable()) second_reader.join();

  EXPECT_TRUE(shows(run.shots.at("dialog"), "Printer Not Ready"));
  // The user chose to go on after the printer failed, and the report went on to its end.
  // The progress window, drawn again after Try Again, says so.
  const pc::Shot& end = run.shots.at("end");
  EXPECT_EQ(progress_line(end),
            "   Printing word #2187 of 2187 words.  Finished! Press a key      ");
  EXPECT_EQ(cells(end, k8x14, 3, 21, 3), "╔══");
  EXPECT_EQ(cells(end, k8x14, 70, 23, 1), "╝");
  EXPECT_GT(taken_by_first, 0);
  // The second reader got the report from the first byte that did not reach the pipe (those the
  // first reader left in it are lost with it): here the start of a result line.
  const std::string report = full_report();
  ASSERT_FALSE(rest.empty());
  const std::size_t start = report.size() - rest.size();
  EXPECT_EQ(report.substr(start), rest);
  EXPECT_EQ(start, static_cast<std::size_t>(taken_by_first.load()));
  EXPECT_LT(static_cast<std::size_t>(taken_by_first.load()) - start, 82u);
  // Page 1: the 156-byte header and rule, then result lines of 82 bytes.
  ASSERT_GT(start, 156u);
  EXPECT_EQ((start - 156) % 82, 0u);
  EXPECT_EQ(report.substr(start, 7), words_of_twos(static_cast<int>((start - 156) / 82 * 9), 7));
}

// A printer that takes some of a write and then fails, at the start, in the middle and at the
// end of each kind of piece: the dialog comes before the next piece, and Try Again goes on from
// the first byte the printer did not take, so the printer gets the report once, every byte of
// it, and "Finished!".
TEST(PrinterFault, TryAgainGoesOnFromTheFirstByteThatDidNotGoOut) {
  const std::string header = page_header("2      ", 3, 1);
  const std::string short_report = header + "A        B        C        \n\r" + kRule + "\f";
  const std::string long_report = full_report();
  const std::size_t long_header = page_header("2222222", 2187, 1).size();
  const std::size_t page_end = long_header + 57 * 82;  // the rule and FF that end page 1
  struct Case {
    bool long_list;
    std::size_t limit;  // bytes the printer takes before it fails
  };
  const Case cases[] = {
      // The page header and its rule.
      {false, 0},
      {false, 30},
      {false, header.size() - kRule.size()},
      {false, header.size() - 40},
      {false, header.size() - 1},
      // A result line: its first result, within a result, its line end.
      {false, header.size()},
      {false, header.size() + 13},
      {false, header.size() + 28},
      // The closing rule and form feed.
      {false, short_report.size() - 81},
      {false, short_report.size() - 40},
      {false, short_report.size() - 1},
      // The end of a page and the header of the next.
      {true, page_end},
      {true, page_end + 40},
      {true, page_end + 80},
      {true, page_end + 81},
      {true, page_end + 81 + 100},
      // A result line in the middle of the report, the last one and the closing rule.
      {true, 934},
      {true, long_report.size() - 82 - 5},
      {true, long_report.size() - 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.long_list ? "2222222" : "2") << " at " << c.limit);
    WorkFolder folder;
    SessionOptions options;
    bool armed = false, cleared = false;
    options.on_wait = [&](pc::Machine& m) {
      if (!armed) m.printer.fail_beyond(c.limit), armed = true;
      if (!cleared && screen_shows(m, "Printer Not Ready"))
        m.printer.fail_beyond(std::nullopt), cleared = true;
    };
    const ks::testing::Run run =
        run_script((c.long_list ? kEntry2222222 : kEntry2) +
                       "key F4\nshot dialog\nkey Enter\nshot end\nkey Enter\n",
                   options);
    EXPECT_TRUE(shows(run.shots.at("dialog"), "Printer Not Ready"));
    EXPECT_NE(progress_line(run.shots.at("end")).find(".  Finished! Press a key"),
              std::string::npos);
    EXPECT_TRUE(run.printed == (c.long_list ? long_report : short_report))
        << "the printer has " << run.printed.size() << " bytes, not the report's "
        << (c.long_list ? long_report : short_report).size();
  }
}

}  // namespace
}  // namespace ks::testing
