#pragma once
// Every declaration of the VST3 binary interface a single-component effect and its host use.

#include "framework/vst3/abi/audio_processor.h"
#include "framework/vst3/abi/bstream.h"
#include "framework/vst3/abi/component.h"
#include "framework/vst3/abi/context_menu.h"
#include "framework/vst3/abi/edit_controller.h"
#include "framework/vst3/abi/events.h"
#include "framework/vst3/abi/factory.h"
#include "framework/vst3/abi/funknown.h"
#include "framework/vst3/abi/host_application.h"
#include "framework/vst3/abi/parameter_changes.h"
#include "framework/vst3/abi/plug_view.h"
#include "framework/vst3/abi/types.h"
