#include "pc/message.hpp"

#include "pc/cp437.hpp"

namespace pc {

void message(std::ostream& out, std::string_view text) {
  std::string line;
  line.reserve(kMessagePrefix.size() + text.size() + 1);
  line += kMessagePrefix;
  line += text;
  line += '\n';
  out.write(line.data(), static_cast<std::streamsize>(line.size()));
  out.flush();
}

std::string quoted(std::string_view input, std::size_t limit) {
  // Appended piece by piece: GCC 12 warns wrongly about a sum of strings here.
  std::string out(1, '\'');
  out += escaped_for_message(input, limit);
  out += '\'';
  return out;
}

}  // namespace pc
