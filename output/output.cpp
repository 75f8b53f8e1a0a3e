#include "output/output.hpp"

namespace ks {

// Placeholders until saving and printing are built: the commands do nothing.
void Output::save_list() {}
void Output::print_list() {}

}  // namespace ks
