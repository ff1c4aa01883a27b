#pragma once

namespace tes::dsp {

// Builds one visitor from several lambdas, for handling a protocol's messages with std::visit:
//   std::visit(Overloaded{[&](const SetDelaySamples& m) { ... }, [](const auto&) {}}, message);
template <typename... Handlers>
struct Overloaded : Handlers... {
  using Handlers::operator()...;
};

template <typename... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

} // namespace tes::dsp
