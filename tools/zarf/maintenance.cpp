// What the maintenance commands share: paths, sizes and the progress bar.
#include "maintenance.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "cell_value.h"
#include "cli_error.h"
#include "file_bytes.h"
#include "segment_survey.h"
#include "zarf.h"

namespace {

// Turns the path a command was given into the file to work on, and gathers that file's sizes,
// segment count and version into a FileShape for ShapeText to word. ProgressBar runs beside the
// library's rewrite: its constructor switches progress reporting on and, on a terminal, starts a
// thread that polls until the destructor stops it.
const char kExtension[] = ".zarf";

}  // namespace

std::string ResolveDataPath(const std::string& path) {
  if (PathExists(path)) return path;
  const std::string withExtension = path + kExtension;
  // sizeof counts the terminating zero too, so 6 - 1 = 5 characters are compared.
  const size_t length = sizeof kExtension - 1;
  const bool hasExtension = path.size() >= length && path.compare(path.size() - length, length, kExtension) == 0;
  // A missing "a.zarf" is never tried as "a.zarf.zarf". When nothing exists the path comes back as
  // given, so later errors name what the user typed.
  return !hasExtension && PathExists(withExtension) ? withExtension : path;
}

std::string WorkPath(const CliArgs& args, const std::string& path) {
  return args.Value("work", path + ".zarf-work");
}

FileShape ShapeOf(const std::string& path) {
  FileShape shape;
  const SegmentSurvey survey = SurveySegments(path);
  shape.size = survey.fileSize;
  shape.segments = survey.segments;
  struct stat status {};
  shape.indexSize = stat((path + kIndexSuffix).c_str(), &status) == 0 ? static_cast<int64_t>(status.st_size) : -1;
  Check(ZrfFileVersionGetU_NT(path.c_str(), &shape.version), path);
  return shape;
}

std::string ShapeText(const FileShape& shape) {
  std::string text = std::to_string(shape.segments) + (shape.segments == 1 ? " segment, " : " segments, ") +
                     SizeText(shape.size);
  if (shape.indexSize >= 0) text += " (index " + SizeText(static_cast<uint64_t>(shape.indexSize)) + ")";
  return text;
}

ProgressBar::ProgressBar(std::string path) : path_(std::move(path)) {
  ZrfFileSetDefragmentProgressSwitch_NT(1);
  if (isatty(STDERR_FILENO)) watcher_ = std::thread([this] { Watch(); });
}

ProgressBar::~ProgressBar() {
  // The flag goes up before the join, or Watch would never leave its loop. Reporting is switched
  // off only once the thread has stopped polling.
  done_ = true;
  if (watcher_.joinable()) watcher_.join();
  ZrfFileSetDefragmentProgressSwitch_NT(0);
}

void ProgressBar::Watch() {
  constexpr int kWidth = 40;
  double progress = 0;
  bool drawn = false;
  while (!done_) {
    if (ZrfFileGetDefragmentProgress_NT(path_.c_str(), &progress) == 0) {
      // Clamping keeps both bar lengths from going negative, which would become huge as size_t. A
      // progress of 0.5 draws 20 '#', 20 '-' and 50%.
      const double share = progress < 0 ? 0 : progress > 1 ? 1 : progress;
      const int filled = static_cast<int>(share * kWidth + 0.5);
      std::fprintf(stderr, "\r[%s%s] %3d%%", std::string(static_cast<size_t>(filled), '#').c_str(),
                   std::string(static_cast<size_t>(kWidth - filled), '-').c_str(), static_cast<int>(share * 100 + 0.5));
      std::fflush(stderr);
      drawn = true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  // The bar takes 40 + 7 columns with brackets, space and percentage, so 48 blanks wipe it.
  if (drawn) std::fprintf(stderr, "\r%*s\r", kWidth + 8, "");
}
