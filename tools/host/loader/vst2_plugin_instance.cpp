/*
 * Adapts Vst2Plugin to PluginInstance. Most methods forward directly. PrintInfo gathers the
 * effect's names, flags, programs and parameters, then briefly starts the effect to read its
 * latency. Because module_ is declared before plugin_, the library is loaded before the effect is
 * made.
 */
#include "tools/host/loader/vst2_plugin_instance.h"

#include <atomic>

namespace orvane::host {

namespace {

struct FlagName {
  vst2::Int32 flag;
  const char* name;
};

// Only these six flags are named in PrintInfo; any other set bit prints nothing.
constexpr FlagName kFlagNames[] = {
    {vst2::kFlagHasEditor, "editor"},
    {vst2::kFlagCanReplacing, "replacing"},
    {vst2::kFlagProgramChunks, "program-chunks"},
    {vst2::kFlagIsSynth, "synth"},
    {vst2::kFlagNoSoundInStop, "no-sound-in-stop"},
    {vst2::kFlagCanDoubleReplacing, "double-replacing"},
};

} // namespace

Vst2PluginInstance::Vst2PluginInstance(const std::filesystem::path& path)
    : module_(path), plugin_(std::make_unique<Vst2Plugin>(module_)) {}

// Resetting plugin_ here runs Stop and effClose before module_ unloads the library that holds the
// effect's code.
Vst2PluginInstance::~Vst2PluginInstance() { plugin_.reset(); }

void Vst2PluginInstance::PrintInfo(std::ostream& out) {
  const vst2::AEffect& effect = plugin_->Effect();
  out << "module: " << module_.ModulePath().string() << " (VST2, entry " << module_.EntryName() << ")\n";
  out << "effect: \"" << plugin_->DispatchText(vst2::effGetEffectName) << "\" product \""
      << plugin_->DispatchText(vst2::effGetProductString) << "\" vendor \""
      << plugin_->DispatchText(vst2::effGetVendorString) << "\" unique id '" << FormatUniqueId(effect.uniqueID)
      << "' version " << effect.version << " vst " << plugin_->Dispatch(vst2::effGetVstVersion) << " category "
      << plugin_->Dispatch(vst2::effGetPlugCategory) << "\n";
  out << "flags:";
  for (const FlagName& flag : kFlagNames) {
    if ((effect.flags & flag.flag) != 0)
      out << " " << flag.name;
  }
  out << "\n";
  out << "audio: " << effect.numInputs << " inputs, " << effect.numOutputs << " outputs\n";
  for (int index = 0; index < effect.numPrograms; ++index) {
    // One zeroed byte beyond kMaxProgNameLen keeps a name that fills the limit terminated.
    char name[vst2::kMaxProgNameLen + 1] = {};
    plugin_->Dispatch(vst2::effGetProgramNameIndexed, index, -1, name);
    out << "program " << index << ": \"" << name << "\"\n";
  }
  for (const Vst2Parameter& parameter : plugin_->Parameters()) {
    out << "parameter " << parameter.index << ": \"" << parameter.name << "\"";
    if (!parameter.label.empty())
      out << " [" << parameter.label << "]";
    out << " value " << parameter.display << " (normalised " << parameter.normalized << ")\n";
  }
  // initialDelay is read only after the effect has a rate and a block size. PrintInfo ends with
  // the effect stopped, even if a caller had started it earlier, because Start restarts it and
  // Stop follows.
  Start(48000.0, 512);
  out << "latency: " << LatencySamples() << " samples at 48000 Hz\n";
  plugin_->Stop();
}

void Vst2PluginInstance::SetParameter(const std::string& name, const std::string& value) {
  plugin_->SetParameterText(plugin_->FindParameter(name), value);
}

void Vst2PluginInstance::Start(double sampleRate, int maxBlockSize) { plugin_->Start(sampleRate, maxBlockSize); }

int Vst2PluginInstance::LatencySamples() {
  // The effect may update the field from another thread.
  return std::atomic_ref<vst2::Int32>(plugin_->Effect().initialDelay).load(std::memory_order_relaxed);
}

void Vst2PluginInstance::Process(const double* const* input, double* const* output, int frames) {
  plugin_->Process(input, output, frames);
}

std::vector<std::uint8_t> Vst2PluginInstance::SaveState() { return plugin_->SaveState(); }

void Vst2PluginInstance::LoadState(std::span<const std::uint8_t> bytes) { plugin_->LoadState(bytes); }

} // namespace orvane::host
