#pragma once
// orvane-host show: a plug-in's editor in a window of its own, hosted as a host does it (frame and run loop
// for VST3, idle calls for VST2), 60 frames a second.

#include "tools/host/cli/options.h"

namespace orvane::host {

// How the clicks of the command line are spread: the first after kFramesBeforeClicks frames, each next one
// kFramesBetweenClicks later (half a second, so that no two make a double click), and the frames of --frames
// counted from kFramesBetweenClicks after the last.
inline constexpr int kFramesBeforeClicks = 10;
inline constexpr int kFramesBetweenClicks = 30;

// Runs until the window is closed or the frames of --frames are done, then writes the screenshot. Throws
// HostError for a plug-in without an editor, no X server, or one that goes away, and Interruption for Ctrl-C
// (the editor closed, no screenshot written).
void RunShow(const Options& options);

} // namespace orvane::host
