#include "app/program.hpp"

#include "app/exit_status.hpp"

#include "screens/resources.hpp"

namespace ks {
namespace {

// Unwinds from shut_down to Program::run.
struct ProgramEnd {
  int code;
};

}  // namespace

bool reserve_working_memory(pc::Memory& memory, const Keypad& keypad) {
  for (int size : {ScratchLineSize, ScratchLineSize, EntryFieldTextSize})
    if (memory.obtain(static_cast<std::size_t>(size)) == nullptr) return false;
  for (int slot = 0; slot < keypad.ResultCapacity; ++slot)
    if (memory.obtain(SlotSize) == nullptr) return false;
  return memory.obtain(sizeof(SortRange) * static_cast<std::size_t>(keypad.ResultCapacity)) !=
         nullptr;
}

Program::Program(pc::Machine& m, std::ostream& out, const Keypad& keypad,
                 const Dictionary* dictionary, const Dictionary* spelling_dictionary)
    : machine(m),
      toolkit(m),
      engine(keypad),
      session(m, toolkit, engine),
      help(session),
      work_screen(session, help),
      main_menu(session, work_screen),
      output(session, work_screen),
      out_(out) {
  session.dictionary = dictionary;
  session.spelling_dictionary = spelling_dictionary;
  work_screen.print_list = [this] { output.print_list(); };
  work_screen.save_list = [this] { output.save_list(); };
}

int Program::run(const std::optional<std::string>& keyword) {
  if (keyword && *keyword == kKeyword) session.write_protected = 1;
  try {
    try {
      start_up();
      main_menu.run_main_menu();
    } catch (const pc::PowerOff&) {
      // The window was closed: a normal end, wherever the program was.
    } catch (const ProgramEnd&) {
      throw;  // start-up ended the run: the display is already given back
    } catch (...) {
      // A fault outside the program's own paths (a screenshot that cannot be written): give
      // the display back before the caller reports it.
      toolkit.restore_video();
      throw;
    }
    shut_down(kNormalEnd);
  } catch (const ProgramEnd& end) {
    return end.code;
  }
}

void Program::start_up() {
  toolkit.initialise();
  const pc::AdapterType adapter = toolkit.adapter_type();
  if (adapter != pc::AdapterType::EGA && adapter != pc::AdapterType::VGA) shut_down(kNoAdapter);
  tk::must(toolkit.set_video_mode(pc::kGraphicsMode));
  if (!reserve_working_memory(machine.memory, engine.keypad)) shut_down(kNoMemory);
  // 25 spaces and the terminator; the 27th byte is not written.
  for (int i = 0; i < 25; ++i) engine.EntryFieldText[i] = ' ';
  engine.EntryFieldText[25] = '\0';
  register_character_sets(toolkit);
  toolkit.mouse_reset();
  register_icons(toolkit);
}

void Program::shut_down(int code) {
  toolkit.restore_video();
  ExitCode = static_cast<std::int16_t>(code);
  out_ << ExitMessages[static_cast<std::size_t>(code)] << '\n';
  out_.flush();
  throw ProgramEnd{code};
}

}  // namespace ks
