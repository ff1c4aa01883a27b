// A right click on a bound control of the VST3 editor, with a host that offers context menus
// (IComponentHandler3) and with one that does not. Offered: the host's menu for the parameter, over the view that
// shows the editor, gets the editor's items after its own and pops up where the click was; picking them edits
// the parameter through the host's handler. Not offered: the editor's own menu opens. Needs a private X server.

#include "framework/vst3/abi/context_menu.h"
#include "framework/vst3/abi/utf16.h"
#include "framework/vst3/vst3_adapter.h"

#include "tests/editor/fake_plug_frame.h"
#include "tests/editor/window_test_layout.h"
#include "tests/editor/x11_test_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace Steinberg;
using tes::test::CountedObject;
using tes::test::FakePlugFrame;
using tes::test::HostWindow;
using tes::test::TestEditor;

class MenuPlugin final : public iplug::IPlugVST3, public TestEditor {
public:
  static iplug::PluginConfig Config() {
    iplug::PluginConfig config;
    config.paramCount = 1;
    config.pluginName = "Test";
    config.hasEditor = true;
    config.editorWidth = kWidth;
    config.editorHeight = kHeight;
    return config;
  }
  MenuPlugin() : IPlugAPIBase(Config()), IPlugProcessor(Config()), IPlugVST3(Config()) {
    ParamAt(0)->Define("gain", 0.0, -20.0, 20.0, 0.1, "dB");
    Install(*this);
  }
  void ProcessBlock(double**, double**, int) noexcept override {}
};

// The host's menu: one item of its own, then what the plug-in adds; it remembers where it popped up. It holds a
// reference to each target it is handed, as hosts do, until the test lets them go.
class HostMenu final : public CountedObject<Vst::IContextMenu> {
public:
  struct Entry {
    std::string name;
    int32 tag;
    int32 flags;
    Vst::IContextMenuTarget* target;
  };

  HostMenu() { entries.push_back({"Automation", 100, 0, nullptr}); }
  HostMenu(const HostMenu&) = delete;
  HostMenu& operator=(const HostMenu&) = delete;
  ~HostMenu() { ReleaseTargets(); }

  tresult queryInterface(const TUID, void** object) override {
    *object = nullptr;
    return kNoInterface;
  }
  int32 getItemCount() override { return static_cast<int32>(entries.size()); }
  tresult getItem(int32, Vst::IContextMenuItem&, Vst::IContextMenuTarget**) override { return kNotImplemented; }
  tresult addItem(const Vst::IContextMenuItem& item, Vst::IContextMenuTarget* target) override {
    if (target != nullptr)
      target->addRef();
    entries.push_back({Utf16ToUtf8(item.name, 128), item.tag, item.flags, target});
    return kResultOk;
  }
  tresult removeItem(const Vst::IContextMenuItem&, Vst::IContextMenuTarget*) override { return kNotImplemented; }
  tresult popup(int32 x, int32 y) override {
    popups.push_back({x, y});
    return kResultOk;
  }

  // The user picks the entry with this name.
  void Pick(const std::string& name) {
    for (const Entry& entry : entries)
      if (entry.name == name && entry.target != nullptr)
        entry.target->executeMenuItem(entry.tag);
  }
  void ReleaseTargets() {
    for (Entry& entry : entries)
      if (entry.target != nullptr)
        std::exchange(entry.target, nullptr)->release();
  }

  std::vector<Entry> entries;
  std::vector<std::pair<int32, int32>> popups;
};

// The host's component handler: records the edits; with `offerMenus` it is also the context-menu interface.
class HostHandler final : public Vst::IComponentHandler, public Vst::IComponentHandler3 {
public:
  explicit HostHandler(bool offerMenus) : offerMenus(offerMenus) {}

  tresult queryInterface(const TUID interfaceId, void** object) override {
    *object = nullptr;
    if (SameId(interfaceId, FUnknown::kIid) || SameId(interfaceId, Vst::IComponentHandler::kIid))
      *object = static_cast<Vst::IComponentHandler*>(this);
    else if (offerMenus && SameId(interfaceId, Vst::IComponentHandler3::kIid))
      *object = static_cast<Vst::IComponentHandler3*>(this);
    else
      return kNoInterface;
    addRef();
    return kResultOk;
  }
  uint32 addRef() override { return ++references; }
  uint32 release() override { return --references; }

  tresult beginEdit(Vst::ParamID id) override { return Log("begin " + std::to_string(id)); }
  tresult performEdit(Vst::ParamID id, Vst::ParamValue value) override {
    return Log("perform " + std::to_string(id) + " " + std::to_string(value));
  }
  tresult endEdit(Vst::ParamID id) override { return Log("end " + std::to_string(id)); }
  tresult restartComponent(int32) override { return kResultOk; }

  Vst::IContextMenu* createContextMenu(IPlugView* view, const Vst::ParamID* paramId) override {
    askedView = view;
    askedParam = paramId != nullptr ? static_cast<std::int64_t>(*paramId) : -1;
    menu.addRef();
    return &menu;
  }

