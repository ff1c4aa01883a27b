/*
 * Turns the command line into Options. The first argument picks the command. Each later argument
 * is either an option that command accepts, whose value is the next argument, or a positional. An
 * option belonging to another command falls through to the unknown-option error. Numbers go
 * through ParseNumber, which takes the whole text or nothing and checks a range, so every bad
 * value fails with one message naming the option and its bounds. The count of positionals is
 * checked only after all arguments are read, so options and paths may come in any order.
 */
#include "tools/host/cli/options.h"

#include <charconv>
#include <cmath>

#include "tools/host/loader/host_error.h"

namespace orvane::host {

namespace {

// from_chars must consume the whole text: "12x" stops early and is refused, and so are "", a
// leading '+' and a leading space. The range test is written negated so that a parsed "nan" fails
// it, because every comparison with NaN is false. The bounds are printed with std::to_string, so
// --seconds reports "0.001000 to 3600.000000".
template <class Number>
Number ParseNumber(const std::string& option, const std::string& text, Number low, Number high) {
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size() || !(value >= low && value <= high)) {
    throw HostError(option + " needs a number from " + std::to_string(low) + " to " + std::to_string(high) +
                    ", not \"" + text + "\"");
  }
  return value;
}

// Walks the arguments once, in order. Next expects Done() to be false, which ValueOf checks before
// calling it.
class ArgumentReader {
public:
  explicit ArgumentReader(std::span<const std::string> arguments) : arguments_(arguments) {}
  bool Done() const noexcept { return next_ >= arguments_.size(); }
  const std::string& Next() { return arguments_[next_++]; }
  // Takes the next argument whatever it looks like: "--set --block" gives --set the value
  // "--block", which ParseSetting then refuses for lacking '='.
  const std::string& ValueOf(const std::string& option) {
    if (Done())
      throw HostError(option + " needs a value");
    return Next();
  }

private:
  std::span<const std::string> arguments_;
  std::size_t next_ = 0;
};

// Splits at the first comma, so in "10,20,30" the Y text is "20,30". from_chars stops at that
// comma, so the click is refused. Both coordinates must lie in 0 to 32767.
ClickPoint ParseClick(const std::string& text) {
  const auto comma = text.find(',');
  if (comma == std::string::npos)
    throw HostError("--click needs X,Y in pixels of the window, not \"" + text + "\"");
  return {ParseNumber("--click", text.substr(0, comma), 0, 32767),
          ParseNumber("--click", text.substr(comma + 1), 0, 32767)};
}

// Splits at the first '=', so "gain=a=b" gives the name "gain" and the value "a=b". An empty name
// or an empty value is refused.
ParameterSetting ParseSetting(const std::string& text) {
  const auto equals = text.find('=');
  if (equals == std::string::npos || equals == 0 || equals + 1 == text.size()) {
    throw HostError("--set needs NAME=VALUE, not \"" + text + "\"");
  }
  return {text.substr(0, equals), text.substr(equals + 1)};
}

} // namespace

