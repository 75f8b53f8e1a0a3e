// The result pages view: one page of the result list in the results window, and the window's
// title naming the entry, the number of results and the page.

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <string>
#include <string_view>

#include "screens/colours.hpp"
#include "screens/resources.hpp"
#include "screens/result_page.hpp"

namespace ks {
namespace {

// A page is 6 columns by 14 lines of results in the window's 55 x 27 interior (8 x 8 cells):
// columns 1, 10, ... 46 on the lines 0, 2, ... 26.
constexpr int kInteriorLines = 27;
constexpr int kFirstColumn = 1;
constexpr int kColumnStep = 9;
constexpr int kColumnLimit = 47;  // a column at or past this starts the next line
constexpr int kLineStep = 2;
constexpr int kLastLine = 26;
static_assert(((kColumnLimit - 1 - kFirstColumn) / kColumnStep + 1) * (kLastLine / kLineStep + 1) ==
              ResultsPerPage);

constexpr int kTitleCentred = 0;
constexpr int kInteriorColumns = 55;
constexpr int kResultLines = kLastLine / kLineStep + 1;
// Two blanks between neighbouring spellings.
constexpr int kSpellingGap = 2;

// Appends to a zero-terminated text in a buffer of `size` bytes, cutting what does not fit.
void append(char* buffer, std::size_t size, std::string_view text) {
  std::size_t end = std::strlen(buffer);
  for (const char c : text) {
    if (end + 1 >= size) break;
    buffer[end++] = c;
  }
  buffer[end] = '\0';
}

// The decimal digits of n, no leading zeros, into a buffer of `size` bytes, zero-terminated.
void decimal(char* buffer, std::size_t size, int n) {
  const auto [end, error] = std::to_chars(buffer, buffer + size - 1, n);
  *(error == std::errc{} ? end : buffer) = '\0';
}

// " 1-800-724-6837  54 SPELLINGS  page 1 ", without the number before one is typed.
std::string spelling_title(const SpellingList& list, int page) {
  std::string title = " ";
  if (!list.number().empty()) title.append(list.number()).append("  ");
  title.append(list.count_text()).append(" SPELLINGS  page ").append(std::to_string(page));
  return title + ' ';
}

void show_spelling_page(Session& s, int ResultsWindow, int page) {
  tk::Toolkit& tk = s.toolkit;
  const SpellingList& list = s.spelling;
  if (!list.message().empty()) {
    tk::must(tk.write_text(ResultsWindow, {kFirstColumn, 0}, list.message(), colour::Panel));
  } else {
    const int columns = spelling_columns(list);
    const int step = static_cast<int>(list.width()) + kSpellingGap;
    const int per_page = columns * kResultLines;
    const int first = (page - 1) * per_page;
    const int last = std::min(list.count(), first + per_page);
    for (int i = std::max(first, 0); i < last; ++i) {
      const int on_page = i - first;
      tk::must(tk.write_text(
          ResultsWindow, {kFirstColumn + on_page % columns * step, on_page / columns * kLineStep},
          list.spellings()[static_cast<std::size_t>(i)], colour::Panel));
    }
  }
  tk::must(tk.set_title(ResultsWindow, spelling_title(list, page), kTitleCentred, colour::Panel));
  tk::must(tk.select_charset(BoldSet));
}

}  // namespace

int spelling_columns(const SpellingList& list) {
  // The last column ends within the interior, one cell from its right edge at the least.
  return std::max(1, (kInteriorColumns + 1) / (static_cast<int>(list.width()) + kSpellingGap));
}

int spellings_per_page(const SpellingList& list) {
  return spelling_columns(list) * kResultLines;
}

void show_result_page(Session& s, int ResultsWindow, int page) {
  tk::Toolkit& tk = s.toolkit;
  Engine& engine = s.engine;
  const ResultList& results = engine.results;
  const bool words = s.ConversionMode == Mode::NumberToWords;

  tk::must(tk.select_charset(tk::kBuiltInSet));
  // Blank the whole interior, in the direction of the last page turn.
  tk::must(tk.scroll_window(ResultsWindow, kInteriorLines, s.pages.PageDirection == 0 ? 0 : 1));
  if (s.ConversionMode == Mode::Spelling) {
    show_spelling_page(s, ResultsWindow, page);
    return;
  }

  int column = kFirstColumn;
  int line = 0;
  int number = page * ResultsPerPage - (ResultsPerPage - 1);
  // A page before the first one has no results to show either.
  if (number < 1) number = results.count + 1;
  while (line <= kLastLine) {
    if (column >= kColumnLimit) {
      line += kLineStep;
      if (line > kLastLine) break;
      column = kFirstColumn;
    }
    if (number > results.count) break;
    const bool word = s.dictionary != nullptr &&
                      static_cast<std::size_t>(number - 1) < s.WordMarks.size() &&
                      s.WordMarks[static_cast<std::size_t>(number - 1)] != 0;
    tk::must(tk.write_text(ResultsWindow, {column, line}, results.text(number),
                           word ? colour::Word : colour::Panel));
    ++number;
    column += kColumnStep;
  }

  // " Telephone Number: 4247288  2187 WORDS  page 12 "
  char* title = engine.ScratchLine2.data();
  char* digits = engine.ScratchLine1.data();
  title[0] = '\0';
  append(title, ScratchLineSize, words ? " Telephone Number: " : " Word: ");
  // All seven entry characters, the trailing blanks of a short entry included.
  const char* entry = engine.EntryText.data();
  append(title, ScratchLineSize,
         std::string_view(
             entry, static_cast<std::size_t>(std::find(entry, entry + EntryLength, '\0') - entry)));
  append(title, ScratchLineSize, "  ");
  decimal(digits, ScratchLineSize, results.count);
  append(title, ScratchLineSize, digits);
  append(title, ScratchLineSize, words ? " WORDS  " : " NUMBERS  ");
  std::array<char, 15> page_part{'p', 'a', 'g', 'e', ' '};
  decimal(page_part.data() + 5, page_part.size() - 5, page);
  append(title, ScratchLineSize, page_part.data());
  append(title, ScratchLineSize, " ");
  tk::must(tk.set_title(ResultsWindow, title, kTitleCentred, colour::Panel));

  tk::must(tk.select_charset(BoldSet));
}

}  // namespace ks
