// zarf demo: record a simulated acquisition the way a data logger does.
#include <sys/stat.h>
#include <sys/time.h>

#include <chrono>
#include <thread>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "cli_args.h"
#include "cli_error.h"
#include "commands.h"
#include "file_info.h"
#include "segment_survey.h"
#include "zarf.h"

namespace {

const char kManual[] =
    "NAME\n"
    "    zarf demo - record a simulated acquisition into a new file\n"
    "\n"
    "SYNOPSIS\n"
    "    zarf demo FILE [--seconds S] [--rate HZ] [--realtime] [--force]\n"
    "\n"
    "DESCRIPTION\n"
    "    Writes FILE (format version 4713; an existing ZARF file or empty file\n"
    "    is replaced, any other file only with --force) as a\n"
    "    data logger would: values arrive in blocks of a tenth of a second,\n"
    "    and each block is appended and flushed to disk before the next. Then\n"
    "    prints what zarf info prints about the file.\n"
    "\n"
    "    Group daq1, an analog input module, records four float64 channels in\n"
    "    volts: sine_5Hz, sine_13Hz, noise (Gaussian) and ramp (0 to 10 V\n"
    "    over the recording). Group daq2, a temperature module, records\n"
    "    thermocouple, stored as raw int16 counts with scaling information\n"
    "    (1 uV per count, then a type K thermocouple) so that it reads as\n"
    "    degrees Celsius, and two channels of events: events (strings) and\n"
    "    event_time (timestamps). The sampled channels carry the waveform\n"
    "    properties wf_start_time, wf_start_offset, wf_increment and\n"
    "    wf_samples and a unit_string; the file object carries a title and\n"
    "    the start time. The noise is the same from run to run.\n"
    "\n"
    "OPTIONS\n"
    "    --seconds S   length of the recording in seconds (default 10)\n"
    "    --rate HZ     samples per second of each sampled channel (default 1000)\n"
    "    --force       replace FILE even when it is not a ZARF file\n"
    "    --realtime    record at the pace of the clock: each block is flushed\n"
    "                  when its tenth of a second has passed (for zarf view)\n"
    "\n"
    "EXIT STATUS\n"
    "    0 on success; 1 when the file cannot be written or is not a ZARF file\n"
    "    (without --force); 2 for a wrong command line.\n"
    "\n"
    "EXAMPLES\n"
    "    zarf demo run.zarf\n"
    "    zarf demo long.zarf --seconds 600 --rate 10000\n"
    "    zarf demo run.zarf && zarf plot run.zarf daq1/sine_5Hz daq1/noise -o run.svg\n";

constexpr double kPi = 3.14159265358979323846;
// Thermocouple type code of the library's scalers, and the direction that
// turns a voltage into a temperature.
constexpr uint32_t kThermocoupleTypeK = 10073;
constexpr int32_t kVoltageToTemperature = 0;

// A repeatable source of Gaussian noise (xorshift64* with Box-Muller).
class Noise {
 public:
  // Box-Muller turns two uniform numbers into one Gaussian value. The 1 added for u1 keeps it
  // above zero, where the logarithm would be infinite; the smallest u1, about 2^-53, limits the
  // result to roughly 8.6 in size. The draws are separate statements so that their order, and with
  // it the sequence, is fixed.
  double Next() {
    const double u1 = (static_cast<double>(Bits() >> 11) + 1) / 9007199254740993.0;
    const double u2 = static_cast<double>(Bits() >> 11) / 9007199254740992.0;
    return std::sqrt(-2 * std::log(u1)) * std::cos(2 * kPi * u2);
  }

 private:
  // Callers shift the result right by 11, which leaves the upper 53 bits, as many as a double
  // holds exactly.
  uint64_t Bits() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return state_ * 0x2545F4914F6CDD1DULL;
  }
  // The fixed start value makes the noise repeat from run to run. It must not be zero: shifts and
  // exclusive-ors of zero give zero again, and the generator would be stuck.
  uint64_t state_ = 0x9E3779B97F4A7C15ULL;
};

zrfTimestamp Now() {
  timeval now {};
  gettimeofday(&now, nullptr);
  zrfTimestamp time;
  time.seconds = now.tv_sec;
  // The fraction counts units of 2^-64 seconds, so 500000 microseconds become 2^63. The shift
  // needs 128 bits, because microseconds times 2^64 do not fit in 64.
  time.fraction = static_cast<uint64_t>((static_cast<unsigned __int128>(now.tv_usec) << 64) / 1000000);
  return time;
}


// The temperature the simulated module measures at time t: warming from
// 24 degC towards 27 degC, with a little noise.
double Temperature(double t, Noise& noise) { return 24 + 3 * (1 - std::exp(-t / 4)) + 0.05 * noise.Next(); }

