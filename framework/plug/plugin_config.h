#pragma once

#include <cstdint>
#include <string>

#include "framework/text/four_char_code.h"

namespace iplug {

// The identity and configuration a plug-in hands to the framework's bases at construction.
struct PluginConfig {
  int paramCount = 0;
  int presetCount = 0;
  std::string channelIO = "2-2"; // "<inputs>-<outputs>": one input bus and one output bus
  std::string pluginName;
  std::string productName;
  std::string makerName;
  std::int32_t vendorVersion = 0; // major in bits 16-31, minor 8-15, patch 0-7
  std::int32_t uniqueId = 0;      // four characters, first in the most significant byte
  std::int32_t makerId = 0;
  int latency = 0;
  bool midiIn = false;
  bool midiOut = false;
  bool mpe = false;
  // VST2: the program-chunk flag, and chunk opcodes answered (VST3 always has state).
  bool stateChunks = false;
  int maxStateBytes = 0; // the most bytes SerializeState appends; 0: no bound of the plug-in's own
  int pluginType = 0;    // 0: effect
  bool hasEditor = false;
  int editorWidth = 0;
  int editorHeight = 0;
  int minWidth = 0;
  int maxWidth = 0;
  int minHeight = 0;
  int maxHeight = 0;
  bool hostResize = false;
  std::string bundleId;
};

} // namespace iplug
