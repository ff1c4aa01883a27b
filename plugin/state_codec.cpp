#include "plugin/state_codec.h"

#include <bit>
#include <climits>
#include <iterator>
#include <stdexcept>
#include <string>

#include "plugin/settings_document.h"

namespace tes {
namespace {

using nlohmann::json;

// Input iterator over a byte range that records how far the decoder has advanced, so that the length of the
// value it decoded is known without encoding it again.
class CountingByteIterator {
public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = char;

  CountingByteIterator(const std::uint8_t* bytes, std::size_t position, std::size_t* reached) noexcept
      : bytes(bytes), position(position), reached(reached) {}

  char operator*() const noexcept { return static_cast<char>(bytes[position]); }
  CountingByteIterator& operator++() noexcept {
    ++position;
    if (position > *reached) {
      *reached = position;
    }
    return *this;
  }
  CountingByteIterator operator++(int) noexcept {
    CountingByteIterator before = *this;
    ++*this;
    return before;
  }
  bool operator==(const CountingByteIterator& other) const noexcept { return position == other.position; }
  bool operator!=(const CountingByteIterator& other) const noexcept { return position != other.position; }

private:
  const std::uint8_t* bytes;
  std::size_t position;
  std::size_t* reached;
};

// Walks a value without building it: bounds the nesting depth before the decoder recurses into a container,
// and passes the decoder's own errors on unchanged.
class DepthLimitSax final : public nlohmann::json_sax<json> {
public:
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return Enter(); }
  bool key(string_t&) override { return true; }
  bool end_object() override { return Leave(); }
  bool start_array(std::size_t) override { return Enter(); }
  bool end_array() override { return Leave(); }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) override {
    if (const auto* parseError = dynamic_cast<const json::parse_error*>(&error)) {
      throw *parseError;
    }
    if (const auto* outOfRange = dynamic_cast<const json::out_of_range*>(&error)) {
      throw *outOfRange;
    }
    throw std::runtime_error(error.what());
  }

private:
  bool Enter() {
    if (++depth > kMaxStateDepth) {
      throw std::length_error("state document nested too deeply");
    }
    return true;
  }
  bool Leave() noexcept {
    --depth;
    return true;
  }

  std::size_t depth = 0;
};

void AppendBigEndian(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes) {
  for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8) {
    out.push_back(static_cast<std::uint8_t>(value >> shift));
  }
}

void AppendContainerHeader(std::vector<std::uint8_t>& out, std::size_t size, std::uint8_t fixBase,
                           std::uint8_t form16) {
  if (size <= 15) {
    out.push_back(static_cast<std::uint8_t>(fixBase | size));
  } else if (size <= 0xffff) {
    out.push_back(form16);
    AppendBigEndian(out, size, 2);
  } else {
    out.push_back(static_cast<std::uint8_t>(form16 + 1));
    AppendBigEndian(out, size, 4);
  }
}

void AppendScalar(std::vector<std::uint8_t>& out, const json& value) {
  const std::vector<std::uint8_t> bytes = json::to_msgpack(value);
  out.insert(out.end(), bytes.begin(), bytes.end());
}

// MessagePack in the library's smallest forms, except that every double is written as float64: the stored form
// (and so its length) must not depend on whether a parameter value happens to fit a float32.
void AppendMessagePack(std::vector<std::uint8_t>& out, const json& value) {
  switch (value.type()) {
  case json::value_t::object:
    AppendContainerHeader(out, value.size(), 0x80, 0xde);
    for (const auto& [key, member] : value.items()) {
      AppendScalar(out, json(key));
      AppendMessagePack(out, member);
    }
    break;
  case json::value_t::array:
    AppendContainerHeader(out, value.size(), 0x90, 0xdc);
    for (const json& element : value) {
      AppendMessagePack(out, element);
    }
    break;
  case json::value_t::number_float:
    out.push_back(0xcb);
    AppendBigEndian(out, std::bit_cast<std::uint64_t>(value.get<double>()), 8);
    break;
  default:
    AppendScalar(out, value);
    break;
  }
}

} // namespace

std::vector<std::uint8_t> EncodeMessagePack(const json& value) {
  std::vector<std::uint8_t> bytes;
  AppendMessagePack(bytes, value);
  return bytes;
}

std::vector<std::uint8_t> EncodeState(const PluginSettings& settings, const json& automation) {
  return EncodeMessagePack(SettingsToJson(settings, automation));
}

DecodedMessagePack DecodeFirstMessagePackValue(std::span<const std::uint8_t> bytes) {
  // First pass: find the value's extent and refuse deep nesting, building nothing. Non-strict, so that bytes
  // after the value are left alone.
  std::size_t length = 0;
  DepthLimitSax depthLimit;
  const CountingByteIterator first(bytes.data(), 0, &length);
  const CountingByteIterator last(bytes.data(), bytes.size(), &length);
  json::sax_parse(first, last, &depthLimit, json::input_format_t::msgpack, false);
  // Second pass over exactly those bytes, known to be one value of bounded depth.
  json value = json::from_msgpack(bytes.data(), bytes.data() + length, true);
  return {std::move(value), length};
}

DecodedState DecodeState(std::span<const std::uint8_t> chunk, int startPos, const ParameterAccess& parameters) {
  if (startPos < 0 || static_cast<std::size_t>(startPos) >= chunk.size()) {
    throw std::out_of_range("state starts at or beyond the chunk's end");
  }
  DecodedMessagePack decoded = DecodeFirstMessagePackValue(chunk.subspan(static_cast<std::size_t>(startPos)));
  const std::size_t end = static_cast<std::size_t>(startPos) + decoded.length;
  if (end > static_cast<std::size_t>(INT_MAX)) {
    throw std::length_error("state document ends beyond the reach of the answer");
  }

  DecodedState state;
  state.settings = SettingsFromJson(decoded.value);
  if (!SettingsAreValid(state.settings)) {
    // An unusable set is replaced as a whole, never mixed with the current settings.
    state.settings = PluginSettings{};
  }
  state.automation = std::move(decoded.value.at("automation"));
  if (state.automation.is_object()) {
    for (int index = 0; index < parameters.Count(); ++index) {
      const auto member = state.automation.find(std::string(parameters.Name(index)));
      if (member != state.automation.end()) {
        ParameterValueFromJson(*member);
      }
    }
  }
  state.end = end;
  return state;
}

int RestoreState(std::span<const std::uint8_t> chunk, int startPos, PluginSettings& settings,
                 ParameterAccess& parameters) noexcept {
  try {
    const DecodedState state = DecodeState(chunk, startPos, parameters);
    // Nothing below can fail: every value was checked above.
    settings = state.settings;
    if (state.automation.is_object()) {
      for (int index = 0; index < parameters.Count(); ++index) {
        const auto member = state.automation.find(std::string(parameters.Name(index)));
        if (member != state.automation.end()) {
          parameters.Set(index, member->get<double>());
        }
      }
    }
    return static_cast<int>(state.end);
  } catch (...) {
    return -1;
  }
}

} // namespace tes
