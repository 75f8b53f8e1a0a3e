#pragma once
// The result pages view: one page of the result list in the work screen's results window, and
// the window's title naming the entry, the number of results and the page.

#include "screens/session.hpp"

namespace ks {

// Page `page` (from 1; a page past the list is drawn blank) into the window `ResultsWindow`,
// blanked in the direction of the last page turn; leaves character set 3 selected.
void show_result_page(Session& s, int ResultsWindow, int page);

}  // namespace ks