  const bool offerMenus;
  std::uint32_t references = 0;
  std::vector<std::string> edits;
  IPlugView* askedView = nullptr;
  std::int64_t askedParam = -2;
  HostMenu menu;

private:
  tresult Log(std::string edit) {
    edits.push_back(std::move(edit));
    return kResultOk;
  }
};

class Vst3ContextMenuTest : public ::testing::TestWithParam<bool> {
protected:
  Vst3ContextMenuTest() : handler(GetParam()) {
    auto made = std::make_unique<MenuPlugin>();
    plugin = made.get();
    adapter = new iplug::vst3::VST3Adapter(std::move(made));
    adapter->initialize(nullptr);
    static_cast<Vst::IEditController*>(adapter)->setComponentHandler(&handler);
  }
  Vst3ContextMenuTest(const Vst3ContextMenuTest&) = delete;
  Vst3ContextMenuTest& operator=(const Vst3ContextMenuTest&) = delete;
  ~Vst3ContextMenuTest() override {
    handler.menu.ReleaseTargets();
    adapter->terminate();
    adapter->release();
  }

  IPlugView* AttachShown() {
    IPlugView* view = static_cast<Vst::IEditController*>(adapter)->createView(Vst::kEditorViewType);
    view->setFrame(&frame);
    EXPECT_EQ(
        view->attached(reinterpret_cast<void*>(static_cast<std::uintptr_t>(host->Id())), kPlatformTypeX11EmbedWindowID),
        kResultOk);
    const int fd = frame.runLoop.handlers.empty() ? -1 : frame.runLoop.handlers[0].fd;
    EXPECT_TRUE(tes::test::PumpUntil(
        fd, [&] { frame.runLoop.Run(); }, [&] { return host->Child() != 0 && host->Viewable(host->Child()); }));
    return view;
  }
  void Close(IPlugView* view) {
    view->removed();
    view->setFrame(nullptr);
    view->release();
  }
  // A right click on the bound field control (window pixels, scale 1).
  void RightClickField() {
    iplug::igraphics::IGraphics* graphics = plugin->Graphics();
    ASSERT_NE(graphics, nullptr);
    graphics->OnMouseDown(150.f, 20.f, iplug::igraphics::MouseModifiers{false, true});
    graphics->OnMouseUp(150.f, 20.f, iplug::igraphics::MouseModifiers{false, true});
  }

  HostHandler handler;
  MenuPlugin* plugin = nullptr;
  iplug::vst3::VST3Adapter* adapter = nullptr;
  FakePlugFrame frame;
  std::unique_ptr<HostWindow> host;
};

TEST_P(Vst3ContextMenuTest, ARightClickOpensTheHostsMenuWhereItHasOneAndOursElsewhere) {
  ORVANE_NEEDS_X_SERVER();
  host = std::make_unique<HostWindow>();
  IPlugView* view = AttachShown();
  RightClickField();
  const std::vector<std::string>& seen = plugin->field->calls;
  EXPECT_EQ(std::count(seen.begin(), seen.end(), std::string("down")), 0) << "the control saw the right click";
  if (!handler.offerMenus) {
    EXPECT_EQ(handler.askedView, nullptr);
    EXPECT_EQ(plugin->Graphics()->GetControlInParamMenu(), plugin->field); // our own menu is open
    EXPECT_TRUE(handler.edits.empty());
    Close(view);
    return;
  }
  EXPECT_EQ(handler.askedView, view);
  EXPECT_EQ(handler.askedParam, 0);
  ASSERT_EQ(handler.menu.entries.size(), 4u);
  EXPECT_EQ(handler.menu.entries[0].name, "Automation");
  EXPECT_EQ(handler.menu.entries[1].flags, Vst::IContextMenuItem::kIsSeparator);
  EXPECT_EQ(handler.menu.entries[2].name, "Reset to default");
  EXPECT_EQ(handler.menu.entries[3].name, "Type a value...");
  EXPECT_EQ(handler.menu.popups, (std::vector<std::pair<int32, int32>>{{150, 20}}));
  EXPECT_EQ(handler.menu.references.load(), 0u); // the plug-in let go of the menu
  EXPECT_TRUE(handler.edits.empty());

  plugin->SendParameterValueFromUI(0, 0.9);
  handler.edits.clear();
  handler.menu.Pick("Reset to default");
  EXPECT_EQ(handler.edits, (std::vector<std::string>{"begin 0", "perform 0 0.500000", "end 0"}));
  EXPECT_DOUBLE_EQ(plugin->ParamAt(0)->Value(), 0.0);

  handler.menu.ReleaseTargets();
  handler.menu.entries.resize(1);
  RightClickField();
  handler.menu.Pick("Type a value...");
  EXPECT_EQ(plugin->Graphics()->GetControlInTextEntry(), plugin->field);

  // A host that keeps its menu after the editor closed: a pick then changes nothing.
  Close(view);
  EXPECT_EQ(plugin->Graphics(), nullptr);
  handler.edits.clear();
  handler.menu.Pick("Reset to default");
  EXPECT_TRUE(handler.edits.empty());
}

INSTANTIATE_TEST_SUITE_P(HostOffersMenus, Vst3ContextMenuTest, ::testing::Bool());

} // namespace