// Thermocouple voltage of type K near room temperature in uV (a straight
// line through the reference table's values at 20 and 30 degC).
double TypeKMicrovolts(double celsius) { return 798 + 40.7 * (celsius - 20); }

// Used once per recording: the constructor fixes the length, plans the events and opens the file,
// then Record writes everything and closes it. If Record throws, the destructor closes the handle
// instead.
class Recorder {
 public:
  Recorder(const std::string& path, double seconds, double rate) : rate_(rate), start_(Now()) {
    // At least one sample, even when seconds times rate rounds to 0; the last event sits at total_
    // - 1, which would wrap around for a total of 0.
    total_ = std::max<uint64_t>(1, static_cast<uint64_t>(std::llround(seconds * rate)));
    // A tenth of a second of samples: 100 at 1000 Hz. At 4 Hz, 0.4 rounds to 0 and is raised to 1,
    // since Record advances by this amount and would otherwise never finish.
    block_ = std::max<uint64_t>(1, static_cast<uint64_t>(std::llround(rate / 10)));
    // Needs rate_ and total_, so it comes after both are set.
    PlanEvents();
    Check(ZrfFileOpenExU_NT(path.c_str(), ZRF_OPEN_MODE_CREATE, ZRF_OPEN_FLAG_NO_DEFAULT_EXT,
                            ZRF_FORMAT_VERSION_4713, &file_),
          path);
  }
  ~Recorder() {
    if (file_ != ZRF_FILE_NONE) ZrfFileClose_NT(file_);
  }

  // With `realtime`, each block waits for the time its last value belongs to.
  void Record(bool realtime) {
    // The objects and properties go in before any values, so they are flushed together with the
    // first block.
    Describe();
    const auto begin = std::chrono::steady_clock::now();
    // At the defaults, 10000 samples make 100 blocks of 100. A total of 1050 would end with a
    // shorter block of 50, which the minimum below takes care of.
    for (uint64_t first = 0; first < total_; first += block_) {
      const uint64_t n = std::min(block_, total_ - first);
      if (realtime) {
        // Each deadline is counted from the common start and not from the previous block, so time
        // spent writing does not add up. At 1000 Hz the block starting at sample 200 is due 0.3 s
        // after the start.
        std::this_thread::sleep_until(begin + std::chrono::duration<double>(static_cast<double>(first + n) / rate_));
      }
      WriteBlock(first, n);
      // At the clock's pace each block is pushed through to disk, so that a program following the
      // file can see it; otherwise the plain flush is enough.
      Check(ZrfFileBufFlush_NT(realtime ? ZRF_FLUSH_ALL_TO_DISK : ZRF_FLUSH_ALL, file_), "flushing");
    }
    Check(ZrfFileClose_NT(file_), "closing");
    file_ = ZRF_FILE_NONE;
  }


 private:
  // Creates the object on first use and finds it again later, which lets Append work from paths
  // alone.
  uint64_t Object(const std::string& path) {
    uint64_t object = ZRF_OBJ_NONE;
    Check(ZrfObjCreateOrGetU_NT(path.c_str(), file_, &object), path);
    return object;
  }
  void SetString(uint64_t object, const char* name, const std::string& value) {
    Check(ZrfPropSetU_NT(name, ZRF_TYPE_STRING, value.c_str(), file_, object), name);
  }
  void SetDouble(uint64_t object, const char* name, double value) {
    Check(ZrfPropSetU_NT(name, ZRF_TYPE_F64, &value, file_, object), name);
  }
  void SetTime(uint64_t object, const char* name, const zrfTimestamp& value) {
    Check(ZrfPropSetU_NT(name, ZRF_TYPE_TIMESTAMP, &value, file_, object), name);
  }
  // Gives a channel its time axis: sample k lies at start_ plus k times the increment, 0.001 s at
  // 1000 Hz.
  void Waveform(uint64_t channel, const std::string& unit) {
    SetTime(channel, "wf_start_time", start_);
    SetDouble(channel, "wf_start_offset", 0.0);
    SetDouble(channel, "wf_increment", 1 / rate_);
    // The property is a 32-bit integer, while Run allows up to 1e10 samples, so larger totals are
    // capped at 2147483647. The values themselves are still written in full.
    const int32_t samples = total_ > INT32_MAX ? INT32_MAX : static_cast<int32_t>(total_);
    Check(ZrfPropSetU_NT("wf_samples", ZRF_TYPE_I32, &samples, file_, channel), "wf_samples");
    SetString(channel, "unit_string", unit);
  }

