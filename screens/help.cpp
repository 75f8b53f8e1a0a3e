#include "screens/help.hpp"

namespace ks {

// Placeholder until the help pages are built: help returns at once.
void HelpScreens::show_help() {}

}  // namespace ks
