#pragma once
// A write to a descriptor opened without blocking that waits a bounded time for its reader (a
// printer, a FIFO, a command's pipe) to make room, as the printer port and a save to a device
// both need: a reader that never reads must not hold the program for good.

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <thread>

namespace pc {

// While it lives, a broken pipe (a command that stopped reading, a FIFO whose reader went away)
// shows up as a failed write, never as a signal that ends the program.
class IgnoreSigpipe {
 public:
  IgnoreSigpipe() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    restore_ = ::sigaction(SIGPIPE, &ignore, &old_) == 0;
  }
  ~IgnoreSigpipe() {
    if (restore_) ::sigaction(SIGPIPE, &old_, nullptr);
  }
  IgnoreSigpipe(const IgnoreSigpipe&) = delete;
  IgnoreSigpipe& operator=(const IgnoreSigpipe&) = delete;

 private:
  struct sigaction old_ {};
  bool restore_ = false;
};

// Writes everything, through `write` (the system's, or a test's stand-in), waiting at most until
// `deadline` for room; returns how many bytes went (all of them unless it failed). A stop signal
// (the only signals the program catches) ends the wait at once: the program is about to end.
template <class Write>
std::size_t write_within(int fd, std::span<const std::uint8_t> bytes,
                         std::chrono::steady_clock::time_point deadline, Write write) {
  const std::uint8_t* data = bytes.data();
  std::size_t size = bytes.size();
  const auto taken = [&] { return bytes.size() - size; };
  bool refused_when_ready = false;
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n > 0) {
      data += n;
      size -= static_cast<std::size_t>(n);
      refused_when_ready = false;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) return taken();
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return taken();
    // Some printer devices always report room: a short rest keeps the retries from spinning.
    if (refused_when_ready) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    pollfd p{fd, POLLOUT, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(std::min<std::int64_t>(left.count(), 100)));
    if (ready < 0) return taken();  // EINTR: a stop signal
    if (ready > 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) return taken();
    refused_when_ready = ready > 0;
  }
  return taken();
}

}  // namespace pc