  // The objects and their properties, written with the first block.
  void Describe() {
    const uint64_t root = Object("/");
    SetString(root, "title", "libzarf demo recording");
    SetString(root, "author", "zarf demo");
    SetTime(root, "start_time", start_);
    const uint64_t daq1 = Object("/'daq1'");
    SetString(daq1, "device", "simulated analog input module");
    SetString(daq1, "serial_number", "SIM-0001");
    SetDouble(daq1, "sample_rate", rate_);
    for (const char* name : {"sine_5Hz", "sine_13Hz", "noise", "ramp"}) {
      Waveform(Object(std::string("/'daq1'/'") + name + "'"), "V");
    }
    const uint64_t daq2 = Object("/'daq2'");
    SetString(daq2, "device", "simulated temperature module");
    SetString(daq2, "serial_number", "SIM-0002");
    const uint64_t thermocouple = Object("/'daq2'/'thermocouple'");
    AddScaling(thermocouple);
    // The UTF-8 bytes of the degree sign. The literal is split because C is a hexadecimal digit
    // and would otherwise be read as part of the second escape.
    Waveform(thermocouple, "\xC2\xB0" "C");
    SetString(thermocouple, "thermocouple_type", "K");
    // Events are not evenly spaced, so this channel gets no waveform properties; its times are in
    // event_time.
    SetString(Object("/'daq2'/'events'"), "description", "what happened during the recording");
  }

  // Counts to microvolts, then microvolts to degrees Celsius.
  void AddScaling(uint64_t channel) {
    uint64_t volts = 0, celsius = 0;
    // The linear scale has slope 1 and offset 0, so one count reads as one microvolt. Its id comes
    // back in `volts` and becomes the input of the thermocouple scale, which is why the second is
    // created only if the first succeeded.
    int32_t code = ZrfScaleCreateLinear_NT(ZRF_SCALE_INPUT_RAW, file_, channel, &volts, 1.0, 0.0);
    if (code == 0) {
      code = ZrfScaleCreateThermocouple_NT(kThermocoupleTypeK, kVoltageToTemperature, volts, file_, channel, &celsius);
    }
    Check(code, "scaling daq2/thermocouple");
  }

  void WriteBlock(uint64_t first, uint64_t n) {
    std::vector<double> sine5(n), sine13(n), noise(n), ramp(n);
    std::vector<int16_t> counts(n);
    for (uint64_t k = 0; k < n; ++k) {
      // Time comes from the sample's index in the whole recording, not in the block, so the curves
      // run on without a jump from one block to the next.
      const double t = static_cast<double>(first + k) / rate_;
      sine5[k] = std::sin(2 * kPi * 5 * t);
      sine13[k] = 0.5 * std::sin(2 * kPi * 13 * t);
      // This channel and the thermocouple draw from the same generator, in this order for each
      // sample. Another order or an extra draw would change the values of both.
      noise[k] = 0.1 * noise_.Next();
      // Dividing by total_ - 1 makes the last sample exactly 10 V: index 9999 of 10000. A
      // recording of one sample would divide by zero and gets 0 instead.
      ramp[k] = total_ > 1 ? 10.0 * static_cast<double>(first + k) / static_cast<double>(total_ - 1) : 0;
      // The stored number is the rounded microvolts: 24 degC gives 798 + 40.7 * 4 = 960.8, stored
      // as 961. The simulated range stays far inside int16.
      counts[k] = static_cast<int16_t>(std::lround(TypeKMicrovolts(Temperature(t, noise_))));
    }
    // Ids of a handle lapse after a flush: the paths are looked up again.
    Append("/'daq1'/'sine_5Hz'", ZRF_TYPE_F64, sine5.data(), n);
    Append("/'daq1'/'sine_13Hz'", ZRF_TYPE_F64, sine13.data(), n);
    Append("/'daq1'/'noise'", ZRF_TYPE_F64, noise.data(), n);
    Append("/'daq1'/'ramp'", ZRF_TYPE_F64, ramp.data(), n);
    Append("/'daq2'/'thermocouple'", ZRF_TYPE_I16, counts.data(), n);
    Events(first, n);
  }

  // The path is resolved for each call instead of keeping an id from an earlier block.
  void Append(const std::string& path, uint32_t type, const void* values, uint64_t n) {
    if (n > 0) Check(ZrfObjRawSet_NT(type, n, values, file_, Object(path)), path);
  }

