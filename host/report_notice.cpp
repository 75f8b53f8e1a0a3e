#include "host/report_notice.hpp"

#include <filesystem>
#include <system_error>

#include "host/library_loader.hpp"
#include "host/notifier.hpp"
#include "pc/message.hpp"

namespace pc {

void notify_report(const std::string& path) {
  // A missing library is as good as a missing service: the line on the messages said it all.
  std::string error;
  const auto notify = reinterpret_cast<NotifyReportFn>(
      program_library_function(kNotifierLibrary, "notifier", kNotifierInterfaceSymbol,
                               kNotifierInterface, kNotifyReportSymbol, error));
  if (notify != nullptr) notify(path.c_str());
}

bool ToldReportTarget::end_job(std::chrono::milliseconds timeout) {
  const bool ended = target_->end_job(timeout);
  const std::string file = target_->last_file();
  if (!ended || file.empty()) return ended;
  // Where the user would look for it: the whole path, whatever the folder was called.
  std::error_code ec;
  std::filesystem::path where = std::filesystem::absolute(file, ec);
  if (ec) where = file;
  where = where.lexically_normal();
  if (messages_ != nullptr) message(*messages_, "the report is in " + where.string());
  notify_report(where.string());
  return ended;
}

}  // namespace pc
