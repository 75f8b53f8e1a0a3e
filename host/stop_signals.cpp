#include "host/stop_signals.hpp"

#include <array>
#include <csignal>

namespace pc {
namespace {

// A signal handler can reach nothing but a flag like this.
volatile std::sig_atomic_t g_stop = 0;

extern "C" void note_stop_signal(int) {
  g_stop = 1;
}

// SIGHUP too: a closed terminal asks the program to end, as SIGTERM does.
constexpr std::array<int, 3> kSignals{SIGINT, SIGTERM, SIGHUP};
std::array<struct sigaction, kSignals.size()> g_previous{};
int g_owners = 0;

}  // namespace

StopSignals::StopSignals() {
  g_stop = 0;
  if (g_owners++ > 0) return;
  for (std::size_t i = 0; i < kSignals.size(); ++i) {
    struct sigaction action {};
    action.sa_handler = note_stop_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a signal ends a sleep or a wait for a printer
    sigaction(kSignals[i], &action, &g_previous[i]);
  }
}

StopSignals::~StopSignals() {
  if (--g_owners > 0) return;
  for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &g_previous[i], nullptr);
}

bool StopSignals::requested() {
  return g_stop != 0;
}

}  // namespace pc
