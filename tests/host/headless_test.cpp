// The script language and when the headless back end delivers its events.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include <unistd.h>

#include "host/headless.hpp"
#include "host/png.hpp"
#include "pc/cp437.hpp"
#include "tests/pc/test_font.hpp"

namespace {

using namespace pc;

// The events of a script the test wrote; a line it got wrong stops the test.
std::vector<ScriptEvent> script_events(const std::string& script) {
  std::string error;
  // On a refused script the optional is empty and error holds the line number and the reason,
  // which the exception then carries into the test's output.
  std::optional<std::vector<ScriptEvent>> events = parse_script(script, error);
  if (!events) throw std::invalid_argument("script " + error);
  return std::move(*events);
}
using Kind = ScriptEvent::Kind;

// A repeated key and a typed text are shown key by key, as they are delivered.
std::string describe(const std::vector<ScriptEvent>& events) {
  std::string s;
  // Puts "; " before every entry except the first, so an empty event list gives an empty string.
  const auto add = [&s](const char* text) {
    s += s.empty() ? "" : "; ";
    s += text;
  };
  for (const ScriptEvent& e : events) {
    char buf[64];
    // Each case leaves its last or only entry in buf, and the shared add(buf) after the switch
    // appends it. The ahead keys are then joined to that last entry, which is where the back end
    // delivers them.
    switch (e.kind) {
      case Kind::Key:
        std::snprintf(buf, sizeof buf, "key %04X", e.key);
        // Starts at 1 because the add after the switch supplies the final key: with repeat 3 this
        // loop adds two entries and the shared call adds the third.
        for (std::uint32_t i = 1; i < e.repeat; ++i) add(buf);
        break;
      case Kind::Type:
        // Stops one short of the end for the same reason; "ab" adds the a here and leaves the b in
        // buf. The cast keeps bytes above 0x7F, such as 0x82 for é, from turning negative where
        // char is signed.
        for (std::size_t i = 0; i + 1 < e.text.size(); ++i) {
          std::snprintf(buf, sizeof buf, "key %04X",
                        keyboard_character(static_cast<std::uint8_t>(e.text[i])));
          add(buf);
        }
        // back() needs a text that is not empty, which relies on the parser refusing "type" with
        // nothing after it.
        std::snprintf(buf, sizeof buf, "key %04X",
                      keyboard_character(static_cast<std::uint8_t>(e.text.back())));
        break;
      case Kind::Click:
        std::snprintf(buf, sizeof buf, "click %d,%d", e.x, e.y);
        break;
      case Kind::RightClick:
        std::snprintf(buf, sizeof buf, "rclick %d,%d", e.x, e.y);
        break;
      case Kind::Wait:
        std::snprintf(buf, sizeof buf, "wait %u", e.ticks);
        break;
      case Kind::Shot:
        std::snprintf(buf, sizeof buf, "shot %s", e.name.c_str());
        break;
      case Kind::Close:
        std::snprintf(buf, sizeof buf, "close");
        break;
    }
    add(buf);
    // Ahead keys go straight into s without the "; " separator, so "key F4" with Esc and Enter
    // ahead reads "key 3E00 +011B +1C0D".
    for (std::uint16_t k : e.ahead) {
      std::snprintf(buf, sizeof buf, " +%04X", k);
      s += buf;
    }
  }
  return s;
}

TEST(Script, LinesAndTheirEvents) {
  struct Case {
    const char* script;
    const char* events;
  };
  // Key codes are a scan code in the high byte and the character in the low one, so Enter is 1C0D.
  // A # standing as the key itself or inside typed text is a character, while one after a complete
  // key command starts a comment. Only one space separates "type" from its text, so a second space
  // is typed. Consecutive ahead lines add to the same event.
  const Case cases[] = {
      {"key Enter", "key 1C0D"},
      {"key Esc\nkey Space\nkey ShiftTab", "key 011B; key 3920; key 0F00"},
      {"key F1\nkey F4\nkey F10\nkey F12", "key 3B00; key 3E00; key 4400; key 8600"},
      {"key PageDown 3", "key 5100; key 5100; key 5100"},
      {"key a\nkey 5\nkey #\nkey é", "key 1E61; key 0635; key 0423; key 0082"},
      {"key Up # a comment\n  # a whole-line comment\n\nkey Down\r\n", "key 4800; key 5000"},
      {"type Hi é#", "key 2348; key 1769; key 3920; key 0082; key 0423"},
      {"type  x", "key 3920; key 2D78"},
      {"click 639 349\nrclick 0 0", "click 639,349; rclick 0,0"},
      {"wait 18\nshot menu-1.a\nclose", "wait 18; shot menu-1.a; close"},
      {"key F4\nahead Esc Enter\nahead #", "key 3E00 +011B +1C0D +0423"},
      {"type ab\nahead Tab", "key 1E61; key 3062 +0F09"},
      {"click 5 6\nahead x", "click 5,6 +2D78"},
  };
  for (const Case& c : cases) EXPECT_EQ(describe(script_events(c.script)), c.events) << c.script;
}

TEST(Script, MalformedLinesNameTheirLine) {
  // Names are case-sensitive, counts must be at least 1, and 640 is the first column past the
  // right edge, since 639 is accepted above. An ahead line needs a key, text or click before it;
  // after a close or a wait it is refused.
  const char* bad[] = {
      "key",
      "key enter",
      "key Enter 0",
      "key Enter x",
      "key Up 2 3",
      "key ab",
      "key €",
      "click 640 0",
      "click 1",
      "click -1 3",
      "wait",
      "wait -1",
      "wait 2x",
      "shot",
      "shot ../up",
      "shot a/b",
      "shot .hidden",
      "shot a b",
      "close\nahead Esc",
      "wait 3\nahead Esc",
      "ahead",
      "type",
      "type ",
      "jump 3",
      "Key Enter",
  };
  for (const char* line : bad) {
    const std::string script = std::string("key Esc\n") + line;
    std::string error;
    if (parse_script(script, error)) {
      ADD_FAILURE() << "accepted: " << line;
      continue;
    }
    const std::string where =
        "line " + std::to_string(2 + std::count(line, line + std::strlen(line), '\n')) + ": ";
    // rfind with start position 0 can match only at the beginning, which makes this a prefix test.
    EXPECT_EQ(error.rfind(where, 0), 0u) << error;
  }
}

// A repeated key stays one event however large its count, so a script's events take no more
// room than its text (200 lines of "key a 10000" once made two million events).
TEST(Script, RepeatedKeysAndTypedTextStayOneEventEach) {
  std::string script;
  // Each round adds one key line and one type line, hence 400 events, with keys at even indexes
  // and texts at odd ones.
  for (int i = 0; i < 200; ++i) script += "key a 10000\ntype " + std::string(100, 'b') + "\n";
  const std::vector<ScriptEvent> events = script_events(script);
  ASSERT_EQ(events.size(), 400u);
  EXPECT_EQ(events[0].repeat, 10000u);
  EXPECT_EQ(events[1].text, std::string(100, 'b'));
}

// Messages show the line's words escaped, so a NUL or a stray byte cannot cut them or make
// them invalid UTF-8.
TEST(Script, MessagesQuoteTheLineEscaped) {
  struct Case {
    std::string script, says;
  };
  // Scripts with a NUL are built with an explicit length, because a plain literal would end at the
  // NUL. Valid UTF-8 such as the euro sign is quoted as it is, while control characters and stray
  // bytes become \x escapes. A long name is cut: of 50 slashes, 40 are shown, followed by dots.
  const Case cases[] = {
      {std::string("key \0x", 6), "unknown key name '\\x00x'"},
      {"key \xD9", "'\\xD9' is not valid UTF-8"},
      {"key \xE2\x82\xAC", "'\xE2\x82\xAC' is not a character of code page 437"},
      {"wait 1\x1B[2J", "not '1\\x1B[2J'"},
      {std::string("jump\0", 5), "unknown command 'jump\\x00'"},
      {"shot " + std::string(50, '/'), "shot name '" + std::string(40, '/') + "...'"},
  };
  for (const Case& c : cases) {
    std::string error;
    if (parse_script(c.script, error)) {
      ADD_FAILURE() << "accepted: " << c.says;
      continue;
    }
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    // Checks the whole message, not just the quoted part, since a raw stray byte anywhere in it
    // would make it invalid.
    EXPECT_TRUE(decode_utf8_strict(error)) << error;
  }
}

// Text and keys go through the code page as the command line's do: malformed UTF-8 and a
// character that code page 437 lacks (U+FFFD among them) stop the script with the line and the
// code page's own words, never dropped on the way.
TEST(Script, WhatTheCodePageLacksIsRefused) {
  struct Case {
    std::string script, error;
  };
  // The first literal is split before the b because a hex escape takes every hex digit that
  // follows, and b is one. A valid character outside the code page is quoted alone, but malformed
  // input is quoted as the whole word or text: ok\xC3( appears in full. C0 AF is an overlong form
  // and ED A0 80 a surrogate, both invalid in UTF-8.
  const Case cases[] = {
      {"type a\xE2\x82\xAC"
       "b",
       "line 1: '\xE2\x82\xAC' is not a character of code page 437"},
      {"type \xEF\xBF\xBD", "line 1: '\xEF\xBF\xBD' is not a character of code page 437"},
      {"type \xF0\x9F\x98\x80!", "line 1: '\xF0\x9F\x98\x80' is not a character of code page 437"},
      {"type a\tb", "line 1: '\\x09' is not a character of code page 437"},
      {"type ok\xC3(", "line 1: 'ok\\xC3(' is not valid UTF-8"},
      {"type \xC0\xAF", "line 1: '\\xC0\\xAF' is not valid UTF-8"},
      {"key \xEF\xBF\xBD", "line 1: '\xEF\xBF\xBD' is not a character of code page 437"},
      {"key \xED\xA0\x80", "line 1: '\\xED\\xA0\\x80' is not valid UTF-8"},
      {"key Esc\nahead Enter \xE2\x82\xAC",
       "line 2: '\xE2\x82\xAC' is not a character of code page 437"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(parse_script(c.script, error)) << c.script;
    EXPECT_EQ(error, c.error) << c.script;
  }
}

struct Headless : ::testing::Test {
  void start(const std::string& script, std::string shots_dir = "") {
    // The backend must exist first, as the machine is built on it. The members are declared in the
    // same order, so at the end of a test the machine is destroyed before the backend.
    backend = std::make_unique<HeadlessBackend>(script_events(script), AdapterType::VGA,
                                                std::move(shots_dir));
    machine = std::make_unique<Machine>(*backend);
  }
  std::unique_ptr<HeadlessBackend> backend;
  std::unique_ptr<Machine> machine;
};

TEST_F(Headless, ShotIsTakenAtTheWaitBeforeTheNextEvent) {
  start("shot first\nkey a\nshot second\n");
  machine->display.set_pixel(1, 1, 9);
  // One wait takes the shot and then goes on to deliver the key, so a shot does not use up a wait
  // of its own.
  machine->wait_for_input();
  ASSERT_EQ(backend->shots().count("first"), 1u);
  // Pixels are stored row by row, so kScreenWidth + 1 is column 1 of row 1, the pixel set above.
  EXPECT_EQ(backend->shots().at("first").pixels[pc::kScreenWidth + 1], 9);
  EXPECT_EQ(backend->shots().at("first").text, machine->screen_reader.read(machine->display));
  EXPECT_EQ(machine->keyboard.take(), 0x1E61);
  EXPECT_EQ(backend->shots().count("second"), 0u);

  machine->display.set_pixel(1, 1, 4);
  EXPECT_THROW(machine->wait_for_input(), PowerOff);  // the shot, then the end of the script
  EXPECT_EQ(backend->shots().at("second").pixels[pc::kScreenWidth + 1], 4);
  EXPECT_TRUE(backend->script_finished());
  // The wait that ended in PowerOff is counted as well.
  EXPECT_EQ(backend->waits(), 2u);
}

TEST_F(Headless, NothingIsDeliveredWhileInputIsWaiting) {
  start("key b\n");
  // With a key already in the buffer, both kinds of wait leave the script alone: b is not
  // delivered and waits() stays 0, although the five ticks still pass.
  machine->keyboard.push(bios::Enter);
  machine->wait_for_input();
  machine->wait_ticks(5);
  EXPECT_EQ(backend->waits(), 0u);
  EXPECT_EQ(machine->ticks(), 5u);
  EXPECT_EQ(machine->keyboard.size(), 1u);
}

TEST_F(Headless, RepeatedKeysAndTextComeOneAtEachWaitAheadKeysWithTheLast) {
  start("key PageDown 3\nahead Esc\ntype ab\nahead Tab\n");
  // One row for each wait: the key delivered, then the ahead key that comes with it, or 0 for
  // none. Esc arrives only with the third PageDown, and Tab only with the b.
  const std::uint16_t expected[][2] = {{bios::PageDown, 0},
                                       {bios::PageDown, 0},
                                       {bios::PageDown, bios::Esc},
                                       {0x1E61, 0},
                                       {0x3062, bios::Tab}};
  for (const auto& keys : expected) {
    machine->wait_for_input();
    EXPECT_EQ(machine->keyboard.take(), keys[0]);
    if (keys[1] != 0) {
      EXPECT_EQ(machine->keyboard.take(), keys[1]);
    }
    // Nothing more may be buffered, or a repeat would have come in a burst instead of one key for
    // each wait.
    EXPECT_FALSE(machine->keyboard.waiting());
  }
  EXPECT_THROW(machine->wait_for_input(), PowerOff);
}

TEST_F(Headless, AheadKeysArriveWithTheirEvent) {
  start("key F4\nahead Esc Enter\nkey x\n");
  machine->wait_for_input();
  // A single wait fills the buffer with all three keys in script order; the x stays in the script
  // until a later wait.
  EXPECT_EQ(machine->keyboard.take(), 0x3E00);
  EXPECT_EQ(machine->keyboard.take(), bios::Esc);
  EXPECT_EQ(machine->keyboard.take(), bios::Enter);
  EXPECT_FALSE(machine->keyboard.waiting());
}

TEST_F(Headless, ClickIsHeldForOneWaitThenReleased) {
  start("click 100 50\nrclick 3 4\n");
  Mouse& mouse = machine->mouse;
  machine->wait_for_input();
  EXPECT_EQ(mouse.x(), 100);
  const auto press = mouse.take_event();
  ASSERT_TRUE(press);
  EXPECT_EQ(press->kind, MouseEvent::Kind::Press);
  EXPECT_EQ(press->button, MouseButton::Left);
  EXPECT_EQ(press->y, 50);
  // Taking the press event does not let go of the button. The release is not queued yet either, so
  // code that polls held() sees the button down until the next wait.
  EXPECT_TRUE(mouse.held(MouseButton::Left));
  EXPECT_FALSE(mouse.has_event());

  machine->wait_for_input();
  const auto release = mouse.take_event();
  ASSERT_TRUE(release);
  EXPECT_EQ(release->kind, MouseEvent::Kind::Release);
  EXPECT_FALSE(mouse.held(MouseButton::Left));

  // The release took a whole wait to itself, so the right click's press comes only at the third
  // one.
  machine->wait_for_input();
  EXPECT_EQ(mouse.take_event()->button, MouseButton::Right);
  EXPECT_EQ(mouse.x(), 3);
}

TEST_F(Headless, WaitPassesTimeWithoutInput) {
  start("wait 18\nkey a\n");
  // This wait returns with time advanced but no key, so code that calls wait_for_input must be
  // ready to find the keyboard empty.
  machine->wait_for_input();
  EXPECT_FALSE(machine->keyboard.waiting());
  EXPECT_EQ(machine->ticks(), 18u);
  machine->wait_for_input();
  EXPECT_TRUE(machine->keyboard.waiting());
}

TEST_F(Headless, CloseEndsEveryLaterWait) {
  start("close\nkey a\n");
  EXPECT_THROW(machine->wait_for_input(), PowerOff);
  // The second call shows that the close lasts: the key a after it is never delivered, and the
  // script counts as finished even so.
  EXPECT_THROW(machine->wait_for_input(), PowerOff);
  EXPECT_FALSE(machine->keyboard.waiting());
  EXPECT_TRUE(backend->script_finished());
}

TEST_F(Headless, ShotsFolderGetsPngAndText) {
  namespace fs = std::filesystem;
  // The process id keeps test runs going on at the same time out of each other's folder, and the
  // removal clears anything left under the same name.
  const fs::path dir = fs::temp_directory_path() / ("ks_shots_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  // Neither dir nor sub exists at this point, so the backend has to create both levels.
  start("shot screen\n", (dir / "sub").string());
  const auto font = pc_test::random_font(14);
  // The screen reader gets the same glyphs the text is drawn with, which lets it turn the pixels
  // back into "OK".
  machine->screen_reader.add_glyphs(14, font);
  pc_test::draw_text(machine->display, font, 14, "OK", 0, 0, 14, 1);
  // A visible cursor on the bottom two lines of the first 14-line cell makes the picture differ
  // from the bare pixels, so the comparison with compose_rgb also covers the cursor.
  machine->display.set_cursor({.visible = true, .x = 0, .y = 0, .first_row = 12, .last_row = 13});
  EXPECT_THROW(machine->wait_for_input(), PowerOff);

  int w = 0, h = 0;
  std::vector<std::uint8_t> rgb, expected(pc::kScreenWidth * pc::kScreenHeight * 3);
  ASSERT_TRUE(read_png((dir / "sub" / "screen.png").string(), w, h, rgb));
  EXPECT_EQ(w, pc::kScreenWidth);
  EXPECT_EQ(h, pc::kScreenHeight);
  machine->display.compose_rgb(expected.data());
  EXPECT_TRUE(rgb == expected) << "the PNG is the screen as shown, cursor included";
  std::ifstream txt(dir / "sub" / "screen.txt", std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(txt), {}};
  EXPECT_EQ(text, backend->shots().at("screen").text);
  // The ten characters are the seven of the grid heading with its line break, then "OK" and one
  // blank cell.
  EXPECT_EQ(text.substr(0, 10), "[8x14]\nOK ");
  fs::remove_all(dir);
}

// A shot that cannot be written says where and why; so does a screenshot's PNG.
TEST_F(Headless, AShotThatCannotBeWrittenSaysWhy) {
  namespace fs = std::filesystem;
  // A plain file stands where a folder is needed, so creating or opening anything beneath it fails
  // with the system's "Not a directory".
  const fs::path file = fs::temp_directory_path() / ("ks_shots_file_" + std::to_string(::getpid()));
  std::ofstream(file) << "a file where the folder should be";
  start("shot screen\n", (file / "sub").string());
  try {
    machine->wait_for_input();
    ADD_FAILURE() << "the shot was written";
  } catch (const std::runtime_error& e) {
    // The text is searched in two pieces because the folder's path, which varies with the machine
    // and the process id, stands between them.
    const std::string message = e.what();
    EXPECT_NE(message.find("cannot write the shot 'screen' into "), std::string::npos) << message;
    EXPECT_NE(message.find(": Not a directory"), std::string::npos) << message;
  }
  std::string why;
  // write_png reports by its return value and the why string instead of throwing, and gives the
  // system's reason alone, without the path.
  EXPECT_FALSE(write_png(machine->display, (file / "x.png").string(), &why));
  EXPECT_EQ(why, "Not a directory");
  fs::remove(file);
}

}  // namespace
