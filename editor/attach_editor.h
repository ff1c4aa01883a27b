#pragma once

#include "editor/orvane_editor.h"

namespace tes {

class Orvane;

// Gives the plug-in its editor: the framework's makeGraphicsFunc (off-screen graphics with the embedded fonts
// and logo, until a window gives it a target) and layoutFunc, and the editor the plug-in calls. Windows are
// the caller's to provide (openWindowFunc). UI thread, before the editor first opens. Answers the editor, which
// the plug-in owns.
OrvaneEditor& AttachEditor(Orvane& plugin);

} // namespace tes