  // Events of the block: those whose sample index falls in it.
  void Events(uint64_t first, uint64_t n) {
    // The pointers borrow the texts in events_, which does not change once the constructor has
    // planned it.
    std::vector<const char*> texts;
    std::vector<zrfTimestamp> times;
    for (const Event& event : events_) {
      // The range is half open, so an event on a block boundary is written once: with blocks of
      // 100, index 100 belongs to the second block.
      if (event.index < first || event.index >= first + n) continue;
      texts.push_back(event.text.c_str());
      // Derived from the sample index, not from the clock: index 2500 at 1000 Hz is 2.5 s after
      // start_, however fast the file is written.
      times.push_back(TimestampPlus(start_, static_cast<double>(event.index) / rate_));
    }
    if (texts.empty()) return;
    Check(ZrfObjRawSetStringU_NT(ZRF_TYPE_STRING, texts.size(), texts.data(), nullptr, file_,
                                 Object("/'daq2'/'events'")),
          "events");
    // Written alongside the texts with the same count, so that entry i of one channel belongs to
    // entry i of the other. The channel is not set up in Describe; this call creates it.
    Append("/'daq2'/'event_time'", ZRF_TYPE_TIMESTAMP, times.data(), times.size());
  }

  // What happens during the recording: its start, every whole second, an
  // operator's note half way through, and its end.
  void PlanEvents() {
    // Never below 1, because a step of 0 would keep the loop below from ending.
    const uint64_t perSecond = rate_ >= 1 ? static_cast<uint64_t>(std::llround(rate_)) : 1;
    // Goes in first, so that events_.back() below has an element to look at.
    events_.push_back({0, "acquisition started"});
    for (uint64_t k = perSecond; k < total_; k += perSecond) {
      // Puts the note in just before the first whole second at or past the middle, keeping the
      // events in time order. With 10000 samples at 1000 Hz, k = 5000 follows the event at 4000,
      // so the note at 5000 precedes "second 5 done". From then on the last index is no longer
      // below the middle, so it is not added again.
      if (k >= total_ / 2 && events_.back().index < total_ / 2) {
        events_.push_back({total_ / 2, "operator note: \"sensor 2 checked, OK\""});
      }
      events_.push_back({k, "second " + std::to_string(k / perSecond) + " done"});
    }
    // Reached when no whole second fell in the second half. One second at 1000 Hz never enters the
    // loop, and the note is placed here at index 500. With a single sample the middle is 0 and the
    // note is left out.
    if (events_.back().index < total_ / 2) events_.push_back({total_ / 2, "operator note: \"sensor 2 checked, OK\""});
    events_.push_back({total_ - 1, "acquisition stopped"});
  }

  struct Event {
    uint64_t index;
    std::string text;
  };

  double rate_;
  zrfTimestamp start_;
  uint64_t total_ = 0;
  uint64_t block_ = 1;
  uint64_t file_ = ZRF_FILE_NONE;
  Noise noise_;
  std::vector<Event> events_;
};

// Whether writing the recording over `path` can lose nothing but an older
// recording: no file, an empty one, or one that starts as a ZARF file.
bool SafeToReplace(const std::string& path) {
  struct stat status {};
  // A failed stat is taken to mean that there is no file here.
  if (stat(path.c_str(), &status) != 0) return true;
  if (S_ISREG(status.st_mode) && status.st_size == 0) return true;
  // The type is tested before the survey, so directories, pipes and devices are turned down
  // without being read.
  return S_ISREG(status.st_mode) && SurveySegments(path).segments > 0;
}

int Run(const std::vector<std::string>& argv) {
  const CliArgs args(argv, {{"seconds", 0, true}, {"rate", 0, true}, {"realtime"}, {"force"}});
  if (args.Positional().size() != 1) UsageError("needs exactly one FILE");
  const std::string path = args.Positional()[0];
  const double seconds = args.Positive("seconds", 10);
  const double rate = args.Positive("rate", 1000);
  // The limit bounds running time and file size, and keeps the rounded total well within 64-bit
  // range.
  if (seconds * rate > 1e10) UsageError("--seconds times --rate must stay below 1e10 values per channel");
  // Has to come before the Recorder, whose constructor already opens the path for writing. With
  // --force the existing file is not examined at all.
  if (!args.Has("force") && !SafeToReplace(path)) {
    throw CliError(path + " exists and is not a ZARF file; use --force to replace it");
  }
  {
    // The inner block ends the Recorder's life before GatherInfo opens the finished file.
    Recorder recorder(path, seconds, rate);
    recorder.Record(args.Has("realtime"));
  }
  std::printf("recorded %s: %g s at %g Hz\n\n", path.c_str(), seconds, rate);
  const std::string text = InfoText(GatherInfo(path));
  // Written by length and not as a format string, so percent signs in the text are printed as they
  // are.
  std::fwrite(text.data(), 1, text.size(), stdout);
  return kExitOk;
}

}  // namespace

const Command kDemoCommand = {"demo", "record a simulated acquisition into a new file", kManual, Run};
