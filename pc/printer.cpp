#include "pc/printer.hpp"

#include <utility>

namespace pc {
namespace {

// An empty port: no printer on the cable answers, so the status shows no line active.
class NothingAttached final : public PrinterTarget {
 public:
  std::uint8_t status() override { return 0x00; }
  std::size_t write(std::span<const std::uint8_t>, std::chrono::milliseconds) override { return 0; }
  void break_off() override {}
  bool end_job(std::chrono::milliseconds) override { return true; }
  std::optional<bool> last_job_failed() override { return std::nullopt; }
  bool is_command() const override { return false; }
};

}  // namespace

PrinterPort::PrinterPort(std::unique_ptr<PrinterTarget> target)
    : target_(target ? std::move(target) : std::make_unique<NothingAttached>()) {}

bool PrinterPort::write(std::span<const std::uint8_t> bytes) {
  if (fail_beyond_ && written_ + bytes.size() > *fail_beyond_) {
    // The paper runs out within this write: what fits goes, the rest does not.
    const std::size_t room = *fail_beyond_ > written_ ? *fail_beyond_ - written_ : 0;
    last_taken_ = room > 0 ? target_->write(bytes.first(room), write_timeout_) : 0;
    written_ += last_taken_;
    job_failed_ = true;
    target_->break_off();
    return false;
  }
  last_taken_ = target_->write(bytes, write_timeout_);
  written_ += last_taken_;
  const bool ok = last_taken_ == bytes.size();
  if (!ok) job_failed_ = true;
  return ok;
}

bool PrinterPort::write(std::string_view text) {
  return write(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

bool PrinterPort::end_job() {
  const bool ok = target_->end_job(write_timeout_) && !job_failed_;
  job_failed_ = false;
  return ok;
}

}  // namespace pc
