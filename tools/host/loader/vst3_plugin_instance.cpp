/*
 * Adapts a Vst3Plugin to the command line's PluginInstance calls. Parameter settings go straight
 * to the controller and are also queued in pending_; the queue is handed to the processor by the
 * flush in Start or by the next Process call and then cleared, so each setting reaches the
 * processor once. PrintInfo reports the module, its classes, the plug-in's buses and parameters,
 * then starts and stops the plug-in to read its latency.
 */
#include "tools/host/loader/vst3_plugin_instance.h"

#include <iomanip>

#include "tools/host/loader/host_error.h"

namespace orvane::host {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

const char* DirectionName(BusDirection direction) { return direction == kInput ? "input" : "output"; }
const char* MediaName(MediaType type) { return type == kAudio ? "audio" : "event"; }

} // namespace

// Members initialise in declaration order, module_ then class_ then plugin_, and the plugin_
// initialiser depends on that since it reads both.
Vst3PluginInstance::Vst3PluginInstance(const std::filesystem::path& path)
    : module_(path), class_(module_.FirstAudioModuleClass()), plugin_(std::make_unique<Vst3Plugin>(module_, class_)) {}

// Destroys the plug-in before pending_, class_ and module_, so its interfaces are released while
// module_ still exists.
Vst3PluginInstance::~Vst3PluginInstance() { plugin_.reset(); }

void Vst3PluginInstance::PrintInfo(std::ostream& out) {
  const Vst3FactoryInfo factory = module_.FactoryInfo();
  out << "module: " << module_.ModulePath().string() << "\n";
  out << "factory: vendor \"" << factory.vendor << "\", url \"" << factory.url << "\", email \"" << factory.email
      << "\", flags " << factory.flags << "\n";
  for (const Vst3ClassInfo& info : module_.Classes()) {
    out << "class " << info.index << ": \"" << info.name << "\" category \"" << info.category << "\" sub-categories \""
        << info.subCategories << "\" version \"" << info.version << "\" sdk \"" << info.sdkVersion << "\" cid "
        << FormatClassId(info.cid) << " cardinality 0x" << std::hex << info.cardinality << std::dec << " flags "
        << info.classFlags << "\n";
  }
  for (const Vst3Bus& bus : plugin_->Buses()) {
    out << "bus: " << MediaName(bus.mediaType) << " " << DirectionName(bus.direction) << " \"" << bus.name << "\" "
        << bus.channelCount << " channels" << (bus.busType == kMain ? ", main" : ", aux")
        << ((bus.flags & BusInfo::kDefaultActive) != 0 ? ", active by default" : "") << "\n";
  }
  for (const Vst3Parameter& parameter : plugin_->Parameters()) {
    out << "parameter " << parameter.index << " (id " << parameter.id << "): \"" << parameter.title << "\"";
    if (!parameter.units.empty())
      out << " [" << parameter.units << "]";
    out << " range " << plugin_->FormatValue(parameter, 0.0) << " .. " << plugin_->FormatValue(parameter, 1.0)
        << " (plain " << parameter.minimum << " .. " << parameter.maximum << ")"
        << " default " << plugin_->FormatValue(parameter, parameter.defaultNormalized) << " (normalised "
        << parameter.defaultNormalized << ")";
    if (parameter.stepCount > 0)
      out << " steps " << parameter.stepCount;
    if ((parameter.flags & ParameterInfo::kIsBypass) != 0)
      out << " bypass";
    if ((parameter.flags & ParameterInfo::kCanAutomate) != 0)
      out << " automatable";
    out << "\n";
  }
  // Latency is read with the processing set-up in place; this Start also flushes any pending
  // settings to the processor.
  Start(48000.0, 512);
  out << "latency: " << LatencySamples() << " samples at 48000 Hz\n";
  plugin_->Stop();
}

void Vst3PluginInstance::SetParameter(const std::string& name, const std::string& value) {
  const Vst3Parameter parameter = plugin_->FindParameter(name);
  const double normalized = plugin_->ParseValue(parameter, value);
  // The controller gets the value at once so later controller queries see it; the processor gets
  // it through pending_.
  plugin_->Controller()->setParamNormalized(parameter.id, normalized);
  // A parameter set again replaces its earlier setting: the last one wins.
  if (!pending_.Set(parameter.id, normalized))
    throw HostError("too many parameters set at once (at most 64)");
}

void Vst3PluginInstance::Start(double sampleRate, int maxBlockSize) {
  plugin_->Start(sampleRate, maxBlockSize);
  // Settings reach the processor only through a process call: deliver them before any audio.
  if (plugin_->Flush(&pending_) != kResultOk)
    throw HostError("the plug-in refused the parameter settings");
  // Cleared only after a successful flush; when the flush fails the exception leaves the settings
  // queued.
  pending_.Clear();
}

// The plug-in's unsigned count is converted to int for the PluginInstance interface.
int Vst3PluginInstance::LatencySamples() { return static_cast<int>(plugin_->Processor()->getLatencySamples()); }

void Vst3PluginInstance::Process(const double* const* input, double* const* output, int frames) {
  if (plugin_->Process(input, output, frames, &pending_) != kResultOk)
    throw HostError("the plug-in failed to process");
  // After the first block pending_ is empty, so later blocks carry no parameter changes unless
  // SetParameter is called between them.
  pending_.Clear();
}

std::vector<std::uint8_t> Vst3PluginInstance::SaveState() { return plugin_->SaveState(); }

void Vst3PluginInstance::LoadState(std::span<const std::uint8_t> bytes) { plugin_->LoadState(bytes); }

} // namespace orvane::host