Options ParseOptions(std::span<const std::string> arguments) {
  Options options;
  ArgumentReader reader(arguments);
  if (reader.Done())
    throw HostError("no command given (try: orvane-host --help)");
  const std::string& command = reader.Next();
  std::vector<std::string> positional;
  // The help words count only as the first argument. A later "--help" meets the unknown-option
  // error.
  if (command == "--help" || command == "-h" || command == "help") {
    options.command = Command::kHelp;
    return options;
  }
  if (command == "info") {
    options.command = Command::kInfo;
  } else if (command == "process") {
    options.command = Command::kProcess;
  } else if (command == "generate") {
    options.command = Command::kGenerate;
  } else if (command == "show") {
    options.command = Command::kShow;
  } else {
    throw HostError("unknown command \"" + command + "\" (try: orvane-host --help)");
  }

  const bool processing = options.command == Command::kProcess;
  const bool generating = options.command == Command::kGenerate;
  const bool showing = options.command == Command::kShow;
  // Repeating a single-valued option keeps its last value, while --set and --click collect every
  // occurrence in order.
  while (!reader.Done()) {
    const std::string& argument = reader.Next();
    if (processing && argument == "--set") {
      options.settings.push_back(ParseSetting(reader.ValueOf(argument)));
    } else if (processing && argument == "--block") {
      options.blockSize = ParseNumber(argument, reader.ValueOf(argument), 1, kMaxBlockSize);
    } else if (processing && argument == "--state") {
      options.loadState = reader.ValueOf(argument);
    } else if (processing && argument == "--save-state") {
      options.saveState = reader.ValueOf(argument);
    } else if (generating && argument == "--seconds") {
      options.seconds = ParseNumber(argument, reader.ValueOf(argument), 0.001, 3600.0);
    } else if (generating && argument == "--rate") {
      options.sampleRate = ParseNumber(argument, reader.ValueOf(argument), 8000, 768000);
    } else if (showing && argument == "--frames") {
      options.frames = ParseNumber(argument, reader.ValueOf(argument), 1, kMaxShowFrames);
    } else if (showing && argument == "--screenshot") {
      options.screenshot = reader.ValueOf(argument);
    } else if (showing && argument == "--click") {
      options.clicks.push_back(ParseClick(reader.ValueOf(argument)));
    } else if (showing && argument == "--play") {
      options.play = reader.ValueOf(argument);
    } else if (argument.size() > 1 && argument[0] == '-') {
      throw HostError(std::string("unknown option \"").append(argument).append("\" for ").append(command));
    } else {
      positional.push_back(argument);
    }
  }

  // process needs the plug-in, the input and the output; info, show and generate need one
  // positional each.
  const std::size_t expected = processing ? 3 : 1;
  if (positional.size() != expected) {
    const char* shape = processing   ? "process PATH IN OUT"
                        : generating ? "generate OUT"
                        : showing    ? "show PATH"
                                     : "info PATH";
    throw HostError(std::string("usage: orvane-host ") + shape + " (try: orvane-host --help)");
  }
  // generate loads no plug-in, so its one positional is the output; for info and show it is the
  // plug-in.
  if (generating) {
    options.output = positional[0];
  } else {
    options.plugin = positional[0];
  }
  if (processing) {
    options.input = positional[1];
    options.output = positional[2];
  }
  return options;
}

// Lists the commands and options the parser accepts, so an option added there needs its line here
// too.
const char* UsageText() noexcept {
  return "usage:\n"
         "  orvane-host info PATH\n"
         "      factory, class, buses, parameters (ranges, defaults) and latency of a VST3 bundle;\n"
         "      effect record, programs, parameters and latency of a VST2 plug-in (its .so file)\n"
         "  orvane-host process PATH IN OUT [--set NAME=VALUE ...] [--block N] [--state FILE]\n"
         "                      [--save-state FILE]\n"
         "      processes an audio file through the plug-in; the output lines up with the input\n"
         "      (latency compensated). VALUE is a plain value in the parameter's range or a text it\n"
         "      understands. --state loads a saved state first, --save-state saves it afterwards.\n"
         "  orvane-host generate OUT [--seconds S] [--rate HZ]\n"
         "      writes a loud stereo test signal (peaks above full scale, 32-bit float)\n"
         "  orvane-host show PATH [--frames N] [--screenshot FILE.png] [--click X,Y ...] [--play FILE]\n"
         "      opens the plug-in's editor in a window of its own (X11; DISPLAY names the server) and\n"
         "      hosts it until the window is closed. Each --click presses and releases the left button\n"
         "      at X,Y (pixels of the window), in order, half a second apart; --frames quits N frames\n"
         "      (60 a second) after them; --screenshot saves what the window shows at the end as PNG.\n"
         "      --play loops an audio file (mono or stereo) through the plug-in at its own pace on an\n"
         "      audio thread while the editor is open; the output is discarded.\n";
}

} // namespace orvane::host
