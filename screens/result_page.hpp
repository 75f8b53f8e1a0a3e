#pragma once
// The result pages view: one page of the result list in the work screen's results window, and
// the window's title naming the entry, the number of results and the page.

#include "screens/session.hpp"

namespace ks {

// Page `page` (from 1; a page past the list is drawn blank) into the window `ResultsWindow`,
// blanked in the direction of the last page turn; leaves character set 3 selected.
// In spelling mode, the page of spellings instead (see spelling_columns).
void show_result_page(Session& s, int ResultsWindow, int page);

// Spellings stand on the same 14 lines as results, in as many columns as the longest spelling
// leaves room for, each that wide and two blanks apart.
int spelling_columns(const SpellingList& list);
int spellings_per_page(const SpellingList& list);

}  // namespace ks
