#pragma once

#include <mutex>
#include <vector>

#include "framework/vst2/vst2_abi.h"

namespace tes::test {

// A host callback that records every call and answers audioMasterVersion with 2400 (or with the version
// a test sets). The callback is a plain function, so the record is shared by the process: a test starts
// with Reset().
class RecordingHost {
public:
  struct Call {
    vst2::AEffect* effect;
    vst2::Int32 opcode;
    vst2::Int32 index;
    vst2::IntPtr value;
    float opt;
  };

  static void Reset(vst2::IntPtr version = vst2::kVstVersion) {
    const std::lock_guard<std::mutex> lock(Mutex());
    Calls().clear();
    Version() = version;
  }
  static std::vector<Call> Recorded() {
    const std::lock_guard<std::mutex> lock(Mutex());
    return Calls();
  }
  static int CountOf(vst2::Int32 opcode) {
    int n = 0;
    for (const Call& call : Recorded())
      n += call.opcode == opcode ? 1 : 0;
    return n;
  }

  static vst2::IntPtr Callback(vst2::AEffect* effect, vst2::Int32 opcode, vst2::Int32 index, vst2::IntPtr value, void*,
                               float opt) {
    const std::lock_guard<std::mutex> lock(Mutex());
    Calls().push_back(Call{effect, opcode, index, value, opt});
    return opcode == vst2::audioMasterVersion ? Version() : 0;
  }

private:
  static std::mutex& Mutex() {
    static std::mutex mutex;
    return mutex;
  }
  static std::vector<Call>& Calls() {
    static std::vector<Call> calls;
    return calls;
  }
  static vst2::IntPtr& Version() {
    static vst2::IntPtr version = vst2::kVstVersion;
    return version;
  }
};

} // namespace tes::test
